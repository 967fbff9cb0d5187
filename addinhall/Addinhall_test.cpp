/*
 * Drives the exported entry point from end to end, the way a host program would. A local HTTP
 * server hands out the plug-in list, the release and the module, and a temporary profile points
 * the dialog at that server. The clicks are queued before the call, because the call blocks in the
 * dialog's modal loop until the script closes it. Afterwards the test reads the installed module's
 * version from the folder beside the library.
 */
#include "tests/support/TreePaths.h"
#include "tests/support/WindowTestSupport.h"

#include "addinhall/Addinhall.h"
#include "addinhall/DlgAddinhall.h"
#include "addinhall/PluginVersion.h"
#include "tests/support/DownloadTestSupport.h"

#include "platform/ModuleVersion.h"
#include "platform/Ui.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

namespace qm::addin {
namespace {

namespace fs = std::filesystem;

// The dialog is created inside ShowAddinhall, so the test has no pointer to it and looks it up by
// title. Null until it is on screen, which lets the caller poll.
wxWindow *FindPluginManager() {
  for (wxWindow *window : wxTopLevelWindows)
    if (window->GetLabel() == "Plugin Manager" && window->IsShownOnScreen())
      return window;
  return nullptr;
}

// Runs the handler synchronously, with no pointer movement. Button events are command events, so
// they travel up from the button to the dialog that bound them.
void Press(wxWindow *button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

// The library as the main program loads it: the list server from the profile, a row clicked
// with the pointer, INSTALL, the completion and Close, all from inside the dialog's own loop.
TEST(ShowAddinhall, InstallsAPluginBesideTheLibrary) {
  void *library = dlopen((qm::test::tree::BinaryDir() + "/app/libAddinhall.so").c_str(), RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  auto *show = reinterpret_cast<void (*)()>(dlsym(library, "ShowAddinhall"));
  ASSERT_NE(show, nullptr);

  // The process id keeps this run's plug-in folder apart from others, since it is created in the
  // build folder rather than in a temporary one.
  const std::string name = "roadtest" + std::to_string(::getpid());
  const fs::path libraryFolder = fs::path(qm::test::tree::BinaryDir()) / "app";
  const std::string module = test::ReadBytes(fs::path(QM_TASKMODULES_DIR) / "version1001.so");
  ASSERT_FALSE(module.empty());
  // The handler uses the server's own address in its replies, which works because it runs only for
  // requests, after Start. Size and digest are computed from the module bytes that "/module"
  // sends.
  test::TestHttpServer server([&](const test::TestHttpRequest &request) {
    test::TestHttpReply reply;
    if (request.path == "/plugin_list.php")
      reply.body = R"({"quorvelts":[{"server_name":"s","plugin_name":")" + name +
                   R"(","address":")" + server.Url("/release") +
                   R"(","version":"1.0","bit":"64"}]})";
    else if (request.path == "/release")
      reply.body = R"({"name":"Road","tag_name":"v1.0.0.1","assets":[{"browser_download_url":")" +
                   server.Url("/module") + R"(","name":")" + name + R"(.so","size":)" +
                   std::to_string(module.size()) + R"(,"digest":")" + test::Sha256Digest(module) +
                   "\"}]}";
    else if (request.path == "/module")
      reply.body = module;
    else
      reply.status = 404;
    return reply;
  });
  ASSERT_TRUE(server.Start());

  test::TempFolder profile("qm_addin_profile");
  // Must be in place before show(), which reads the list server through wxConfigBase::Get. The
  // previous object is kept so that it can be put back.
  wxConfigBase *previous = wxConfigBase::Set(
      new wxFileConfig(wxEmptyString, wxEmptyString, (profile.Path() / "profile.ini").string(),
                       wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
  wxConfigBase::Get()->Write("PluginListServer", wxString(server.Url("")));

  ScriptedAnswerer answerer;
  bool driven = false;
  // Queued now, run by the dialog's event loop once show() blocks. An ASSERT in here leaves only
  // the lambda, so the driven flag tells the test body whether the script reached its end.
  wxTheApp->CallAfter([&] {
    wxWindow *dialog = nullptr;
    ASSERT_TRUE(test::PumpUntil([&] { return (dialog = FindPluginManager()) != nullptr; }));
    auto *list = wxDynamicCast(dialog->FindWindow(ID_ADDIN_LIST), wxListCtrl);
    wxWindow *install = dialog->FindWindow(ID_ADDIN_INSTALL);
    auto *status = wxDynamicCast(dialog->FindWindow(ID_ADDIN_STATUS), wxStaticText);
    ASSERT_TRUE(list != nullptr && install != nullptr && status != nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(0, row));
    test::ClickAt(list, wxPoint(row.x + 20, row.y + row.height / 2));
    EXPECT_TRUE(test::PumpUntil([&] { return install->IsEnabled(); }));
    Press(install);
    EXPECT_TRUE(test::PumpUntil([&] { return status->GetLabel() == "Plugin install complete."; }));
    driven = true;
    Press(dialog->FindWindow(ID_ADDIN_CLOSE));
  });
  {
    test::ModalDialogsDriven modal;
    show();
  }
  // Set returns the object it replaces, here the temporary profile, which is then deleted.
  delete wxConfigBase::Set(previous);

  EXPECT_TRUE(driven);
  const auto messages = answerer.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, CString(kStatusComplete));
  const CString folder = FromUtf8((libraryFolder / "").string());
  // The installed version now equals the release tag, so neither an install nor an update is
  // offered.
  const Availability now = CheckInstalledVersion(folder, FromUtf8(name), u"v1.0.0.1");
  EXPECT_FALSE(now.install);
  EXPECT_FALSE(now.update);
  EXPECT_EQ(ModuleVersionText(ReadModuleVersion(PluginModulePath(folder, FromUtf8(name)))),
            u"1.0.0.1");
  std::error_code ec;
  fs::remove_all(libraryFolder / "plugin" / name, ec);
}

} // namespace
} // namespace qm::addin
