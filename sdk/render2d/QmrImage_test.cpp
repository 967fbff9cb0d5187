/*
 * Renders image nodes that name fixture files and checks pixels, the size written back to the node
 * and the number of decodes. ImagePage supplies the project folder against which the nodes' hrefs
 * are resolved. Hidden and missing pictures are tested with the editor mode on and then off, as
 * their substitutes belong to the editor.
 */
#include "sdk/render2d/QmrImage.h"
#include "tests/support/TreePaths.h"

#include "platform/String.h"
#include "platform/gfx/Counters.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

namespace {

using qm::test::Rgba;

constexpr Rgba kWhite{255, 255, 255, 255};

// A page whose project folder is the fixtures folder, so images name fixture files.
struct ImagePage : qm::test::RenderTestPage {
  CQMRProject project;
  ImagePage() : RenderTestPage(200, 100) {
    project.SetProjectPath(qm::FromUtf8(QM_FIXTURES_DIR));
    page.SetProjectClass(&project);
    engine.SetProject(&project);
  }
  // The project member is destroyed before the base part that holds the page, so the page must
  // drop its pointer first.
  ~ImagePage() { page.SetProjectClass(nullptr); }
  // The default size of 0 by 0 makes the node take over the size of the decoded picture.
  CSvgNodeImage *Image(const char16_t *href, const char16_t *width = u"0",
                       const char16_t *height = u"0") {
    return static_cast<CSvgNodeImage *>(Add(
        nullptr, DEF_NODE_IMAGE,
        {{u"x", u"10"}, {u"y", u"10"}, {u"width", width}, {u"height", height}, {u"href", href}}));
  }
};

TEST(QmrImageTest, PngAndJpegDrawStretchedAndAZeroBoxTakesThePictureSize) {
  ImagePage f;
  CSvgNodeImage *png = f.Image(u"/render/halves.png", u"80", u"40");
  CSvgNodeImage *jpeg = f.Image(u"/render/green.jpg");
  // Moved clear of the first picture, which covers x from 10 to 90.
  jpeg->Set_x(120, true);
  // Stops early if the href did not resolve to a file path; the pixel checks would then say
  // little.
  ASSERT_NE(png->Get_local_file().GetLength(), 0);
  const qm::test::Frame frame = f.Render();
  EXPECT_EQ(frame.At(15, 15), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(frame.At(85, 45), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(frame.At(95, 45), kWhite);
  // JPEG is lossy, so the colour is compared with a tolerance of 3.
  EXPECT_TRUE(qm::test::Near(frame.At(130, 20), Rgba{0, 160, 0, 255}, 3)) << frame.At(130, 20);
  EXPECT_EQ(jpeg->Get_width(), 40);
  EXPECT_EQ(jpeg->Get_height(), 20);
  // The size taken from the picture is written with the present flag, as if the attributes had
  // been given.
  EXPECT_TRUE(jpeg->Get_b_width());
  EXPECT_TRUE(jpeg->Get_b_height());
  // The second box ends at 120 + 40 = 160.
  EXPECT_EQ(frame.At(161, 20), kWhite);
}

TEST(QmrImageTest, APictureIsDecodedOnceAndAgainWhenItsPathChanges) {
  ImagePage f;
  CSvgNodeImage *node = f.Image(u"/render/halves.png");
  const gfx::CreationCounts start = gfx::GetCreationCounts();
  f.Render();
  ASSERT_NE(f.ObjectAs<CQmrImage>(node)->bitmap, nullptr);
  f.Render();
  f.Render();
  // Three renders, yet one decode: unchanged path and visibility leave the bitmap in place.
  EXPECT_EQ((gfx::GetCreationCounts() - start)[gfx::CreatedKind::DecodedBitmap], 1u);
  node->Set_href(u"/render/green.jpg");
  const qm::test::Frame frame = f.Render();
  EXPECT_EQ((gfx::GetCreationCounts() - start)[gfx::CreatedKind::DecodedBitmap], 2u);
  EXPECT_TRUE(qm::test::Near(frame.At(15, 15), Rgba{0, 160, 0, 255}, 3));
}

TEST(QmrImageTest, HiddenPictureShowsAGreyCheckerWithAFrameInTheEditorOnly) {
  ImagePage f;
  CSvgNodeImage *node = f.Image(u"/render/halves.png", u"40", u"20");
  node->Set_visibility(false, true);
  qm::test::Frame frame = f.Render();
  // Red and blue both average to 85, lightened by 50; the first 20-pixel cell darkens by 15,
  // the next lightens by 15; the edge pixels are 200.
  EXPECT_EQ(frame.At(15, 15), (Rgba{120, 120, 120, 255}));
  EXPECT_EQ(frame.At(35, 15), (Rgba{150, 150, 150, 255}));
  EXPECT_EQ(frame.At(10, 15), (Rgba{200, 200, 200, 255}));
  EXPECT_EQ(frame.At(30, 10), (Rgba{200, 200, 200, 255}));
  // Shown again: the file's own colours.
  node->Set_visibility(true, true);
  frame = f.Render();
  // The grey was written into the pixels, so the red can return only through a fresh decode.
  EXPECT_EQ(frame.At(15, 15), (Rgba{255, 0, 0, 255}));
  node->Set_visibility(false, true);
  f.engine.SetEditOperationMode(false);
  frame = f.Render();
  EXPECT_EQ(frame.At(15, 15), kWhite);
}

// At scale 2 the box (10, 10)-(50, 30) covers (20, 20)-(100, 60) in the frame.
TEST(QmrImageTest, MissingPictureShowsThePlaceholderInTheEditor) {
  ImagePage f;
  f.Image(u"", u"40", u"20");
  ASSERT_TRUE(f.engine.SetZoomScale(2));
  qm::test::Frame frame = f.Render();
  // Dark box (0.3 grey at 0.8 over white), light outline and cross one pixel wide.
  const Rgba box = frame.At(30, 30);
  // 0.8 * 0.3 * 255 + 0.2 * 255 is about 112.
  EXPECT_TRUE(qm::test::Near(box, Rgba{112, 112, 112, 255})) << box;
  // The diagonal from (20, 20) to (100, 60) in view pixels passes (40, 30).
  const Rgba cross = frame.At(40, 30);
  EXPECT_GT(cross.r, box.r + 30) << cross;
  // Six pixels below the diagonal the plain box colour must be back, which limits the width of the
  // cross.
  EXPECT_TRUE(qm::test::Near(frame.At(40, 36), box)) << frame.At(40, 36);
  EXPECT_GT(frame.At(20, 40).r, box.r + 30) << frame.At(20, 40);
  f.engine.SetEditOperationMode(false);
  frame = f.Render();
  EXPECT_EQ(frame.At(30, 30), kWhite);
}

} // namespace
