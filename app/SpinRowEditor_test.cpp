#include "app/SpinRowEditor.h"

#include "app/PropertyRowTable.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace qm::test {
namespace {

// The pane's spin rows, the narrowest range and the widest.
const unsigned kSpinFlags[] = {kRowSpin5, kRowSpinCoord};

// The theme's spin button is taller than a grid row; the toolkit warns each time it is
// measured lower than that. Opened in its row, the editor's buttons take the row's height
// quietly.
TEST(SpinRowEditor, OpensInItsRowWithoutToolkitWarnings) {
  for (const unsigned flag : kSpinFlags) {
    SCOPED_TRACE(flag);
    wxFrame *frame = NewTestFrame(wxSize(320, 200));
    auto *grid = new wxPropertyGrid(frame, wxID_ANY, wxPoint(0, 0), frame->GetClientSize());
    wxPGProperty *row =
        grid->Append(MakeValueRow(RowKind::Int, flag, RowValue(3), "stroke-width", "width"));
    ASSERT_EQ(row->GetEditorClass(), SpinRowEditor::Get());
    ASSERT_TRUE(PumpUntil([&] { return grid->IsShownOnScreen(); }));
    PumpPending();
    // The toolkit writes these warnings through GLib's structured log, past the handlers,
    // straight to the standard error: that is read.
    std::fflush(stderr);
    FILE *capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    const bool selected = grid->SelectProperty(row, true);
    wxWindow *buttons = grid->GetEditorControlSecondary();
    // Drawn by the toolkit, so measured and laid out before.
    bool drawn = false;
    if (buttons != nullptr) {
      g_signal_connect(buttons->GetHandle(), "draw",
                       G_CALLBACK(+[](GtkWidget *, cairo_t *, gpointer flag) -> gboolean {
                         *static_cast<bool *>(flag) = true;
                         return FALSE;
                       }),
                       &drawn);
      PumpUntil([&] { return drawn; });
      PumpPending();
    }
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string written;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;)
      written.push_back(char(c));
    std::fclose(capture);
    EXPECT_TRUE(selected);
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(drawn);
    EXPECT_LE(buttons->GetSize().y, grid->GetRowHeight());
    EXPECT_EQ(written.find("Gtk-"), std::string::npos) << written;
    frame->Destroy();
    PumpPending();
  }
}

} // namespace
} // namespace qm::test
