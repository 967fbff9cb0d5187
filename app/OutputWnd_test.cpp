/*
 * Drives the started program's output pane and checks which lines it keeps, how they look, and
 * what clearing, copying and clicking do. Lines go in through AddLine, and the stored lines can be
 * read back at once. The list window's item count and selection follow later, so the tests pump
 * events with PumpUntil before relying on them. The last two tests go on to the find dialog, which
 * a click on a line with a source opens and fills.
 */
#include "app/AppTestSupport.h"
#include "tests/support/TreePaths.h"

#include "app/DlgFind.h"
#include "app/HostCallbacks.h"
#include "app/OutputWnd.h"
#include "app/QuillmarView.h"

#include "sdk/quillmar/QmrApi.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace qm::test {
namespace {

// Each test gets a fixture object of its own, and so a freshly started program with its own pane.
// A failed start in SetUp keeps the test body from running.
class OutputPane : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_program.Start()); }
  COutputList &List() { return *m_program.Frame().GetOutputWnd()->GetList(); }

  StartedProgram m_program;
};

TEST_F(OutputPane, ColoursALineByHowItsMessageBegins) {
  struct Row {
    const char16_t *message;
    wxColour colour;
  };
  // Only the beginning of the message picks the colour, and letter case counts: "Error : capital"
  // and "an error inside" both fall back to the green of ordinary lines. An empty message is still
  // stored as a line.
  const Row rows[] = {
      {u"error : page missing", wxColour(255, 192, 0)},
      {u"warning : slow tick", wxColour(0, 176, 240)},
      {u"Error : capital", wxColour(80, 220, 120)},
      {u"info : loaded", wxColour(80, 220, 120)},
      {u"an error inside", wxColour(80, 220, 120)},
      {u"", wxColour(80, 220, 120)},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(ToUtf8(CString(row.message)));
    m_program.Frame().GetOutputWnd()->AddLine(row.message, nullptr);
    const OutputLine &line = List().GetLine(List().GetLineCount() - 1);
    EXPECT_EQ(line.colour, row.colour);
    EXPECT_EQ(ToUtf8(line.text), ToUtf8(CString(row.message)));
    // The window catches up with the new line and selects it.
    EXPECT_TRUE(PumpUntil(
        [&] { return List().GetSelection() == static_cast<int>(List().GetLineCount()) - 1; }));
  }
}

// A line with a source gets the U+2749 mark put before its text, while the source is kept apart,
// with its '#'. An empty source adds no mark.
TEST_F(OutputPane, MarksALineThatNamesAnObject) {
  m_program.Frame().GetOutputWnd()->AddLine(u"info : see", u"#lamp");
  m_program.Frame().GetOutputWnd()->AddLine(u"info : plain", u"");
  EXPECT_EQ(ToUtf8(List().GetLine(0).text), "\u2749info : see");
  EXPECT_EQ(ToUtf8(List().GetLine(0).source), "#lamp");
  EXPECT_EQ(ToUtf8(List().GetLine(1).text), "info : plain");
}

TEST_F(OutputPane, TheLineAfterTenThousandAndOneEvictsTheFirst) {
  COutputWnd &pane = *m_program.Frame().GetOutputWnd();
  for (int i = 1; i <= 10001; ++i) {
    CString text;
    text.Format(u"line %d", i);
    pane.AddLine(text, nullptr);
  }
  ASSERT_EQ(List().GetLineCount(), 10001u);
  EXPECT_EQ(ToUtf8(List().GetLine(0).text), "line 1");
  pane.AddLine(u"line 10002", nullptr);
  ASSERT_EQ(List().GetLineCount(), 10001u);
  EXPECT_EQ(ToUtf8(List().GetLine(0).text), "line 2");
  EXPECT_EQ(ToUtf8(List().GetLine(10000).text), "line 10002");
  EXPECT_TRUE(PumpUntil([&] { return List().GetItemCount() == 10001u; }));
}

TEST_F(OutputPane, RowsAreOneLineOfTheListsFontAndFollowAFontChange) {
  COutputWnd &pane = *m_program.Frame().GetOutputWnd();
  pane.AddLine(u"info : one", nullptr);
  pane.AddLine(u"info : two", nullptr);
  ASSERT_TRUE(PumpUntil([&] { return List().GetItemCount() == 2u; }));
  // Worked out anew at each call, so after the font change it gives the new expected height. The
  // row is the character height plus 2, but no lower than a small icon: heights of 15 and 16 would
  // give 17.
  const auto rowHeight = [&] {
    return std::max(List().GetCharHeight() + 2,
                    wxSystemSettings::GetMetric(wxSYS_SMALLICON_Y, &List()));
  };
  EXPECT_EQ(List().GetItemRect(0).height, rowHeight());
  EXPECT_EQ(List().GetItemRect(1).height, rowHeight());

  const int before = List().GetItemRect(0).height;
  wxFont larger = List().GetFont();
  larger.SetPointSize(larger.GetPointSize() * 3);
  List().SetFont(larger);
  // No events are pumped after SetFont, so the row height has to be right as soon as the font is
  // set.
  EXPECT_GT(List().GetItemRect(0).height, before);
  EXPECT_EQ(List().GetItemRect(1).height, rowHeight());
}

TEST_F(OutputPane, ClearEmptiesTheList) {
  m_program.Frame().GetOutputWnd()->AddLine(u"info : one", nullptr);
  m_program.Frame().GetOutputWnd()->Clear();
  EXPECT_EQ(List().GetLineCount(), 0u);
  EXPECT_EQ(List().GetItemCount(), 0u);
}

TEST_F(OutputPane, CopyTakesTheSelectedLineAndNothingWithoutOne) {
  {
    // The inner block closes the clipboard again before the pane needs it. SetData takes over the
    // text object, so the test must not delete it.
    wxClipboardLocker lock;
    ASSERT_FALSE(!lock);
    wxTheClipboard->SetData(new wxTextDataObject("before"));
  }
  // Opens the clipboard just for one read. The locker closes it on return, which lets the next
  // CopySelection open it.
  const auto clipboard = [] {
    wxClipboardLocker lock;
    wxTextDataObject data;
    wxTheClipboard->GetData(data);
    return data.GetText().utf8_string();
  };
  m_program.Frame().GetOutputWnd()->AddLine(u"info : copied", u"#lamp");
  ASSERT_TRUE(PumpUntil([&] { return List().GetItemCount() == 1; }));
  // Without a selection the copy must leave the clipboard alone, which shows in the text "before"
  // still being there.
  List().SetSelection(wxNOT_FOUND);
  List().CopySelection();
  EXPECT_EQ(clipboard(), "before");
  List().SetSelection(0);
  List().CopySelection();
  EXPECT_EQ(clipboard(), "\u2749info : copied");
}

TEST_F(OutputPane, AClickOnALineNamingAnObjectSearchesTheProjectForIt) {
  namespace fs = std::filesystem;
  // The project is loaded from a copy in the program's own folder, so anything written during the
  // test stays out of the shared fixtures.
  const fs::path project = m_program.Folder() / "project";
  fs::copy(fs::path(QM_FIXTURES_DIR) / "project", project, fs::copy_options::recursive);
  const std::string file = (project / "Demo.qmrp").string();
  ASSERT_TRUE(qmrLoadProjectFile(std::u16string(file.begin(), file.end()).c_str()));
  // The load's own reports first reach the pane, behind them a marker; then the test's lines.
  std::thread([] { DebugMessageCallBack(u"loaded", u""); }).join();
  // Clearing must wait until the marker is the last line. A load report arriving after Clear would
  // shift the two test lines away from rows 0 and 1, which are clicked below.
  ASSERT_TRUE(PumpUntil([&] {
    return List().GetLineCount() > 0 &&
           ToUtf8(List().GetLine(List().GetLineCount() - 1).text) == "loaded";
  }));
  m_program.Frame().GetOutputWnd()->Clear();
  m_program.Frame().GetOutputWnd()->AddLine(u"warning : check it", u"#lamp");
  m_program.Frame().GetOutputWnd()->AddLine(u"info : nothing named", u"");

  CDlgFind &find = *m_program.Frame().GetFindDialog();
  // The clicks are aimed by row rectangles, so the list must be on screen, have some height and
  // already count both rows.
  ASSERT_TRUE(PumpUntil([&] {
    return List().IsShownOnScreen() && List().GetSize().y > 40 && List().GetItemCount() == 2;
  }));
  // A line without a source does not search.
  ClickAt(&List(), List().GetItemRect(1).GetLeftTop() + wxPoint(20, 2));
  // The selection shows that the click was handled. Checking the dialog earlier would pass even if
  // the search were merely late.
  ASSERT_TRUE(PumpUntil([&] { return List().GetSelection() == 1; }));
  EXPECT_FALSE(find.IsShown());

  ClickAt(&List(), List().GetItemRect(0).GetLeftTop() + wxPoint(20, 2));
  ASSERT_TRUE(
      PumpUntil([&] { return find.IsShown() && find.GetResultList()->GetItemCount() > 0; }));
  // The search text is the source without its '#', and the scope is the whole project.
  EXPECT_EQ(find.GetSearchBox()->GetValue().utf8_string(), "lamp");
  EXPECT_EQ(find.GetScopeList()->GetStringSelection().utf8_string(), "Project Solution");
  // The order of the hits is not relied on: one row with both the right file and the right name is
  // enough.
  bool listed = false;
  for (long i = 0; i < find.GetResultList()->GetItemCount(); ++i)
    listed = listed ||
             (find.GetResultList()->GetItemText(i, CDlgFind::kColFile) == "picture\\Main.svg" &&
              find.GetResultList()->GetItemText(i, CDlgFind::kColName) == "lamp");
  EXPECT_TRUE(listed);
  // The first hit was opened without a touch of the list.
  ASSERT_TRUE(PumpUntil([&] {
    // There may be no active view while the page is still opening, so null just means waiting on.
    CQuillmarView *view = m_program.Frame().GetActiveEditorView();
    return view != nullptr && view->GetPagePath() == u"picture\\Main.svg";
  }));
}

// With a document the current picture comes first in the list and is preselected; without one the
// project is the sole choice. Filling again replaces the earlier entries, as the counts 1 and 2
// show.
TEST_F(OutputPane, TheFindScopeOffersTheCurrentPictureOnlyWithADocument) {
  CDlgFind &find = *m_program.Frame().GetFindDialog();
  find.FillScopeList(false);
  ASSERT_EQ(find.GetScopeList()->GetCount(), 1u);
  EXPECT_EQ(find.GetScopeList()->GetString(0).utf8_string(), "Project Solution");
  find.FillScopeList(true);
  ASSERT_EQ(find.GetScopeList()->GetCount(), 2u);
  EXPECT_EQ(find.GetScopeList()->GetString(0).utf8_string(), "Current Picture");
  EXPECT_EQ(find.GetScopeList()->GetSelection(), 0);
}

} // namespace
} // namespace qm::test
