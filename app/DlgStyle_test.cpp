// The style dialog over a page of a copy of the fixture project: the rows and add and delete
// lists of an unstyled and a styled node, defaults, codes and free texts written back, and the
// accepted style stored into the node and saved with the page.
#include "app/DlgStyle.h"

#include "tests/support/WindowTestSupport.h"

#include "app/ChoiceTextProperty.h"
#include "app/DialogProject.h"
#include "app/PropertiesWnd.h"
#include "platform/WxText.h"

#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeResource.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// One rect without a style attribute and one with two style entries, so the tests can tell an
// absent attribute from a present one.
constexpr const char *kStyledPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="page" width="200" height="100">
	<rect id="plain" x="1" y="1" width="2" height="2"></rect>
	<rect id="styled" x="5" y="5" width="2" height="2" style="fill:#ff0000;stroke-linecap:square;"></rect>
</svg>
)";

class StyleDialog : public qm::test::DialogProject {
protected:
  void SetUp() override {
    DialogProject::SetUp();
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // load on the next line reads a complete file.
    std::ofstream(m_fixture.Folder() / "picture" / "Styled.svg") << kStyledPage;
    m_page = qmrLoadSvgPageFile(Text(m_fixture.Folder() / "picture" / "Styled.svg").c_str());
    ASSERT_NE(m_page, nullptr);
  }
  // The dialog goes before the base class tears the project down. The pointer is released first
  // because a wx top-level window is disposed of through Destroy(), which deletes it itself;
  // leaving it owned here would delete it twice.
  void TearDown() override {
    if (m_dialog)
      m_dialog.release()->Destroy();
    DialogProject::TearDown();
  }
  // The lookup result is read right after the parked call, so the lambda must have run by then. An
  // unknown id is caught by the callers' null checks or by what they do with the node.
  CSvgNodeBase *Node(const char16_t *id) {
    CSvgNodeBase *node = nullptr;
    RunWhileWorkerParked([&] { node = m_page->GetObjectById(m_page->GetRootObject(), id, 0); });
    return node;
  }
  void Open(const char16_t *id) {
    CSvgNodeBase *node = Node(id);
    ASSERT_NE(node, nullptr);
    // The constructor copies the node's local style, so it runs with the worker parked; showing
    // the window works on that copy and needs no parking.
    RunWhileWorkerParked([&] { m_dialog.reset(new CDlgStyle(nullptr, node)); });
    m_dialog->Show();
  }
  // The names of the "<New Style>" rows, in order.
  std::string Rows() const {
    // Each row becomes "name=value;", so one string compares presence, order and value together. A
    // grid without the group gives the same empty string as a group without rows.
    std::string rows;
    wxPGProperty *group = m_dialog->GetGrid()->GetProperty("<New Style>");
    for (unsigned i = 0; group != nullptr && i < group->GetChildCount(); ++i)
      rows += group->Item(i)->GetName().utf8_string() + "=" +
              group->Item(i)->GetValueAsString().utf8_string() + ";";
    return rows;
  }
  // A missing row, or one of another property type, counts as 0 options, the same as an empty
  // list.
  unsigned Options(const char *list) const {
    auto *row = dynamic_cast<ChoiceTextProperty *>(m_dialog->GetGrid()->GetProperty(list));
    return row != nullptr ? row->GetChoices().GetCount() : 0;
  }

  CSvgHandler *m_page = nullptr;
  std::unique_ptr<CDlgStyle> m_dialog;
};

TEST_F(StyleDialog, AnUnstyledNodeOffersEveryAttribute) {
  Open(u"plain");
  EXPECT_EQ(Rows(), "");
  // With no attribute present, all 16 are on offer to add and none to delete.
  EXPECT_EQ(Options("Add item"), 16u);
  EXPECT_EQ(Options("Delete item"), 0u);
}

TEST_F(StyleDialog, AddedAndDeletedAttributesComeAndGoWithTheirDefaults) {
  Open(u"plain");
  m_dialog->AddItem(u"stroke-width");
  EXPECT_EQ(Rows(), "stroke-width=2;");
  EXPECT_EQ(Options("Delete item"), 1u);
  // The value leaves its default of 2 before the delete, so reading 2.0 afterwards shows that
  // deleting resets the value as well as the presence flag.
  m_dialog->WriteRow(u"stroke-width", u"7");
  m_dialog->DeleteItem(u"stroke-width");
  EXPECT_EQ(Rows(), "");
  EXPECT_FALSE(m_dialog->GetResource().Get_b_stroke_width());
  EXPECT_EQ(m_dialog->GetResource().Get_stroke_width(), 2.0f);

  m_dialog->AddItem(u"stroke-dasharray");
  // The default of this attribute is an empty text, so the row exists with nothing after "=":
  // presence doesn't depend on having a value.
  EXPECT_EQ(Rows(), "stroke-dasharray=;");
  m_dialog->WriteRow(u"stroke-dasharray", u"4 2");
  EXPECT_EQ(CString(m_dialog->GetResource().Get_stroke_dasharray()), CString(u"4 2"));
  m_dialog->DeleteItem(u"stroke-dasharray");
  EXPECT_FALSE(m_dialog->GetResource().Get_b_stroke_dasharray());
}

TEST_F(StyleDialog, ChoicesStoreTheirCodesAndFontWeightItsText) {
  Open(u"plain");
  m_dialog->AddItem(u"stroke-linecap");
  struct Case {
    const char16_t *name;
    int code;
  } const cases[] = {{u"round", 0}, {u"square", 256}, {u"butt", 512}};
  // "butt" comes last on purpose for the step after the loop, which finds code 512 in place.
  for (const Case &c : cases) {
    m_dialog->WriteRow(u"stroke-linecap", c.name);
    EXPECT_EQ(m_dialog->GetResource().Get_stroke_linecap(), c.code);
  }
  // "pointed" is none of the choices, so the code stays at the 512 the last loop round wrote.
  m_dialog->WriteRow(u"stroke-linecap", u"pointed");
  EXPECT_EQ(m_dialog->GetResource().Get_stroke_linecap(), 512);
  m_dialog->AddItem(u"font-weight");
  m_dialog->WriteRow(u"font-weight", u"450");
  EXPECT_EQ(CString(m_dialog->GetResource().Get_font_weight()), CString(u"450"));
  // No AddItem for fill: writing the row is enough to make it present. In "00ff80" the middle pair
  // is ff, so the component at index 1 is 255.
  m_dialog->WriteRow(u"fill", u"00ff80");
  EXPECT_TRUE(m_dialog->GetResource().Get_b_fill());
  EXPECT_EQ(m_dialog->GetResource().Get_fill()[1], 255);
}

TEST_F(StyleDialog, TheAcceptedStyleIsStoredAndSavedWithThePage) {
  Open(u"styled");
  // The page says "#ff0000", while the row shows the colour without its "#".
  EXPECT_EQ(Rows(), "fill=ff0000;stroke-linecap=square;");
  m_dialog->AddItem(u"stroke-width");
  m_dialog->WriteRow(u"stroke-linecap", u"round");
  CSvgNodeBase *node = Node(u"styled");
  bool stored = false;
  RunWhileWorkerParked([&] {
    // Until this call the edits live only in the dialog's working copy; the node changes when it
    // is given the inline text.
    stored = m_page->SetObjectResource(node, m_dialog->GetResource().GetStyleValue(true));
  });
  ASSERT_TRUE(stored);
  const std::string saved = Saved(m_page, "picture/Styled.svg");
  const std::size_t rect = saved.find("id=\"styled\" ");
  ASSERT_NE(rect, std::string::npos) << saved;
  // The search is cut at the first ">" after the id, so a match in another element of the page
  // can't satisfy the checks below.
  const std::string line = saved.substr(rect, saved.find('>', rect) - rect);
  EXPECT_NE(line.find("stroke-width:2"), std::string::npos) << line;
  EXPECT_NE(line.find("stroke-linecap:round"), std::string::npos) << line;
  // Only the attribute's name is checked, which leaves the spelling of the saved colour open.
  EXPECT_NE(line.find("fill:"), std::string::npos) << line;
}

} // namespace
