/*
 * Checks the version text on its own and then the about box as the running program opens it. The
 * text tests call BuildAboutVersionText directly, once with the real program and library files and
 * once with paths that do not exist. The dialog test starts the program on a profile holding a
 * manual address, sends the ribbon's help event and examines the box from a callback queued
 * beforehand, because the event does not return while the modal box is open.
 */
#include "app/AboutDlg.h"

#include "app/AppTestSupport.h"
#include "app/QuillmarVersion.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/app.h>
#include <wx/hyperlink.h>
#include <wx/ribbon/bar.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include <string>

namespace qm::test {
namespace {

std::string ProgramPath() {
  return wxStandardPaths::Get().GetExecutablePath().utf8_string();
}

TEST(AboutBox, ListsTheProgramTheLibraryAndTheLibrariesBesideThem) {
  const std::string library = GetLibraryFilePath().utf8_string();
  // Makes sure the path leads to the library file, since otherwise the library's line would
  // describe something else.
  ASSERT_NE(library.find("libQuillmarLib"), std::string::npos) << library;
  const std::string sqlite = sqlite3_libversion();
  const std::string text =
      ToUtf8(BuildAboutVersionText(wxString::FromUTF8(ProgramPath()), GetLibraryFilePath()));
  // Lua and V8 are not linked by the program: their lines read the component names.
  EXPECT_EQ(text.substr(0, text.find("- scilexer")), "- Quillmar Version : 1.0.0.0\r\n"
                                                     "- Quillmar library Version : 1.0.0.0\r\n"
                                                     "- lua script library Version : lua5.3.0\r\n"
                                                     "- javasscript library Version : V8\r\n"
                                                     "- sqlite library Version : " +
                                                         sqlite + "\r\n");
  // The Scintilla version depends on the wxWidgets in use, so the test fixes only the start of the
  // line and that a version replaced the fallback name.
  const std::string scintilla = text.substr(text.find("- scilexer"));
  EXPECT_NE(scintilla, "- scilexer library Version : scilexer\r\n");
  EXPECT_EQ(scintilla.rfind("- scilexer library Version : ", 0), 0u) << scintilla;
}

// The program and library rows have an empty fallback, so an unreadable file leaves nothing
// between the colon and the line end.
TEST(AboutBox, FilesWithoutAVersionLeaveTheirLinesEmpty) {
  const std::string text =
      ToUtf8(BuildAboutVersionText("/nonexistent/quillmar", "/nonexistent/libQuillmarLib.so"));
  EXPECT_EQ(text.substr(0, text.find("- lua")),
            "- Quillmar Version : \r\n- Quillmar library Version : \r\n");
}

// The help button at the end of the ribbon's tab row opens the about box on the started
// program's frame; OK closes it.
TEST(AboutBox, TheHelpButtonOpensItModallyOnTheFrame) {
  StartedProgram program("ManualAddress=https://manual.example/quillmar\n");
  ASSERT_TRUE(program.Start());
  ModalDialogsDriven driven;
  bool drove = false;
  // Must be queued before the help event is sent: the modal dialog's own event loop runs it. An
  // ASSERT that fails in here leaves only the lambda, and drove then stays false.
  wxTheApp->CallAfter([&] {
    CAboutDlg *about = nullptr;
    // The box may already exist before it is on screen, so the wait asks for both.
    ASSERT_TRUE(PumpUntil([&] {
      for (wxWindow *window : wxTopLevelWindows)
        if (auto *dialog = dynamic_cast<CAboutDlg *>(window); dialog && dialog->IsShownOnScreen())
          about = dialog;
      return about != nullptr;
    }));
    EXPECT_TRUE(about->IsModal());
    EXPECT_EQ(about->GetParent(), &program.Frame());
    CString shown = about->GetVersionText();
    // The box holds the text with "\n" ends while GetVersionText keeps "\r\n", so the same
    // replacement is needed before comparing.
    shown.Replace(u"\r\n", u"\n");
    EXPECT_EQ(about->GetVersionBox()->GetValue().utf8_string(), ToUtf8(shown));
    EXPECT_EQ(ToUtf8(about->GetVersionText()).rfind("- Quillmar Version : 1.0.0.0\r\n", 0), 0u);
    wxHyperlinkCtrl *link = nullptr;
    for (wxWindow *child : about->GetChildren())
      if (auto *found = wxDynamicCast(child, wxHyperlinkCtrl))
        link = found;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetURL(), "https://manual.example/quillmar");
    // Pressing OK ends the modal loop, which lets the ProcessEvent call below return.
    EXPECT_EQ(PressDialogButton(about, wxID_OK), wxID_OK);
    drove = true;
  });
  wxRibbonBar *bar = program.Frame().GetRibbonBar();
  wxRibbonBarEvent help(wxEVT_RIBBONBAR_HELP_CLICK, bar->GetId());
  help.SetEventObject(bar);
  bar->GetEventHandler()->ProcessEvent(help);
  // Without this check the test would pass even if no box had opened and the callback had never
  // run.
  EXPECT_TRUE(drove);
}

} // namespace
} // namespace qm::test
