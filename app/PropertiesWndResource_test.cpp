// The pane's style class mode as the frame opens it for the explorer and the find dialog: the
// class's items as rows, items added and deleted through the two lists, an edited row written
// into the class, and the style file saved with it.
#include "app/ExplorerFixture.h"

#include "app/PaneTestSupport.h"
#include "app/PropertiesWnd.h"

#include "platform/Ui.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeResource.h"

namespace qm::test {
namespace {

constexpr const char16_t *kStyleFile = u"style\\Style.qmrr";

class StyleClassMode : public ExplorerFixture {
protected:
  CPropertiesWnd &Pane() { return *Frame().GetPropertiesWnd(); }
  wxPropertyGrid &Grid() { return *Pane().GetGrid(); }
  std::string Dump() { return DumpGrid(Grid()); }
  wxPGProperty *Row(const char16_t *group, const char16_t *name) {
    EditedRow row;
    row.group = group;
    row.name = name;
    row.level1 = name;
    return Pane().FindRow(row);
  }
  // Chooses or types the value in the row as the user does and waits for the rebuild or write.
  void Edit(wxPGProperty *row, const wxVariant &value, const std::function<bool()> &done) {
    ASSERT_NE(row, nullptr) << Dump();
    Grid().ChangePropertyValue(row, value);
    ASSERT_TRUE(PumpUntil(done)) << Dump();
  }
  std::string Saved() {
    EXPECT_TRUE(qmrSaveSvgFile(qmrGetResourceClass(kStyleFile),
                               FromUtf8((m_project / "style" / "Style.qmrr").string())));
    return FileText(m_project / "style" / "Style.qmrr");
  }
};

TEST_F(StyleClassMode, TheClassShowsItsItemsAndTheListsOfTheOthers) {
  Frame().ShowResourceClassProperties(kStyleFile, u"button.red");
  EXPECT_EQ(Pane().GetMode(), CPropertiesWnd::kModeResource);
  EXPECT_EQ(Dump(),
            "0|button.red||||\n"
            "1|fill|ff0000|기본값,기타...||채우기 색상을 지정합니다.\n"
            "0|Add style item||||\n"
            "1|Add item|<Add>|color,fill-opacity,stroke,stroke-opacity,stroke-width,"
            "stroke-linecap,stroke-linejoin,stroke-dasharray,font-family,font-size,text-anchor,"
            "baseline-shift,font-style,font-weight|e|아이템을 선택 합니다.\n"
            "0|Delete style item||||\n"
            "1|Delete item|<Delete>|fill|e|아이템을 선택 합니다.\n");
}

TEST_F(StyleClassMode, ItemsComeAndGoThroughTheListsAndEditsReachTheSavedFile) {
  Frame().ShowResourceClassProperties(kStyleFile, u"button.red");
  Edit(Row(u"Add style item", u"Add item"), wxVariant("stroke-linecap"),
       [&] { return Row(u"button.red", u"stroke-linecap") != nullptr; });
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row(u"button.red", u"stroke-linecap")).value), "butt");
  Edit(Row(u"Delete style item", u"Delete item"), wxVariant("fill"),
       [&] { return Row(u"button.red", u"fill") == nullptr; });
  Edit(Row(u"button.red", u"stroke-linecap"), wxVariant("square"), [&] {
    CSvgNodeResource *style = nullptr;
    int cap = -1;
    CSvgHandler *file = qmrGetResourceClass(kStyleFile);
    RunWhileWorkerParked([&] {
      style = file->GetExternalClass(u"button.red");
      cap = style != nullptr ? style->Get_stroke_linecap() : -1;
    });
    return cap == 256;
  });
  const std::string saved = Saved();
  EXPECT_NE(saved.find("stroke-linecap:square"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("fill:"), std::string::npos) << saved;
}

TEST_F(StyleClassMode, AnUnknownClassOrFileLeavesTheGridEmptyWithoutAMessage) {
  for (const char16_t *file : {kStyleFile, u"style\\None.qmrr"}) {
    ScriptedAnswerer answers;
    Frame().ShowResourceClassProperties(file, u"button.blue");
    EXPECT_EQ(Dump(), "");
    EXPECT_TRUE(answers.Messages().empty());
  }
}

} // namespace
} // namespace qm::test
