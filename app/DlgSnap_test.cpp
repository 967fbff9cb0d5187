// The snapshot and reset dialogs over a copy of the fixture project's folder: the ".ic" files
// listed by name and creation time, the name checks of OK, and Delete after a click.
#include "app/DlgSnap.h"

#include "tests/support/WindowTestSupport.h"

#include "app/DialogProject.h"
#include "app/DlgReset.h"
#include "platform/WxText.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using qm::test::ExpectMessageBox;

// A message box of that text, answered with OK; seen is set when it comes.
class Notice : public wxExpectModalBase<wxMessageDialog, Notice> {
public:
  Notice(std::string text, bool *seen) : m_text(std::move(text)), m_seen(seen) {}

protected:
  // The method is const, so the sighting is written through a pointer to the caller's flag, which
  // must outlive this object. The returned id is the answer the code that opened the box receives.
  int OnInvoked(wxMessageDialog *dialog) const override {
    EXPECT_EQ(dialog->GetMessage().utf8_string(), m_text);
    *m_seen = true;
    return wxID_OK;
  }
  wxString GetDefaultDescription() const override { return wxString::FromUTF8(m_text); }

private:
  std::string m_text;
  bool *m_seen;
};

class IcFileDialogs : public qm::test::DialogProject {
protected:
  // Only start.ic should be listed. The others are near misses: a wrong extension, a directory
  // whose name ends in .ic, and a file one level up that the name "../outside" would reach. The
  // base class runs first because the folder comes from it.
  void SetUp() override {
    DialogProject::SetUp();
    m_ic = m_fixture.Folder() / "IC";
    std::filesystem::create_directory(m_ic);
    std::ofstream(m_ic / "start.ic") << "x";
    std::ofstream(m_ic / "notes.txt") << "x";
    std::filesystem::create_directory(m_ic / "folder.ic");
    std::ofstream(m_fixture.Folder() / "outside.ic") << "x";
  }
  // A wx top-level window is closed down with Destroy, not delete, so the pointer is released from
  // its owner first, and before the base class takes the project away.
  void TearDown() override {
    if (m_snap)
      m_snap.release()->Destroy();
    DialogProject::TearDown();
  }
  void OpenSnap() {
    m_snap.reset(new CDlgSnap(nullptr));
    m_snap->Show();
  }
  // Selecting the row from code raises the list's selection event just as a mouse click does.
  void Click(long row) {
    m_snap->GetFileList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }

  std::filesystem::path m_ic;
  std::unique_ptr<CDlgSnap> m_snap;
};

TEST(IcFileTime, IsWrittenMonthDayYearThenTwoBlanksAndTheLocalTime) {
  // tm_year counts from 1900 and tm_mon from 0, so month 6 is printed as 07. With tm_isdst at -1,
  // mktime itself decides on daylight saving, and 09:05 comes back in any time zone.
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 6;
  local.tm_mday = 3;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_isdst = -1;
  EXPECT_EQ(CIcFileDialog::FormatFileTime(std::mktime(&local)), CString(u"07/03/2024  09:05"));
}

TEST_F(IcFileDialogs, OnlyTheIcFilesOfTheFolderAreListedWithoutExtension) {
  // Taken before the file is made. If the minute changes during the test, the listed time matches
  // either this value or the one read at the check.
  const std::time_t before = std::time(nullptr);
  std::ofstream(m_ic / "later.ic") << "x";
  OpenSnap();
  wxListCtrl *list = m_snap->GetFileList();
  // later.ic is the newer file yet comes first, so the order is by name and not by time.
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetItemText(0, 0), "later");
  EXPECT_EQ(list->GetItemText(1, 0), "start");
  // Made a moment ago: the listed time is now's, to the minute.
  const CString shown = FromWx(list->GetItemText(0, 1));
  EXPECT_TRUE(shown == CIcFileDialog::FormatFileTime(before) ||
              shown == CIcFileDialog::FormatFileTime(std::time(nullptr)))
      << qm::ToUtf8(shown);

  // Without the folder, refilling must clear the old rows and leave an empty list.
  std::filesystem::remove_all(m_ic);
  m_snap->FillFileList();
  EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(IcFileDialogs, OkRefusesBlanksAndNamesThatLeaveTheFolder) {
  OpenSnap();
  // Blanks alone count as no name. The rest are refused as given: the two directory names, and
  // names containing either kind of slash.
  const struct Case {
    const char *name, *message;
  } refused[] = {
      {" \t ", "입력된 파일정보가 없습니다."},
      {"..", "error : invalid ic file name (..)"},
      {".", "error : invalid ic file name (.)"},
      {"../outside", "error : invalid ic file name (../outside)"},
      {"a\\b", "error : invalid ic file name (a\\b)"},
  };
  for (const Case &c : refused) {
    m_snap->GetNameEdit()->SetValue(c.name);
    wxTEST_DIALOG(m_snap->OnOK(), ExpectMessageBox(c.message, wxID_OK));
    EXPECT_TRUE(m_snap->IsShown()) << c.name;
  }
  // A leading blank beside other characters is allowed and kept: the result is " first", not
  // "first".
  m_snap->GetNameEdit()->SetValue(" first");
  m_snap->OnOK();
  EXPECT_FALSE(m_snap->IsShown());
  EXPECT_EQ(m_snap->GetReturnCode(), wxID_OK);
  EXPECT_EQ(m_snap->GetFileName(), CString(u" first"));
}

TEST_F(IcFileDialogs, ASnapTakenUnderTheChosenNameIsListedNext) {
  OpenSnap();
  m_snap->GetNameEdit()->SetValue("taken");
  m_snap->OnOK();
  ASSERT_EQ(m_snap->GetReturnCode(), wxID_OK);
  // The dialog returns the bare name, so the extension is added by the caller.
  CString file = m_snap->GetFileName();
  file += u".ic";
  // The worker's notice comes on its own after the snapshot: the test waits until it is seen.
  bool noticed = false;
  // Pumping happens inside the macro because the expected-dialog hook is active only there, and
  // the notice arrives later from the worker.
  wxTEST_DIALOG(
      {
        qmrSetSnapFile(file);
        EXPECT_TRUE(qm::test::PumpUntil([&] { return noticed; }));
      },
      Notice("Snap complete!", &noticed));
  EXPECT_TRUE(std::filesystem::is_regular_file(m_ic / "taken.ic"));
  m_snap->FillFileList();
  EXPECT_NE(m_snap->GetFileList()->FindItem(-1, "taken"), -1);
}

TEST_F(IcFileDialogs, DeleteRemovesTheClickedFileAfterYes) {
  OpenSnap();
  // Nothing clicked yet: nothing is asked or deleted.
  m_snap->OnDelete();
  Click(0);
  EXPECT_EQ(m_snap->GetNameEdit()->GetValue(), "start");
  // Answering No must leave the file in place; only the second round, answered Yes, deletes it and
  // refreshes the list.
  wxTEST_DIALOG(m_snap->OnDelete(), ExpectMessageBox("start - Snap file을 삭제 할까요?", wxID_NO));
  EXPECT_TRUE(std::filesystem::exists(m_ic / "start.ic"));
  wxTEST_DIALOG(m_snap->OnDelete(), ExpectMessageBox("start - Snap file을 삭제 할까요?", wxID_YES));
  EXPECT_FALSE(std::filesystem::exists(m_ic / "start.ic"));
  EXPECT_EQ(m_snap->GetFileList()->GetItemCount(), 0);
}

TEST_F(IcFileDialogs, DeleteNeverReachesOutsideTheFolder) {
  OpenSnap();
  // No row is clicked. The typed name alone gets as far as Delete, which must show the same
  // refusal instead of asking. The file it points to exists, so a missed check would show as its
  // loss.
  m_snap->GetNameEdit()->SetValue("../outside");
  wxTEST_DIALOG(m_snap->OnOK(),
                ExpectMessageBox("error : invalid ic file name (../outside)", wxID_OK));
  wxTEST_DIALOG(m_snap->OnDelete(),
                ExpectMessageBox("error : invalid ic file name (../outside)", wxID_OK));
  EXPECT_TRUE(std::filesystem::exists(m_fixture.Folder() / "outside.ic"));
}

TEST_F(IcFileDialogs, TheResetDialogListsTheFilesWithoutDelete) {
  std::unique_ptr<CDlgReset> reset(new CDlgReset(nullptr));
  EXPECT_EQ(reset->GetTitle(), "Reset");
  EXPECT_EQ(reset->FindWindow(CIcFileDialog::kIdDelete), nullptr);
  EXPECT_NE(reset->FindWindow(CDlgReset::kIdName), nullptr);
  ASSERT_EQ(reset->GetFileList()->GetItemCount(), 1);
  // One click on a row is enough for OK, with no typing in the name field.
  reset->GetFileList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  reset->OnOK();
  EXPECT_EQ(reset->GetFileName(), CString(u"start"));
  reset.release()->Destroy();
}

} // namespace
