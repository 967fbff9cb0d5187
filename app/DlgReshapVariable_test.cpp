// The pin shape dialog and the attribute variable dialog over pages of a copy of the fixture
// project: element rows from dimension texts, the row cap, random values, the in-place editor
// committing on Enter, a pin reshaped and saved, and a refused variable keeping its dialog open.
#include "app/DlgReshapVariable.h"

#include "tests/support/WindowTestSupport.h"

#include "app/DialogProject.h"
#include "app/DlgPropertyVariable.h"
#include "app/PropertiesWnd.h"
#include "platform/WxText.h"

#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

using qm::test::ExpectMessageBox;

// p1 is a scalar, p2 a 2 by 3 array with six values, and p3 has a size of 0, which ParseDimensions
// refuses. The attribute "count" is the name the last test collides with when it adds a variable
// to R1.
constexpr const char *kPinsPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="pins" width="200" height="100">
	<defs>
		<symbol id="Tank" type="node" width="20" height="20">
			<pg-pin id="p1" type="int" variable="level" auto="true" auto-interface="any" initial="4"></pg-pin>
			<pg-pin id="p2" type="float" variable="grid[2][3]" initial="{0,1,2,3,4,5}"></pg-pin>
			<pg-pin id="p3" type="int" variable="bad[0]"></pg-pin>
		</symbol>
	</defs>
	<pg-attribute type="int" variable="count" initial="7"></pg-attribute>
	<rect id="R1" x="1" y="1" width="2" height="2"></rect>
</svg>
)";

// Writes the page into the fixture's own folder for each test and loads it from there. Node
// lookups and dialog construction go through RunWhileWorkerParked, as the dialog reads the pin
// while it is built.
class PinDialogs : public qm::test::DialogProject {
protected:
  void SetUp() override {
    DialogProject::SetUp();
    m_path = m_fixture.Folder() / "picture" / "Pins.svg";
    std::ofstream(m_path) << kPinsPage;
    m_page = qmrLoadSvgPageFile(Text(m_path).c_str());
    ASSERT_NE(m_page, nullptr);
  }
  void TearDown() override {
    // A shown window is ended with Destroy, so the pointer gives up ownership first; otherwise it
    // would delete the dialog itself. This precedes the base class's tear-down.
    if (m_dialog)
      m_dialog.release()->Destroy();
    DialogProject::TearDown();
  }
  CSvgNodeBase *Node(const char16_t *id) {
    CSvgNodeBase *node = nullptr;
    RunWhileWorkerParked([&] { node = m_page->GetObjectById(m_page->GetRootObject(), id, 0); });
    return node;
  }
  // Null for a node of another kind as well as for a null node.
  CSvgNodePgPin *Pin(const char16_t *id) { return dynamic_cast<CSvgNodePgPin *>(Node(id)); }
  void Open(const char16_t *pinId) {
    CSvgNodePgPin *pin = Pin(pinId);
    ASSERT_NE(pin, nullptr);
    // reset deletes any dialog still held, which is why tests that open a second one release and
    // destroy the first.
    RunWhileWorkerParked([&] { m_dialog.reset(new CDlgReshapVariable(nullptr, pin)); });
    m_dialog->Show();
  }
  std::string Rows() const {
    std::string rows;
    wxListCtrl *list = m_dialog->GetElementList();
    for (long row = 0; row < list->GetItemCount(); ++row)
      rows += list->GetItemText(row, 0).utf8_string() + "=" +
              list->GetItemText(row, 1).utf8_string() + ";";
    return rows;
  }
  // Calls the handler directly instead of pressing the button, so any message box opens inside
  // this call.
  void Reshape(const char *dimension, const char *initial, bool random = false) {
    m_dialog->GetDimensionEdit()->SetValue(dimension);
    m_dialog->GetInitValueEdit()->SetValue(initial);
    m_dialog->GetRandomCheck()->SetValue(random);
    m_dialog->OnReshape();
  }

  std::filesystem::path m_path;
  CSvgHandler *m_page = nullptr;
  std::unique_ptr<CDlgReshapVariable> m_dialog;
};

TEST_F(PinDialogs, OpeningListsThePinsElementsInOrder) {
  Open(u"p1");
  EXPECT_EQ(Rows(), "level=4;");
  EXPECT_EQ(m_dialog->GetTypeList()->GetStringSelection(), "int");
  EXPECT_EQ(m_dialog->GetHiddenTransferCheck()->GetValue(), false);
  m_dialog.release()->Destroy();

  Open(u"p2");
  // The last index runs fastest, so the six initial values fill the first row of the grid before
  // the second.
  EXPECT_EQ(Rows(), "grid[0][0]=0;grid[0][1]=1;grid[0][2]=2;grid[1][0]=3;grid[1][1]=4;"
                    "grid[1][2]=5;");
  EXPECT_EQ(m_dialog->GetDimensionEdit()->GetValue(), "[2][3]");
}

TEST_F(PinDialogs, AWrongDimensionIsReportedAndKeepsTheRows) {
  CSvgNodePgPin *bad = Pin(u"p3");
  ASSERT_NE(bad, nullptr);
  // The message comes from inside the constructor. The dialog is still built, with no rows, and
  // accepting it gives an empty values text.
  wxTEST_DIALOG(RunWhileWorkerParked([&] { m_dialog.reset(new CDlgReshapVariable(nullptr, bad)); }),
                ExpectMessageBox("Array Information Wrong value - bad", wxID_OK));
  EXPECT_EQ(Rows(), "");
  m_dialog->OnAccept();
  EXPECT_EQ(m_dialog->GetValues(), CString());
  m_dialog.release()->Destroy();

  Open(u"p1");
  std::string dims;
  // One size more than allowed. Each is 1, so the product stays 1 and the number of sizes is the
  // sole ground for refusal.
  for (int i = 0; i < CDlgReshapVariable::kMaxDimensions + 1; ++i)
    dims += "[1]";
  // A size below 1, a piece that is no number, and too many sizes; the old row must survive each
  // of them.
  for (const std::string &dimension : {std::string("[0]"), std::string("[x]"), dims}) {
    m_dialog->GetDimensionEdit()->SetValue(wxString::FromUTF8(dimension));
    wxTEST_DIALOG(m_dialog->OnReshape(),
                  ExpectMessageBox("Array Information Wrong value - level", wxID_OK));
    EXPECT_EQ(Rows(), "level=4;") << dimension;
  }
}

TEST_F(PinDialogs, ReshapeFillsEveryElementAndListsAtMostTheCap) {
  Open(u"p1");
  Reshape("[2][3]", "9");
  EXPECT_EQ(Rows(), "level[0][0]=9;level[0][1]=9;level[0][2]=9;level[1][0]=9;level[1][1]=9;"
                    "level[1][2]=9;");
  Reshape("[50][100]", "1");
  ASSERT_EQ(m_dialog->GetElementList()->GetItemCount(), CDlgReshapVariable::kMaxRows);
  // Row 1001 is the last one under the cap: 1001 / 100 = 10 and 1001 % 100 = 1.
  EXPECT_EQ(m_dialog->GetElementList()->GetItemText(1001, 0), "level[10][1]");
  m_dialog->OnAccept();
  const CString values = m_dialog->GetValues();
  // Starts at 1 because n values are joined by n - 1 separators.
  int entries = 1;
  for (int i = 0; i < values.GetLength(); ++i)
    entries += values[i] == u';' ? 1 : 0;
  EXPECT_EQ(entries, CDlgReshapVariable::kMaxRows);
  // The cap applies to the rows, not to the dimension text handed to the caller.
  EXPECT_EQ(m_dialog->GetDimension(), CString(u"[50][100]"));
}

TEST_F(PinDialogs, RandomValuesStayWithinTheBoundAndTheType) {
  Open(u"p1");
  struct Case {
    const char *type, *bound;
    // Bounds 0 and -5 are both raised to 1, so rounding leaves 0 or 1. For bool, a value up to 100
    // is cut to a whole number and taken modulo 2.
    std::set<std::string> allowed;
  } const cases[] = {
      {"int", "0", {"0", "1"}},
      {"int", "-5", {"0", "1"}},
      {"bool", "100", {"0", "1"}},
  };
  for (const Case &c : cases) {
    m_dialog->GetTypeList()->SetStringSelection(c.type);
    Reshape("[200]", c.bound, true);
    std::set<std::string> seen;
    for (long row = 0; row < m_dialog->GetElementList()->GetItemCount(); ++row)
      seen.insert(m_dialog->GetElementList()->GetItemText(row, 1).utf8_string());
    for (const std::string &value : seen)
      EXPECT_TRUE(c.allowed.count(value)) << c.type << " " << c.bound << ": " << value;
    // Both values must turn up; 200 draws that all agree are too unlikely to matter.
    EXPECT_EQ(seen.size(), 2u) << c.type << " " << c.bound;
  }
  m_dialog->GetTypeList()->SetStringSelection("float");
  Reshape("[3]", "10", true);
  for (long row = 0; row < 3; ++row) {
    const double value = std::stod(m_dialog->GetElementList()->GetItemText(row, 1).utf8_string());
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 10.0);
  }
}

TEST_F(PinDialogs, TheCellEditorCommitsOnEnterButNotAsItsFirstCharacter) {
  Open(u"p1");
  Reshape("[2]", "3");
  // Column 0 holds the element name, which has no editor.
  m_dialog->BeginEditCell(0, 0);
  EXPECT_FALSE(m_dialog->IsEditorOpen());
  // Key presses go to the active window, so the dialog must be active before the editor is typed
  // into.
  m_dialog->Raise();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return m_dialog->IsActive(); }));
  m_dialog->BeginEditCell(1, 1);
  ASSERT_TRUE(m_dialog->IsEditorOpen());
  wxTextCtrl *editor = m_dialog->GetCellEditor();
  EXPECT_EQ(editor->GetValue(), "3");
  editor->ChangeValue("");
  ASSERT_TRUE(qm::test::PumpUntil([&] { return editor->HasFocus(); }));
  qm::test::PressKey(WXK_RETURN);
  // The first Enter leaves a lone break at position 0, which the scan skips.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return editor->GetValue() == "\n"; }));
  EXPECT_TRUE(m_dialog->IsEditorOpen());
  // The text becomes "\n 8\n"; the break at index 3 commits, and removing breaks and trimming
  // leaves "8".
  qm::test::TypeText(" 8");
  qm::test::PressKey(WXK_RETURN);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return !m_dialog->IsEditorOpen(); }));
  EXPECT_EQ(Rows(), "level[0]=3;level[1]=8;");
}

TEST_F(PinDialogs, APinReshapedInTheDialogIsSaved) {
  Open(u"p1");
  m_dialog->GetTypeList()->SetStringSelection("double");
  Reshape("[3]", "2.5");
  m_dialog->BeginEditCell(2, 1);
  // SetValue sends a text event, unlike ChangeValue, so the trailing break commits "7" to row 2 at
  // once.
  m_dialog->GetCellEditor()->SetValue("7\n");
  m_dialog->GetHiddenTransferCheck()->SetValue(true);
  m_dialog->GetHiddenTextEdit()->SetValue("");
  m_dialog->OnAccept();
  ASSERT_EQ(m_dialog->GetReturnCode(), wxID_OK);
  EXPECT_EQ(m_dialog->GetValues(), CString(u"2.5;2.5;7"));

  CSvgNodePgPin *pin = Pin(u"p1");
  RunWhileWorkerParked([&] {
    pin->SetReShapeValue(m_dialog->GetType(), m_dialog->GetDimension(), m_dialog->GetValues());
  });
  qmrSetHiddenTransfer(
      m_page, pin, m_dialog->GetHiddenTransfer() ? m_dialog->GetHiddenTransferText() : CString());
  // The saved page carries the new dimension inside the variable attribute, after the name.
  const std::string saved = Saved(m_page, "picture/Pins.svg");
  EXPECT_NE(saved.find("type=\"double\" variable=\"level[3]\""), std::string::npos) << saved;
}

TEST_F(PinDialogs, ARefusedVariableKeepsItsDialogOpen) {
  CSvgNodeBase *rect = Node(u"R1");
  ASSERT_NE(rect, nullptr);
  CDlgPropertyVariable refused(nullptr, rect, false, CString(), CString());
  refused.Show();
  EXPECT_EQ(refused.GetTypeList()->GetString(5), "Pump");
  refused.GetTypeList()->SetStringSelection("int");
  refused.GetVariableEdit()->SetValue("count");
  // "count" already exists on the page, so accepting reports it and returns with the dialog still
  // shown, ready for another name.
  wxTEST_DIALOG(refused.OnAccept(),
                ExpectMessageBox("error : The same variable name exists.(count)", wxID_OK));
  EXPECT_TRUE(refused.IsShown());

  refused.GetVariableEdit()->SetValue("flow");
  refused.GetInitialEdit()->SetValue("5");
  refused.OnAccept();
  EXPECT_FALSE(refused.IsShown());
  EXPECT_EQ(refused.GetReturnCode(), wxID_OK);
  CString initial;
  // If the attribute was not created, initial stays empty and the check below fails.
  RunWhileWorkerParked([&] {
    if (CSvgNodePgAttribute *flow = m_page->GetPgAttribute(rect, u"flow"))
      initial = flow->Get_initial();
  });
  EXPECT_EQ(initial, CString(u"5"));
}

} // namespace
