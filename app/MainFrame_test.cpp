/*
 * Checks the main frame from start-up to its end: panes, banner, ribbon, key table, stored
 * settings, version text, clock and status line. Tests of the running program start a
 * StartedProgram, take its frame and pump events until a condition holds, because showing, layout
 * and the clock need the event loop. Two tests build a bare CMainFrame instead, to see it before
 * its workspace starts or after it is gone. Status field 0 is shared by the welcome text, the
 * clock and the ribbon prompts, so a test waits for its own text or stops the clock.
 */
#include "app/AppTestSupport.h"
#include "tests/support/TreePaths.h"

#include "app/FileView.h"
#include "app/ObjectToolBar.h"
#include "app/OutputWnd.h"
#include "app/PropertiesWnd.h"
#include "app/QuillmarVersion.h"
#include "app/QuillmarView.h"
#include "platform/WxText.h"

#include "tests/tools/WindowCapture.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/aui/auibook.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qm::test {
namespace {

wxString StatusText(CMainFrame &frame) {
  return frame.GetFrameStatusBar()->GetStatusText(0);
}

// The order matters: the welcome text is read before this test pumps events, since the clock's
// first tick replaces it.
TEST(MainFrameStartUp, ShowsTheTitleMaximisedWithTheWelcomeLineThenTheClock) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  CMainFrame &frame = program.Frame();
  EXPECT_EQ(frame.GetTitle().utf8_string(), "Quillmar for Pellucid");
  EXPECT_EQ(StatusText(frame).utf8_string(), ToUtf8(kWelcomeText));
  EXPECT_TRUE(frame.IsShown());
  EXPECT_NE(frame.GetProject(), nullptr);
  EXPECT_TRUE(PumpUntil(
      [&] { return frame.IsMaximized() || frame.GetScreenRect() == wxGetClientDisplayRect(); }));
  // No project: the simulation format.
  ASSERT_TRUE(PumpUntil([&] { return StatusText(frame).StartsWith("Simulation Time : "); }));
}

// Only Create is called here, so the frame stands without a project: GetProject is null and field
// 0 holds 45 hyphens.
TEST(MainFrameStartUp, ShowsHyphensUntilTheWorkspaceStarts) {
  wxDocManager manager;
  auto *frame = new CMainFrame;
  ASSERT_TRUE(frame->Create(&manager));
  EXPECT_EQ(StatusText(*frame).utf8_string(), std::string(45, '-'));
  EXPECT_EQ(frame->GetProject(), nullptr);
  // Destroy only marks a top-level window for deletion; the object goes later, from the event
  // loop. Hence the wait for Instance to turn null before the test ends and its local manager
  // goes.
  frame->Destroy();
  EXPECT_TRUE(PumpUntil([] { return CMainFrame::Instance() == nullptr; }));
}

// The views reach the frame through the document manager that makes them: a view or tab that
// goes after the frame must find no frame there.
TEST(MainFrameStartUp, LendsTheEditorViewsItsServicesOnlyWhileItLives) {
  // The manager outlives the frame, so the test can see both ends: the hosts are null before the
  // frame is created and null again once it is deleted.
  CQuillmarDocManager manager;
  EXPECT_EQ(CQuillmarDocManager::ViewHost(), nullptr);
  auto *frame = new CMainFrame;
  ASSERT_TRUE(frame->Create(&manager));
  EXPECT_EQ(CQuillmarDocManager::ViewHost(), static_cast<IEditorViewHost *>(frame));
  EXPECT_EQ(CQuillmarDocManager::RibbonHost(), static_cast<IRibbonHost *>(frame));
  frame->Destroy();
  EXPECT_TRUE(PumpUntil([] { return CMainFrame::Instance() == nullptr; }));
  EXPECT_EQ(CQuillmarDocManager::ViewHost(), nullptr);
  EXPECT_EQ(CQuillmarDocManager::RibbonHost(), nullptr);
}

TEST(MainFrameStartUp, DocksThePanesWithTheirIdsCaptionsAndTabs) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  CMainFrame &frame = program.Frame();
  wxAuiManager &dock = frame.GetDockManager();

  struct PaneRow {
    const char *name;
    wxWindow *window;
    int id;
    const char *caption;
    int direction;
  };
  const PaneRow panes[] = {
      {"fileview", frame.GetFileView(), 133, "Project Explorer", wxAUI_DOCK_LEFT},
      {"output", frame.GetOutputWnd(), 149, "출력", wxAUI_DOCK_BOTTOM},
      {"properties", frame.GetRightNotebook(), wxID_ANY, "Properties", wxAUI_DOCK_RIGHT},
  };
  for (const PaneRow &row : panes) {
    SCOPED_TRACE(row.name);
    const wxAuiPaneInfo &info = dock.GetPane(row.name);
    ASSERT_TRUE(info.IsOk());
    EXPECT_EQ(info.window, row.window);
    // A row with wxID_ANY leaves the window's id unchecked, as for the right notebook.
    if (row.id != wxID_ANY) {
      EXPECT_EQ(row.window->GetId(), row.id);
    }
    EXPECT_EQ(info.caption.utf8_string(), row.caption);
    EXPECT_EQ(info.dock_direction, row.direction);
    EXPECT_FALSE(info.HasCloseButton());
    EXPECT_TRUE(info.IsShown());
  }

  wxAuiNotebook *right = frame.GetRightNotebook();
  struct TabRow {
    wxWindow *window;
    int id;
    const char *label;
  };
  const TabRow tabs[] = {
      {frame.GetPropertiesWnd(), 150, "Properties"},
      {frame.GetSymbolPane(9000), 9000, "Logic"},
      {frame.GetSymbolPane(9001), 9001, "HMI"},
  };
  ASSERT_EQ(right->GetPageCount(), std::size(tabs));
  for (std::size_t i = 0; i < std::size(tabs); ++i) {
    SCOPED_TRACE(tabs[i].label);
    EXPECT_EQ(right->GetPage(i), tabs[i].window);
    EXPECT_EQ(tabs[i].window->GetId(), tabs[i].id);
    EXPECT_EQ(right->GetPageText(i).utf8_string(), tabs[i].label);
  }
  // Counted from 0, so 2 is the HMI tab, the last row of the table above.
  EXPECT_EQ(right->GetSelection(), 2);
  EXPECT_EQ(frame.GetSymbolPane(9000)->GetKind(), ProjectFileKind::LogicLibrary);
  EXPECT_EQ(frame.GetSymbolPane(9001)->GetKind(), ProjectFileKind::HmiLibrary);
}

TEST(MainFrameStartUp, PaintsTheBannerOnTheEmptyClientArea) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  wxWindow *client = program.Frame().GetBanner();
  // Waits for the laid-out width, so that the capture is not taken of an early, small window that
  // lacks the columns sampled below.
  ASSERT_TRUE(PumpUntil([&] { return client->IsShownOnScreen() && client->GetSize().x > 900; }));
  // Refresh marks the area for repainting and Update paints it at once, so the capture that
  // follows finds drawn content.
  client->Refresh();
  client->Update();
  Frame shot;
  // Dark grey behind, mid grey text somewhere in the "Main features" line.
  ASSERT_TRUE(PumpUntil([&] {
    // An empty capture or another background colour returns false and is tried again with a new
    // capture; the test passes only when one capture has both colours.
    shot = CaptureClient(client);
    if (shot.pixels.empty())
      return false;
    const Rgba back = shot.At(50, 400);
    if (back.r != 50 || back.g != 50 || back.b != 50)
      return false;
    // A block of 20 rows by 100 columns is searched because fonts place and blend their glyph
    // edges differently. One pixel of the plain text colour is enough.
    for (int y = 120; y < 140; ++y)
      for (int x = 100; x < 200; ++x) {
        const Rgba p = shot.At(x, y);
        if (p.r == 128 && p.g == 128 && p.b == 128)
          return true;
      }
    return false;
  }));
}

// The bar's fold button: the panes below the ribbon move up when its panels fold away and back
// down when they show again.
TEST(MainFrameStartUp, TheRibbonsFoldButtonGivesThePanelsRoomToThePanesBelow) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  CMainFrame &frame = program.Frame();
  wxRibbonBar *bar = frame.GetRibbonBar();
  wxWindow *client = frame.GetClientWindow();
  const int unfolded = client->GetPosition().y;
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown again" : "folded");
    // ShowPanels called from code does not send the toggled event that a click on the fold button
    // sends, so the test sends it by hand.
    bar->ShowPanels(shown);
    wxRibbonBarEvent toggled(wxEVT_RIBBONBAR_TOGGLED, bar->GetId());
    toggled.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(toggled);
    // Folding must gain more than 40 pixels: from a start at 180 the client area has to end at 139
    // or less. Unfolding must bring back the starting position exactly.
    if (shown)
      EXPECT_TRUE(PumpUntil([&] { return client->GetPosition().y == unfolded; }))
          << client->GetPosition().y << " not " << unfolded;
    else
      EXPECT_TRUE(PumpUntil([&] { return client->GetPosition().y < unfolded - 40; }))
          << client->GetPosition().y << " from " << unfolded;
  }
}

// Compares the table entry by entry, so its order and count matter as well as its keys. The
// command ids are written as plain numbers, so that a changed id constant shows up here.
TEST(MainFrameStartUp, AcceleratorsAreTheFramesTable) {
  struct Row {
    int flags;
    int key;
    int command;
  };
  // Typed from the frame's key table: copy, cut, paste (two keys each), undo, redo, select
  // all, find, the two alignments, new, open, print, save, close file, reload, exit.
  const Row expected[] = {
      {wxACCEL_CTRL, WXK_INSERT, 57634},  {wxACCEL_CTRL, 'C', 57634},
      {wxACCEL_SHIFT, WXK_DELETE, 57635}, {wxACCEL_CTRL, 'X', 57635},
      {wxACCEL_SHIFT, WXK_INSERT, 57637}, {wxACCEL_CTRL, 'V', 57637},
      {wxACCEL_CTRL, 'Z', 57643},         {wxACCEL_CTRL, 'Y', 57644},
      {wxACCEL_CTRL, 'A', 57642},         {wxACCEL_CTRL, 'F', 57636},
      {wxACCEL_CTRL, 'L', 33082},         {wxACCEL_CTRL | wxACCEL_ALT, 'L', 33083},
      {wxACCEL_CTRL, 'N', 57600},         {wxACCEL_CTRL, 'O', 57601},
      {wxACCEL_CTRL, 'P', 57607},         {wxACCEL_CTRL, 'S', 57603},
      {wxACCEL_CTRL, 'W', 57602},         {wxACCEL_NORMAL, WXK_F5, 33136},
      {wxACCEL_CTRL, 'Q', 57665},
  };
  ASSERT_EQ(kFrameAcceleratorCount, std::size(expected));
  for (std::size_t i = 0; i < kFrameAcceleratorCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kFrameAccelerators[i].flags, expected[i].flags);
    EXPECT_EQ(kFrameAccelerators[i].key, expected[i].key);
    EXPECT_EQ(kFrameAccelerators[i].command, expected[i].command);
  }
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  // The table above could be right and still not be installed; this looks at the one the frame
  // holds.
  ASSERT_NE(program.Frame().GetAcceleratorTable(), nullptr);
  EXPECT_TRUE(program.Frame().GetAcceleratorTable()->IsOk());
}

TEST(MainFrameStartUp, DeletesTheStoredWorkspaceAndForcesTheLook) {
  // ApplicationLook stands before the first group header, which puts it at the root of the
  // settings, where it is read back below.
  StartedProgram program("ApplicationLook=207\n[Workspace]\nPaneLayout=left\n"
                         "[Other]\nKept=1\n");
  ASSERT_TRUE(program.Start());
  EXPECT_EQ(program.App().GetApplicationLook(), 216);
  // Reads the profile from disk through an object of its own, so the checks see what was stored
  // and not what the program holds in memory.
  wxFileConfig stored("Quillmar", wxEmptyString, wxString::FromUTF8(program.ProfilePath().string()),
                      wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  EXPECT_FALSE(stored.HasGroup(kWorkspaceGroup));
  EXPECT_TRUE(stored.HasGroup("Other"));
  EXPECT_EQ(stored.ReadLong("ApplicationLook", 0), 216);
}

TEST(MainFrameStartUp, TheProgramCarriesItsVersion) {
  int major = -1;
  const CString text = GetFileVersionText(wxStandardPaths::Get().GetExecutablePath(), major);
  EXPECT_EQ(ToUtf8(text), "1.0.0.0");
  EXPECT_EQ(major, 1);
  // Set to -1 again to show that a failed lookup gives an empty text and leaves the caller's
  // number untouched.
  major = -1;
  EXPECT_TRUE(GetFileVersionText("/nonexistent/quillmar", major).IsEmpty());
  EXPECT_EQ(major, -1);
}

TEST(MainFrameClock, FormatsTheProjectTimeByItsMode) {
  // 2024-02-29 13:04:05.005 and .123 as FILETIME counts.
  constexpr std::uint64_t kUnix = 1709211845ULL;
  // A FILETIME counts steps of 100 nanoseconds from the start of 1601. Between then and 1970 lie
  // 11644473600 seconds, and 10000000 steps make one second. So 50000 added to the base is 5
  // milliseconds and 1230000 is 123. The expected 13:04:05 is the Unix value read as UTC.
  constexpr std::uint64_t kBase = (kUnix + 11644473600ULL) * 10000000ULL;
  struct Row {
    std::uint64_t time;
    const char16_t *mode;
    const char *text;
  };
  // Only the exact text System Time chooses the form with a date. An empty mode, Simulation and
  // the lower-case system time give the time of day alone.
  const Row rows[] = {
      {kBase + 50000, u"System Time", "System Time : 2024-02-29 13:04:05.005"},
      {kBase + 1230000, u"System Time", "System Time : 2024-02-29 13:04:05.123"},
      {kBase + 50000, u"", "Simulation Time : 13:04:05.005"},
      {kBase + 1230000, u"Simulation", "Simulation Time : 13:04:05.123"},
      {kBase, u"system time", "Simulation Time : 13:04:05.000"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ToUtf8(FormatClockText(row.time, CString(row.mode))), row.text);
  }
}

// Tries the change in both directions. Each text is waited for, so the test does not count on
// SetTimeMode writing the pane itself.
TEST(MainFrameClock, TheStatusPaneFollowsTheTimeMode) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  CMainFrame &frame = program.Frame();
  frame.SetTimeMode(u"System Time");
  ASSERT_TRUE(PumpUntil([&] { return StatusText(frame).StartsWith("System Time : "); }));
  frame.SetTimeMode(u"");
  ASSERT_TRUE(PumpUntil([&] { return StatusText(frame).StartsWith("Simulation Time : "); }));
}

// Laid out before the frame was shown, the ribbon measured no text: its panels were slivers a
// few pixels wide and the bar kept a height too small for them.
TEST(MainFrameStartUp, TheRibbonIsLaidOutOnceTheFrameShows) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  CMainFrame &frame = program.Frame();
  wxRibbonPage *home = frame.GetMainRibbon()->GetCategory(ribbon::kHome);
  ASSERT_TRUE(PumpUntil([&] { return home->IsShownOnScreen(); }));
  for (wxWindow *panel : home->GetChildren()) {
    // Three signs of a real layout: a width over 40 pixels, a bottom edge within the page, and at
    // least the height the panel asks for.
    EXPECT_GT(panel->GetSize().x, 40) << panel->GetLabel();
    EXPECT_LE(panel->GetRect().GetBottom(), home->GetClientSize().y) << panel->GetLabel();
    EXPECT_GE(panel->GetSize().y, panel->GetBestSize().y) << panel->GetLabel();
  }
}

// GTK logs a critical for each size or cast it refuses; the program's start and its application
// menu make none.
TEST(MainFrameStartUp, TheToolkitLogsNothingAsTheFrameShowsAndItsMenuOpens) {
  // Declared before the program, so that messages from the start itself are caught too.
  ToolkitMessages messages;
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  CMainFrame &frame = program.Frame();
  ASSERT_TRUE(PumpUntil([&] {
    return frame.GetScreenRect() == wxGetClientDisplayRect() &&
           frame.GetFrameStatusBar()->IsShownOnScreen() &&
           frame.GetMainRibbon()->GetCategory(ribbon::kHome)->IsShownOnScreen();
  }));
  PumpPending();
  EXPECT_EQ(messages.Get(), std::vector<std::string>());

  // The menu runs its own loop until closed: Escape is pressed once it shows, and again until
  // it closes (a key may come before the menu holds the keyboard).
  wxWindow *bar = frame.GetRibbonBar();
  bool open = false;
  wxTimer escape;
  // OpenApplicationMenu does not return while the menu is open, so the key has to come from a
  // timer, whose events the menu's own loop still delivers.
  escape.Bind(wxEVT_TIMER, [](wxTimerEvent &) { PressKey(WXK_ESCAPE); });
  const auto opened = [&](wxMenuEvent &event) {
    // Without Skip this handler would end the event here and keep it from the handlers bound
    // before it.
    event.Skip();
    open = true;
    escape.Start(100);
  };
  const auto closed = [&](wxMenuEvent &event) {
    event.Skip();
    open = false;
    escape.Stop();
  };
  bar->Bind(wxEVT_MENU_OPEN, opened);
  bar->Bind(wxEVT_MENU_CLOSE, closed);
  // The second round starts from the state the first one left, so a menu that opens only once is
  // noticed.
  for (int opening = 0; opening < 2; ++opening)
    frame.GetMainRibbon()->OpenApplicationMenu();
  // The handlers use locals that are destroyed before the program and its frame, so they are taken
  // off here. They have names because Unbind finds a lambda only when given the same object that
  // was bound.
  bar->Unbind(wxEVT_MENU_OPEN, opened);
  bar->Unbind(wxEVT_MENU_CLOSE, closed);
  EXPECT_FALSE(open);
  EXPECT_EQ(messages.Get(), std::vector<std::string>());
}

// An editor tab is a child window of the frame: showing one makes no critical either.
TEST(MainFrameStartUp, TheToolkitLogsNothingAsAPageOpensInItsTab) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  CMainFrame &frame = program.Frame();
  const std::filesystem::path project = program.Folder() / "project";
  std::filesystem::copy(std::filesystem::path(QM_FIXTURES_DIR) / "project", project,
                        std::filesystem::copy_options::recursive);
  frame.OpenProject(FromUtf8((project / "Demo.qmrp").string()));
  ASSERT_TRUE(frame.IsProjectLoaded());
  PumpPending();
  // Collecting starts only now, after the project's loading has settled, so the list holds what
  // opening the page causes and not what came before.
  ToolkitMessages messages;
  ASSERT_TRUE(frame.OpenPageFile(u"picture\\Main.svg"));
  ASSERT_TRUE(PumpUntil([&] {
    CQuillmarView *view = frame.GetActiveEditorView();
    return view != nullptr && view->GetFrame() != nullptr && view->GetFrame()->IsShownOnScreen();
  }));
  PumpPending();
  EXPECT_EQ(messages.Get(), std::vector<std::string>());
}

// The ribbon's prompts share the clock's pane; the clock is stopped so that only they write it.
TEST(MainFrameStatusBar, TheRibbonElementUnderThePointerShowsItsPromptThenTheIdleText) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  CMainFrame &frame = program.Frame();
  frame.GetClockTimer().Stop();
  // The pointer is placed once the frame has its final place.
  ASSERT_TRUE(PumpUntil([&] { return frame.GetScreenRect() == wxGetClientDisplayRect(); }));
  wxRibbonButtonBar *buttons = nullptr;
  for (wxWindow *panel : frame.GetMainRibbon()->GetCategory(ribbon::kHome)->GetChildren())
    for (wxWindow *child : panel->GetChildren())
      if (auto *bar = wxDynamicCast(child, wxRibbonButtonBar); bar && bar->GetItemById(32785))
        buttons = bar;
  ASSERT_NE(buttons, nullptr);
  // The item's rectangle is empty until the bar has been laid out; a pointer placed from an empty
  // one would miss the button.
  ASSERT_TRUE(PumpUntil(
      [&] { return buttons->IsShownOnScreen() && !buttons->GetItemRect(32785).IsEmpty(); }));
  // From outside the bar, so that the move is one the bar sees even where an earlier test left
  // the pointer on this very place.
  ParkPointer();
  MoveMouseTo(buttons, buttons->GetItemRect(32785).GetPosition() + wxPoint(6, 6));
  ASSERT_TRUE(PumpUntil([&] {
    return StatusText(frame).utf8_string() == "Choose line drawing tool";
  })) << StatusText(frame);
  ParkPointer();
  ASSERT_TRUE(PumpUntil([&] { return StatusText(frame).utf8_string() == ToUtf8(kIdlePrompt); }))
      << StatusText(frame);
  // A command without a prompt empties the pane.
  frame.ShowRibbonPrompt(33124);
  // Read without pumping events, so ShowRibbonPrompt has to write the field before it returns.
  EXPECT_EQ(StatusText(frame), "");
}

} // namespace
} // namespace qm::test
