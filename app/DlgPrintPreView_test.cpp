#include "app/CommandIds.h"
#include "app/ExplorerFixture.h"

#include "app/DlgPrintPreView.h"

#include "platform/File.h"

#include "tests/tools/RenderTestTools.h"

#include <wx/app.h>
#include <wx/dcmemory.h>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(PrintPicture, FitsAndCentresThePictureInTheArea) {
  struct Case {
    wxSize picture;
    wxRect area, place;
  };
  const Case cases[] = {
      {{200, 100}, {0, 0, 200, 100}, {0, 0, 200, 100}},
      {{200, 100}, {0, 0, 400, 200}, {0, 0, 400, 200}},
      {{200, 50}, {0, 0, 300, 300}, {0, 113, 300, 75}},    // wide: full width
      {{50, 200}, {10, 20, 300, 300}, {123, 20, 75, 300}}, // tall: full height
      {{0, 10}, {0, 0, 300, 300}, {}},
      {{10, 10}, {0, 0, 0, 300}, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FitPicture(c.picture, c.area), c.place) << c.picture.x << "x" << c.picture.y;
}

// A picture of four flat quarters, as a page frame saved for printing.
wxImage QuarterPicture(int width, int height) {
  wxImage image(width, height);
  const unsigned char colours[4][3] = {
      {20, 120, 220}, {240, 200, 10}, {10, 160, 60}, {90, 30, 130}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char *c = colours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
      image.SetRGB(x, y, c[0], c[1], c[2]);
    }
  return image;
}

Rgba At(const wxImage &image, int x, int y) {
  return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), 255};
}

// The printout's page drawn on a white bitmap of the page's size in device pixels.
wxImage PrintedPage(CPagePrintout &printout, wxSize page) {
  wxBitmap bitmap(page, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  printout.SetDC(&dc);
  printout.SetPageSizePixels(page.x, page.y);
  printout.SetPaperRectPixels(wxRect(page));
  printout.SetPPIPrinter(96, 96);
  printout.SetPPIScreen(96, 96);
  EXPECT_TRUE(printout.OnPrintPage(1));
  printout.SetDC(nullptr);
  dc.SelectObject(wxNullBitmap);
  return bitmap.ConvertToImage();
}

class PrintPreviewPage : public testing::Test {
protected:
  // The picture saved as the view saves it.
  CString Save(const wxImage &picture) {
    const fs::path file = folder.Path() / "preview.bmp";
    EXPECT_TRUE(picture.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_BMP));
    return FromUtf8(file.string());
  }
  TempFolder folder{"qm_print"};
};

// A real Escape, the preview shown modally and its Print button holding the keyboard, ends it
// as its close box does.
TEST_F(PrintPreviewPage, EscapeClosesThePreviewAsItsCloseBox) {
  ModalDialogsDriven driven;
  CDlgPrintPreView dialog(nullptr, Save(wxImage(40, 30)), std::nullopt);
  bool pressed = false;
  wxTheApp->CallAfter([&] {
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen(); }));
    wxWindow *print = dialog.FindWindow(IDC_PREVIEW_PRINT);
    ASSERT_NE(print, nullptr);
    // The keys go where the pointer is: no window manager hands the new window the focus.
    MoveMouseTo(print, wxPoint(5, 5));
    print->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == print; }));
    pressed = true;
    PressKey(WXK_ESCAPE);
  });
  // A preview that ignores the key would stay open: the bound only turns that hang into a
  // failure.
  wxTimer bound(&dialog);
  dialog.Bind(wxEVT_TIMER, [&](wxTimerEvent &) { dialog.EndModal(wxID_ABORT); });
  bound.StartOnce(120000);
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  EXPECT_TRUE(pressed);
}

TEST_F(PrintPreviewPage, ThePrintedPageIsThePictureAtItsScaleInsideTheRedBorder) {
  struct Case {
    wxSize picture, page;
  };
  // At scale 1, twice and one and a half, wide and tall.
  const Case cases[] = {{{200, 100}, {200, 100}},
                        {{200, 100}, {400, 200}},
                        {{200, 50}, {300, 300}},
                        {{60, 240}, {300, 300}},
                        {{80, 80}, {120, 200}}};
  for (const Case &c : cases) {
    const wxImage picture = QuarterPicture(c.picture.x, c.picture.y);
    CPagePrintout printout(Save(picture));
    ASSERT_TRUE(printout.Image().IsOk());
    const wxImage page = PrintedPage(printout, c.page);
    const wxRect place = FitPicture(c.picture, wxRect(c.page));
    const double scale = static_cast<double>(place.width) / c.picture.x;
    std::size_t off = 0, compared = 0;
    for (int y = 0; y < c.page.y; ++y)
      for (int x = 0; x < c.page.x; ++x) {
        const bool border = x < 2 || y < 2 || x >= c.page.x - 2 || y >= c.page.y - 2;
        if (border) {
          if (!Near(At(page, x, y), {255, 0, 0, 255}) && !place.Contains(x, y))
            ++off;
          ++compared;
          continue;
        }
        if (!place.Contains(x, y)) {
          off += Near(At(page, x, y), {255, 255, 255, 255}) ? 0 : 1;
          ++compared;
          continue;
        }
        // The picture's pixel under this one; its quarters' seams may blend.
        const double sx = (x - place.x + 0.5) / scale, sy = (y - place.y + 0.5) / scale;
        const bool seam =
            std::abs(sx - c.picture.x / 2) < 1.5 || std::abs(sy - c.picture.y / 2) < 1.5;
        if (seam)
          continue;
        const int px = std::min(static_cast<int>(sx), c.picture.x - 1);
        const int py = std::min(static_cast<int>(sy), c.picture.y - 1);
        off += Near(At(page, x, y), At(picture, px, py)) ? 0 : 1;
        ++compared;
      }
    EXPECT_EQ(off, 0u) << c.picture.x << "x" << c.picture.y << " on " << c.page.x << "x" << c.page.y
                       << " of " << compared;
  }
}

TEST_F(PrintPreviewPage, AMissingOrUnreadablePicturePrintsTheBorderOnly) {
  std::ofstream(folder.Path() / "broken.bmp") << "not a bitmap";
  for (const fs::path &file : {folder.Path() / "none.bmp", folder.Path() / "broken.bmp"}) {
    CPagePrintout printout(FromUtf8(file.string()));
    EXPECT_FALSE(printout.Image().IsOk());
    const wxImage page = PrintedPage(printout, {120, 80});
    EXPECT_EQ(At(page, 0, 40), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(page, 119, 40), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(page, 60, 79), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(page, 60, 40), (Rgba{255, 255, 255, 255}));
  }
}

using PrintPreviewRoad = ExplorerFixture;

// Answers the print preview after looking at it as shown.
class LookAtPreview : public wxExpectModalBase<CDlgPrintPreView, LookAtPreview> {
public:
  explicit LookAtPreview(std::function<void(CDlgPrintPreView &)> look) : m_look(std::move(look)) {}

protected:
  int OnInvoked(CDlgPrintPreView *dialog) const override {
    m_look(*dialog);
    return wxID_CANCEL;
  }
  wxString GetDefaultDescription() const override { return "print preview"; }

private:
  std::function<void(CDlgPrintPreView &)> m_look;
};

TEST_F(PrintPreviewRoad, TheViewsPreviewSavesThePageAndShowsIt) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  const fs::path leftover = m_project / "preview.bmp";
  wxSize shown;
  fs::path preview;
  const fs::path kept = m_project / "kept.bmp";
  wxImage saved;
  wxCommandEvent command(wxEVT_MENU, ID_FILE_PRINT_PREVIEW);
  command.SetEventObject(&Frame());
  wxTEST_DIALOG(Frame().ProcessWindowEvent(command), LookAtPreview([&](CDlgPrintPreView &dialog) {
                  ASSERT_NE(dialog.Preview(), nullptr);
                  EXPECT_TRUE(dialog.Preview()->IsOk());
                  ASSERT_NE(dialog.Canvas(), nullptr);
                  auto *printout = static_cast<CPagePrintout *>(dialog.Preview()->GetPrintout());
                  shown = printout->Image().GetSize();
                  preview = qm::NativePath(dialog.ImagePath());
                  EXPECT_TRUE(
                      saved.LoadFile(wxString::FromUTF8(preview.string()), wxBITMAP_TYPE_BMP));
                  fs::copy_file(preview, kept);
                }));
  // The picture was the dialog's alone: nothing is left in the project or the temporary folder.
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_FALSE(preview.empty());
  EXPECT_FALSE(fs::exists(preview)) << preview;
  EXPECT_NE(preview.parent_path(), m_project);
  ASSERT_TRUE(saved.IsOk());
  EXPECT_EQ(shown, saved.GetSize());
  EXPECT_GT(saved.GetWidth(), 1);

  // Printed at the page frame's own size and at twice it, on a page 40 pixels taller, the page
  // is that frame pixel for pixel, centred between the border's top and bottom lines.
  for (const int scale : {1, 2}) {
    CPagePrintout printout(FromUtf8(kept.string()));
    const wxSize frame = saved.GetSize() * scale;
    const wxImage page = PrintedPage(printout, frame + wxSize(0, 40));
    std::size_t off = 0;
    for (int y = 0; y < frame.y; ++y)
      for (int x = 0; x < frame.x; ++x)
        off += Near(At(page, x, y + 20), At(saved, x / scale, y / scale)) ? 0 : 1;
    EXPECT_EQ(off, 0u) << "scale " << scale;
    EXPECT_EQ(At(page, frame.x / 2, 0), (Rgba{255, 0, 0, 255})) << "scale " << scale;
    EXPECT_EQ(At(page, frame.x / 2, frame.y + 39), (Rgba{255, 0, 0, 255})) << "scale " << scale;
    EXPECT_EQ(At(page, frame.x / 2, 10), (Rgba{255, 255, 255, 255})) << "scale " << scale;
  }
}

} // namespace
} // namespace qm::test
