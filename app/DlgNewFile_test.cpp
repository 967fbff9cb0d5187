// The new-file dialog in both modes: the types offered, a chosen type's texts and default name,
// "Create" following the name box (the proposed name included), every type shown whole, and OK
// refused with no type chosen.
#include "app/DlgNewFile.h"

#include "tests/support/WindowTestSupport.h"

#include "platform/WxText.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

using qm::test::ExpectMessageBox;

// Holds at most one dialog at a time. Tests call Open first, then drive the dialog through Choose,
// its controls and OnOK.
class NewFileDialog : public ::testing::Test {
protected:
  // Show rather than ShowModal, so the call returns and the test can drive the dialog itself.
  void Open(CDlgNewFile::Mode mode) {
    m_dialog.reset(new CDlgNewFile(nullptr, mode));
    m_dialog->Show();
  }
  ~NewFileDialog() override {
    // Null when a test has already released its dialog, as EveryTypeShowsWholeInsideTheList does.
    // Destroy is the way wxWidgets wants top-level windows deleted: it waits until pending events
    // are handled.
    if (m_dialog)
      m_dialog.release()->Destroy();
  }
  // Selects the list item as a click does (the list sends its item-state notification).
  void Choose(int type) {
    m_dialog->GetTypeList()->SetItemState(type, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  // As UTF-8, so that it compares directly with the literals.
  std::string FileName() const { return m_dialog->GetFileNameEdit()->GetValue().utf8_string(); }

  std::unique_ptr<CDlgNewFile> m_dialog;
};

TEST_F(NewFileDialog, WithoutAProjectThreeTypesAreOfferedAndOpenNeedsNoName) {
  Open(CDlgNewFile::Mode::NoProject);
  wxListCtrl *list = m_dialog->GetTypeList();
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetItemText(2), "Logic Library File");
  EXPECT_FALSE(m_dialog->GetFileNameEdit()->IsShown());
  EXPECT_EQ(m_dialog->GetOKButton()->GetLabel(), "OPEN");
  EXPECT_TRUE(m_dialog->GetOKButton()->IsEnabled());

  // Nothing is selected yet, so OnOK has no kind to store and shows its message. The expectation
  // answers that box, which would otherwise wait for a user.
  wxTEST_DIALOG(m_dialog->OnOK(), ExpectMessageBox("선택된 파일 타입이 없습니다.", wxID_OK));
  EXPECT_TRUE(m_dialog->IsShown());

  Choose(1);
  EXPECT_EQ(m_dialog->GetTypeLabel()->GetLabel(), "Hmi Library File");
  // In this mode OnTypeChanged changes the label and description but proposes no name.
  EXPECT_EQ(FileName(), "");
  m_dialog->OnOK();
  EXPECT_FALSE(m_dialog->IsShown());
  // The dialog was never modal, so EndDialog only hides it; the code is wxID_OK because OnOK sets
  // it explicitly.
  EXPECT_EQ(m_dialog->GetReturnCode(), wxID_OK);
  EXPECT_EQ(m_dialog->GetSelectedType(), ProjectFileKind::HmiLibrary);
}

TEST_F(NewFileDialog, WithAProjectEachTypeShowsItsTextsAndDefaultName) {
  Open(CDlgNewFile::Mode::ProjectOpen);
  ASSERT_EQ(m_dialog->GetTypeList()->GetItemCount(), 5);
  // Type 4 is the row whose list text, "Global Define File", differs from its label, "Global
  // File", so it shows that the label has its own source.
  struct Case {
    int type;
    const char *label, *description, *name;
  } const cases[] = {
      {0, "Picture File", "화면을 작도하기 위한 파일을 생성합니다.", "P_NoTitle.svg"},
      {3, "Style File", "그래픽 스타일 정의 파일을 생성합니다.", "S_NoTitle.qmrr"},
      {4, "Global File", "전역변수 및 데이터 구조체를 정의하는 파일을 생성합니다.",
       "G_NoTitle.svg"},
  };
  for (const Case &c : cases) {
    // The list is single-selection, so each choice drops the one before, and the proposed name
    // must replace the previous type's.
    Choose(c.type);
    EXPECT_EQ(m_dialog->GetTypeLabel()->GetLabel().utf8_string(), c.label);
    EXPECT_EQ(m_dialog->GetDescription()->GetLabel().utf8_string(), c.description);
    EXPECT_EQ(FileName(), c.name);
  }
}

// Checks geometry in both modes, since three and five rows need different heights in the same
// list.
TEST_F(NewFileDialog, EveryTypeShowsWholeInsideTheList) {
  for (const CDlgNewFile::Mode mode :
       {CDlgNewFile::Mode::NoProject, CDlgNewFile::Mode::ProjectOpen}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Open(mode);
    // Item rectangles are measured only once the window is really on screen, when its layout has
    // been done.
    ASSERT_TRUE(qm::test::PumpUntil([&] { return m_dialog->IsShownOnScreen(); }));
    wxListCtrl *list = m_dialog->GetTypeList();
    // Built from a size alone, the rectangle starts at 0,0, the same client coordinates that
    // GetItemRect uses.
    const wxRect inside(list->GetClientSize());
    for (int item = 0; item < list->GetItemCount(); ++item) {
      wxRect rect;
      ASSERT_TRUE(list->GetItemRect(item, rect, wxLIST_RECT_BOUNDS));
      EXPECT_TRUE(inside.Contains(rect))
          << "item " << item << " at " << rect.x << "," << rect.y << " " << rect.width << "x"
          << rect.height << " in " << inside.width << "x" << inside.height;
      wxRect label;
      ASSERT_TRUE(list->GetItemRect(item, label, wxLIST_RECT_LABEL));
      // A row can lie inside the list and still have its text shortened, so the label must also be
      // at least as wide as its text.
      EXPECT_GE(label.width, list->GetTextExtent(list->GetItemText(item)).x)
          << "the label of item " << item << " is cut";
    }
    // Releasing first leaves the pointer null, so neither the next Open nor the fixture's
    // destructor deletes this dialog a second time.
    m_dialog.release()->Destroy();
  }
}

TEST_F(NewFileDialog, CreateTakesTheDefaultNameAndADefaultNameOverwritesTypedText) {
  Open(CDlgNewFile::Mode::ProjectOpen);
  EXPECT_EQ(m_dialog->GetOKButton()->GetLabel(), "Create");
  EXPECT_FALSE(m_dialog->GetOKButton()->IsEnabled());
  // The name is put in with ChangeValue, which sends no text event, so Create is enabled here by
  // OnTypeChanged and not by OnFileNameEdited.
  Choose(2);
  EXPECT_EQ(FileName(), "L_NoTitle.svg");
  EXPECT_TRUE(m_dialog->GetOKButton()->IsEnabled());

  // SetValue does send the text event, so this runs OnFileNameEdited as typing would.
  m_dialog->GetFileNameEdit()->SetValue("Mine.svg");
  EXPECT_TRUE(m_dialog->GetOKButton()->IsEnabled());
  Choose(0);
  EXPECT_EQ(FileName(), "P_NoTitle.svg");
  m_dialog->GetFileNameEdit()->SetValue("");
  EXPECT_FALSE(m_dialog->GetOKButton()->IsEnabled());
  m_dialog->GetFileNameEdit()->SetValue("Plant.svg");
  // The last edit wins: "Plant.svg" replaced the proposed "P_NoTitle.svg", while the kind still
  // comes from row 0.
  m_dialog->OnOK();
  EXPECT_EQ(m_dialog->GetSelectedType(), ProjectFileKind::Picture);
  EXPECT_EQ(m_dialog->GetFileName(), CString(u"Plant.svg"));
}

// Uses real key input, so the dialog must be active and the name box focused before any key is
// sent.
TEST_F(NewFileDialog, TypedTextReplacesTheProposedName) {
  Open(CDlgNewFile::Mode::ProjectOpen);
  m_dialog->Raise();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return m_dialog->IsActive(); }));
  // The user picks the type in the list, which takes the focus, and types a name.
  m_dialog->GetTypeList()->SetFocus();
  Choose(0);
  ASSERT_EQ(FileName(), "P_NoTitle.svg");
  wxTextCtrl *edit = m_dialog->GetFileNameEdit();
  // OnTypeChanged queues the focus change with CallAfter, so it has not happened when Choose
  // returns; keys sent now could still reach the list.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return edit->HasFocus(); }));
  qm::test::TypeText("page2");
  // Waits for "page2" anywhere in the text, so a name that was appended to, such as
  // "P_NoTitle.svgpage2", fails the exact comparison below with its text shown instead of timing
  // out.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return FileName().find("page2") != std::string::npos; }));
  EXPECT_EQ(FileName(), "page2");
  EXPECT_TRUE(m_dialog->GetOKButton()->IsEnabled());
}

// Return in the file name box presses Create, as the dialog's OK button.
TEST_F(NewFileDialog, ReturnInTheNameBoxCreates) {
  Open(CDlgNewFile::Mode::ProjectOpen);
  m_dialog->Raise();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return m_dialog->IsActive(); }));
  m_dialog->GetTypeList()->SetFocus();
  Choose(0);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return m_dialog->GetFileNameEdit()->HasFocus(); }));
  qm::test::TypeText("page2");
  // The whole name must have arrived before Return is sent, or the dialog could close on part of
  // it.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return FileName() == "page2"; }));
  qm::test::PressKey(WXK_RETURN);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return !m_dialog->IsShown(); }));
  EXPECT_EQ(m_dialog->GetReturnCode(), wxID_OK);
  EXPECT_EQ(m_dialog->GetSelectedType(), ProjectFileKind::Picture);
  // The typed name is kept as it stands; the proposed name's ".svg" is not added back.
  EXPECT_EQ(m_dialog->GetFileName(), CString(u"page2"));
}

} // namespace
