// wxWidgets (GTK 3): a frame shown and closed under the X server of the test run.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WxProbe, ShowsAndClosesAFrame) {
  if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";

  // A GUI application object before wxEntryStart, else wx starts a console one without GTK.
  wxApp::SetInstance(new wxApp);
  char name[] = "probe_tests";
  char *argv[] = {name, nullptr};
  int argc = 1;
  ASSERT_TRUE(wxEntryStart(argc, argv));

  // Narrow text would go through the C locale's conversion and arrive empty.
  const wxString title = wxString::FromUTF8("Quillmar 프로브");
  auto *frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(320, 200));
  int shown = 0;
  bool destroyed = false;
  frame->Bind(wxEVT_SHOW, [&shown](wxShowEvent &event) {
    shown += event.IsShown();
    event.Skip();
  });
  frame->Bind(wxEVT_DESTROY, [&destroyed](wxWindowDestroyEvent &event) {
    destroyed = true;
    event.Skip();
  });
  EXPECT_TRUE(frame->Show());
  for (int i = 0; i < 20 && !frame->IsShownOnScreen(); ++i)
    wxTheApp->Yield();
  wxTheApp->Yield();

  EXPECT_TRUE(frame->IsShown());
  EXPECT_TRUE(frame->IsShownOnScreen());
  EXPECT_NE(frame->GetHandle(), nullptr);
  EXPECT_EQ(frame->GetTitle(), title);
  EXPECT_GT(frame->GetClientSize().GetWidth(), 0);
  EXPECT_GE(shown, 1);
  EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u);

  EXPECT_TRUE(frame->Close(true));
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(wxTopLevelWindows.GetCount(), 0u);

  wxEntryCleanup();
}

} // namespace
