// A pointer carried into a window while a press on another window is being handled: the moves
// that brought it are dropped as stale once the press handler has read the pointer, and it
// comes in only as the press's grab ends. The window still hears where the pointer is.
#include "platform/PointerMotion.h"

#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <optional>

namespace {

using qm::test::PumpUntil;

TEST(PointerMotion, AWindowThePointerCameIntoDuringAPressElsewhereHearsItsPlace) {
  wxFrame *frame = qm::test::NewTestFrame(wxSize(400, 200));
  auto *source = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(150, 200));
  auto *target = new wxWindow(frame, wxID_ANY, wxPoint(200, 0), wxSize(200, 200));
  ASSERT_TRUE(qm::test::WaitForClientSize(target, wxSize(200, 200)));
  std::optional<wxPoint> heard;
  qm::HearPointerEntries(target, [&](wxPoint at) { heard = at; });
  const wxPoint inside(120, 80);
  bool handled = false;
  // The press handler carries the pointer over, waits until the X server has it there (reading
  // the pointer as a slow handler does) and returns.
  source->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent &) {
    qm::test::MoveMouseTo(target, inside - wxPoint(6, 6));
    qm::test::MoveMouseTo(target, inside);
    const auto bound = std::chrono::steady_clock::now() + qm::test::kHangLimit;
    while (target->ScreenToClient(wxGetMousePosition()) != inside &&
           std::chrono::steady_clock::now() < bound) {
    }
    handled = true;
  });

  qm::test::MoveMouseTo(source, wxPoint(40, 40));
  qm::test::PressButton();
  ASSERT_TRUE(PumpUntil([&] { return handled; })) << "the press did not reach the source";
  qm::test::ReleaseButton();
  ASSERT_TRUE(PumpUntil([&] { return heard.has_value(); })) << "the target heard no pointer";
  EXPECT_EQ(*heard, inside);
}

} // namespace
