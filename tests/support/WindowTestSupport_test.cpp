// The window-test support on plain wx windows: dialogs answered by their expectations, an
// unexpected dialog failing the test without blocking it, real input reaching a window, and a
// drawn pattern read back from the X server pixel for pixel, a resized frame waited for until the
// X server holds its size.
#include "tests/support/WindowTestSupport.h"

#include "platform/Ui.h"
#include "tests/tools/WindowCapture.h"

#include <gdk/gdkx.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using qm::test::Frame;
using qm::test::PumpUntil;
using qm::test::Rgba;

// The failures reported while it lives, kept from the running test.
struct CapturedFailures {
  testing::TestPartResultArray results;
  testing::ScopedFakeTestPartResultReporter reporter{
      testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results};
  std::string Text() const {
    std::string text;
    for (int i = 0; i < results.size(); ++i)
      text += std::string(results.GetTestPartResult(i).message()) + "\n";
    return text;
  }
};

TEST(WindowTestSupportTest, MessageBoxIsAnsweredByItsExpectation) {
  int answer = 0;
  wxTEST_DIALOG(answer = qm::MessageBox(u"Save the page?", u"quillmar", qm::MB_YESNOCANCEL),
                wxExpectModal<wxMessageDialog>(wxID_NO));
  EXPECT_EQ(answer, qm::IDNO);
}

TEST(WindowTestSupportTest, WorkersQuestionIsAnsweredOnTheUiThread) {
  std::atomic<int> answer{0};
  wxTEST_DIALOG(
      {
        std::thread worker(
            [&] { answer = qm::MessageBox(u"Reload?", u"", qm::MB_YESNO | qm::MB_ICONQUESTION); });
        EXPECT_TRUE(PumpUntil([&] { return answer.load() != 0; }));
        worker.join();
      },
      wxExpectModal<wxMessageDialog>(wxID_YES));
  EXPECT_EQ(answer.load(), qm::IDYES);
}

TEST(WindowTestSupportTest, UnexpectedDialogFailsAndIsClosed) {
  int second = 0;
  CapturedFailures failures;
  wxTEST_DIALOG(
      {
        qm::MessageBox(u"first", u"", qm::MB_YESNO);
        second = qm::MessageBox(u"second", u"", qm::MB_YESNO);
      },
      wxExpectModal<wxMessageDialog>(wxID_YES));
  ASSERT_EQ(failures.results.size(), 1) << failures.Text();
  EXPECT_NE(failures.Text().find("\"second\" was shown unexpectedly"), std::string::npos)
      << failures.Text();
  // Closed with Cancel, which a Yes/No box answers as No.
  EXPECT_EQ(second, qm::IDNO);
}

// The worker's box reaches the UI thread only after the expectation has ended: it must still
// fail the test and be closed, not wait for a click.
TEST(WindowTestSupportTest, WorkersBoxOutsideAnyExpectationFailsAndIsClosed) {
  std::atomic<int> answer{0};
  CapturedFailures failures;
  std::thread worker([&] { answer = qm::MessageBox(u"late", u"", qm::MB_YESNO); });
  EXPECT_TRUE(PumpUntil([&] { return answer.load() != 0; }));
  worker.join();
  ASSERT_EQ(failures.results.size(), 1) << failures.Text();
  EXPECT_NE(failures.Text().find("message box \"late\" was shown outside"), std::string::npos)
      << failures.Text();
  EXPECT_EQ(answer.load(), qm::IDNO);
}

TEST(WindowTestSupportTest, ExpectedDialogThatNeverCameFails) {
  CapturedFailures failures;
  wxTEST_DIALOG({}, wxExpectModal<wxMessageDialog>(wxID_YES));
  ASSERT_EQ(failures.results.size(), 1);
  EXPECT_NE(failures.Text().find("was not shown"), std::string::npos) << failures.Text();
}

// wx reports a new client size as soon as it is asked for, before the X server has resized the
// window: a frame's children were laid out at the new size, then at the old one as the toolkit
// laid the frame out at the size the server still held, then at the new one again.
TEST(WindowTestSupportTest, AResizedFrameIsWaitedForUntilTheServerHoldsItsSize) {
  wxFrame *frame = qm::test::NewTestFrame(wxSize(200, 150));
  std::vector<wxSize> sizes;
  frame->Bind(wxEVT_SIZE, [&](wxSizeEvent &event) {
    event.Skip();
    sizes.push_back(frame->GetClientSize());
  });
  for (const wxSize size : {wxSize(320, 240), wxSize(260, 180), wxSize(300, 200)}) {
    SCOPED_TRACE(size.x);
    frame->SetClientSize(size);
    ASSERT_TRUE(qm::test::WaitForClientSize(frame, size));
    GdkWindow *window = gtk_widget_get_window(frame->m_widget);
    ::Window root;
    int x, y;
    unsigned width, height, border, depth;
    ASSERT_TRUE(XGetGeometry(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &root, &x, &y,
                             &width, &height, &border, &depth));
    EXPECT_EQ(wxSize(int(width), int(height)), size);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), size);
  }
}

// A window painting a pattern of single pixels and blocks in pure colours.
Rgba PatternAt(int x, int y) {
  if (x < 40)
    return (x + y) % 2 == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
  if (y < 30)
    return Rgba{0, 255, 0, 255};
  return Rgba{x % 256, y % 256, (x * y) % 256, 255};
}

TEST(WindowTestSupportTest, PaintedPatternIsCapturedExactly) {
  const wxSize size(160, 120);
  wxFrame *frame = qm::test::NewTestFrame(size);
  auto *canvas = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), size);
  canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
  int paints = 0;
  canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent &) {
    wxPaintDC dc(canvas);
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x) {
        const Rgba c = PatternAt(x, y);
        dc.SetPen(wxPen(wxColour(c.r, c.g, c.b)));
        dc.DrawPoint(x, y);
      }
    ++paints;
  });
  canvas->Refresh();
  ASSERT_TRUE(qm::test::WaitForClientSize(canvas, size));
  ASSERT_TRUE(PumpUntil([&] { return paints > 0; }));
  const Frame captured = qm::test::CaptureClient(canvas);
  ASSERT_EQ(captured.size.width, 160u);
  ASSERT_EQ(captured.size.height, 120u);
  int off = 0;
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x)
      off += captured.At(x, y) != PatternAt(x, y);
  EXPECT_EQ(off, 0) << captured.At(0, 0) << " " << captured.At(1, 0) << " " << captured.At(50, 50);
}

TEST(WindowTestSupportTest, SimulatedInputReachesTheWindow) {
  wxFrame *frame = qm::test::NewTestFrame(wxSize(200, 150));
  auto *canvas = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 150));
  ASSERT_TRUE(qm::test::WaitForClientSize(canvas, wxSize(200, 150)));
  wxPoint down, up;
  int keys = 0;
  wxString typed;
  canvas->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent &e) { down = e.GetPosition(); });
  canvas->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent &e) { up = e.GetPosition(); });
  canvas->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent &e) {
    ++keys;
    e.Skip();
  });
  canvas->Bind(wxEVT_CHAR, [&](wxKeyEvent &e) { typed += wxString(e.GetUnicodeKey()); });
  qm::test::ClickAt(canvas, wxPoint(30, 40));
  ASSERT_TRUE(PumpUntil([&] { return up != wxPoint(); }));
  EXPECT_EQ(down, wxPoint(30, 40));
  EXPECT_EQ(up, wxPoint(30, 40));
  canvas->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return canvas->HasFocus(); }));
  qm::test::TypeText("ab");
  ASSERT_TRUE(PumpUntil([&] { return typed.length() == 2; }));
  EXPECT_EQ(typed, "ab");
  EXPECT_EQ(keys, 2);
}

} // namespace
