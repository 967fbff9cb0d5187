// The drawing gallery shows each preset shape's own outline and names it.
#include "app/PresetShapeArt.h"

#include "app/RibbonGalleryPopup.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/ribbon/gallery.h>
#include <wx/sizer.h>

#include <set>
#include <string>

namespace {

constexpr int kShapes = 109;
const wxSize kItem(20, 20);

bool IsWhite(const wxImage &image, int x, int y) {
  return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

TEST(PresetShapeArt, EveryShapeDrawsItsOwnOutlineUnderItsName) {
  const ShapeGalleryArt art = PresetShapeArt();
  std::set<std::string> names;
  for (int i = 0; i < kShapes; ++i) {
    const wxImage image = art.picture(i, kItem).ConvertToImage();
    ASSERT_EQ(image.GetSize(), kItem);
    int drawn = 0;
    for (int y = 0; y < kItem.y; ++y)
      for (int x = 0; x < kItem.x; ++x)
        drawn += IsWhite(image, x, y) ? 0 : 1;
    EXPECT_GT(drawn, 20) << "shape " << i + 100 << " draws next to nothing";
    names.insert(art.name(i).utf8_string());
  }
  EXPECT_EQ(names.size(), std::size_t(kShapes));
  EXPECT_EQ(art.name(0), "Snip Single Corner Rectangle");
  EXPECT_EQ(art.name(7), "Isosceles Triangle");

  // Where each outline leaves the box white and where it fills it, at twice the gallery's size.
  struct Case {
    int shape;
    wxPoint empty, filled;
  };
  const Case cases[] = {
      {100, {37, 2}, {5, 5}},    // the snipped corner is the top right one
      {107, {5, 6}, {20, 33}},   // the isosceles triangle's apex is at the top middle
      {108, {33, 6}, {6, 33}},   // the right triangle's right angle is at the bottom left
      {207, {10, 32}, {24, 14}}, // the chord keeps the top-right side of its diagonal
      {208, {8, 8}, {30, 30}},   // the pie leaves the top-left quarter out
  };
  for (const Case &c : cases) {
    const wxImage image = art.picture(c.shape - 100, wxSize(40, 40)).ConvertToImage();
    EXPECT_TRUE(IsWhite(image, c.empty.x, c.empty.y)) << c.shape;
    EXPECT_FALSE(IsWhite(image, c.filled.x, c.filled.y)) << c.shape;
  }
}

TEST(PresetShapeArt, TheDropDownNamesTheShapeUnderThePointer) {
  wxFrame *frame = qm::test::NewTestFrame(wxSize(400, 200));
  auto *gallery = new wxRibbonGallery(frame);
  const ShapeGalleryArt art = PresetShapeArt();
  std::vector<wxBitmap> pictures;
  std::vector<wxString> names;
  for (int i = 0; i < kShapes; ++i) {
    pictures.push_back(art.picture(i, kItem));
    names.push_back(art.name(i));
    gallery->Append(pictures.back(), wxID_ANY);
  }
  auto *popup = new CRibbonGalleryPopup(frame, gallery, 6, pictures, names, [](int) {});
  popup->Position(frame->GetScreenPosition(), wxSize(0, 0));
  popup->Popup();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return popup->IsShownOnScreen(); }));
  struct Case {
    int item;
    const char *name;
  };
  for (const Case &c :
       {Case{7, "Isosceles Triangle"}, Case{108, "Pie"}, Case{0, "Snip Single Corner Rectangle"}}) {
    const wxRect cell = popup->ItemRect(c.item);
    qm::test::MoveMouseTo(popup, cell.GetPosition() + cell.GetSize() / 2);
    EXPECT_TRUE(qm::test::PumpUntil([&] { return popup->GetToolTipText() == c.name; }))
        << c.item << ": " << popup->GetToolTipText().utf8_string();
  }
  popup->Dismiss();
  qm::test::ParkPointer();
}

} // namespace
