/*
 * Encodes small pictures into a temporary folder, loads them through Bitmap and reads single
 * pixels back with a BitmapLock. Pixels are compared as 32-bit values with alpha in the top byte,
 * then red, green and blue, either exactly or within a tolerance where coding or rounding may
 * shift them. Failed loads are also expected to leave the output pointer null.
 */
#include "platform/gfx/Bitmap.h"

#include "tests/support/TempFolder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace qm::gfx {
namespace {

namespace fs = std::filesystem;

// Locks for this one read only; memcpy avoids reading the bytes through a pointer of another type.
std::uint32_t PixelAt(Bitmap &bitmap, int x, int y) {
  BitmapLock lock(bitmap);
  std::uint32_t v;
  std::memcpy(&v, lock.Data() + y * lock.Stride() + x * 4, 4);
  return v;
}

int Channel(std::uint32_t px, int shift) {
  return int((px >> shift) & 0xff);
}

class Bitmaps : public ::testing::Test {
protected:
  // A 4x2 picture: left half red, right half blue, written by gdk-pixbuf's own saver.
  std::string WriteFixture(const char *type) {
    GdkPixbuf *p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 2);
    guchar *px = gdk_pixbuf_get_pixels(p);
    const int stride = gdk_pixbuf_get_rowstride(p);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        // Three bytes a pixel, as the pixbuf is made without alpha; rows are stepped by the
        // stride, since they may end in padding.
        guchar *q = px + y * stride + x * 3;
        q[0] = x < 2 ? 255 : 0;
        q[1] = 0;
        q[2] = x < 2 ? 0 : 255;
      }
    const std::string path = (dir / (std::string("fixture.") + type)).string();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this method
    // returns a string.
    EXPECT_TRUE(gdk_pixbuf_save(p, path.c_str(), type, nullptr, nullptr)) << type;
    g_object_unref(p);
    return path;
  }
  // Declared before dir, which is initialised from it; members are built in the order of their
  // declaration.
  qm::test::TempFolder folder{"qm_gfx_bitmap"};
  const fs::path dir = folder.Path();
};

// The classic one-pixel GIF: a two-colour palette (red, black), the pixel red.
const unsigned char kRedGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01,
                                 0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                                 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

TEST_F(Bitmaps, DecodesEachFormatToPremultipliedBgra) {
  for (const char *type : {"png", "jpeg", "bmp"}) {
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Bitmap::LoadFromFile(WriteFixture(type), bitmap), Result::Ok) << type;
    EXPECT_EQ(bitmap->GetPixelSize().width, 4u) << type;
    EXPECT_EQ(bitmap->GetSize().height, 2.0f) << type;
    // One pixel from each half: red 255 with blue 0, then the reverse, so swapped channels show
    // up.
    const std::uint32_t left = PixelAt(*bitmap, 0, 0), right = PixelAt(*bitmap, 3, 1);
    // JPEG is lossy, so its colours may drift; PNG and BMP must give them exactly.
    const int tolerance = std::strcmp(type, "jpeg") == 0 ? 40 : 0;
    EXPECT_EQ(Channel(left, 24), 255) << type;
    EXPECT_NEAR(Channel(left, 16), 255, tolerance) << type;
    EXPECT_NEAR(Channel(left, 0), 0, tolerance) << type;
    EXPECT_NEAR(Channel(right, 16), 0, tolerance) << type;
    EXPECT_NEAR(Channel(right, 0), 255, tolerance) << type;
  }
  const std::string gif = (dir / "red.gif").string();
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(gif, std::ios::binary)
      .write(reinterpret_cast<const char *>(kRedGif), sizeof kRedGif);
  std::unique_ptr<Bitmap> fromFile, fromMemory;
  ASSERT_EQ(Bitmap::LoadFromFile(gif, fromFile), Result::Ok);
  ASSERT_EQ(Bitmap::LoadFromMemory(kRedGif, sizeof kRedGif, fromMemory), Result::Ok);
  EXPECT_EQ(PixelAt(*fromFile, 0, 0), 0xffff0000u);
  EXPECT_EQ(PixelAt(*fromMemory, 0, 0), 0xffff0000u);
}

TEST_F(Bitmaps, DecodesDataUrls) {
  // One red pixel in four forms: plain base64, base64 broken by a line break, blanks and an
  // escaped %0A, percent-encoded bytes, and base64 with no media type, whose head is just
  // ";base64".
  const char *urls[] = {
      "data:image/gif;base64,R0lGODlhAQABAIAAAP8AAAAAACwAAAAAAQABAAACAkQBADs=",
      "data:image/gif;base64,R0lGODlh\n  AQABAIAAAP8AAAAAACwAAAAAAQAB%0AAAACAkQBADs=",
      "data:image/gif,GIF89a%01%00%01%00%80%00%00%FF%00%00%00%00%00%2C%00%00%00%00%01%00%01%00%00"
      "%02%02D%01%00%3B",
      "data:;base64,R0lGODlhAQABAIAAAP8AAAAAACwAAAAAAQABAAACAkQBADs="};
  for (const char *url : urls) {
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Bitmap::LoadFromDataUrl(url, bitmap), Result::Ok) << url;
    EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0xffff0000u) << url;
  }
  std::unique_ptr<Bitmap> bitmap;
  EXPECT_EQ(Bitmap::LoadFromDataUrl("image.png", bitmap), Result::InvalidArg);
  // The prefix is right but there is no comma, so the text does not count as a data URL. With a
  // comma and nothing after it, as in the next case, it does, but it holds no image.
  EXPECT_EQ(Bitmap::LoadFromDataUrl("data:image/png;base64", bitmap), Result::InvalidArg);
  EXPECT_EQ(Bitmap::LoadFromDataUrl("data:image/png;base64,", bitmap), Result::BadFormat);
  EXPECT_EQ(Bitmap::LoadFromDataUrl("data:image/png;base64,bm90IGFuIGltYWdl", bitmap),
            Result::BadFormat);
  EXPECT_EQ(bitmap, nullptr);
}

TEST_F(Bitmaps, BadInputIsAnError) {
  std::unique_ptr<Bitmap> bitmap;
  EXPECT_EQ(Bitmap::LoadFromFile((dir / "missing.png").string(), bitmap), Result::NotFound);
  EXPECT_EQ(Bitmap::LoadFromFile(dir.string(), bitmap), Result::NotFound); // a folder
  EXPECT_EQ(Bitmap::LoadFromFile("", bitmap), Result::NotFound);
  const std::string junk = (dir / "junk.png").string();
  std::ofstream(junk) << "not an image at all";
  EXPECT_EQ(Bitmap::LoadFromFile(junk, bitmap), Result::BadFormat);

  std::ifstream in(WriteFixture("png"), std::ios::binary);
  std::vector<char> png((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(Bitmap::LoadFromMemory(png.data(), png.size(), bitmap), Result::Ok);
  // Half a PNG has to fail although the whole one has just loaded into the same pointer, so the
  // null check below proves that the earlier bitmap was dropped.
  EXPECT_EQ(Bitmap::LoadFromMemory(png.data(), png.size() / 2, bitmap), Result::BadFormat);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(Bitmap::LoadFromMemory(kRedGif, 10, bitmap), Result::BadFormat);
  EXPECT_EQ(Bitmap::LoadFromMemory(nullptr, 0, bitmap), Result::InvalidArg);

  const std::uint32_t px = 0;
  EXPECT_EQ(Bitmap::CreateFromPixels(0, 1, &px, 4, bitmap), Result::InvalidArg);
  EXPECT_EQ(Bitmap::CreateFromPixels(2, 1, &px, 4, bitmap), Result::InvalidArg); // short stride
  EXPECT_EQ(Bitmap::CreateFromPixels(1, 1, nullptr, 4, bitmap), Result::InvalidArg);
}

TEST_F(Bitmaps, SavesPngAndBmpThatReadBackTheSame) {
  // Opaque red, half-transparent green (premultiplied), transparent, opaque grey.
  const std::uint32_t pixels[4] = {0xffff0000u, 0x80008000u, 0x00000000u, 0xff808080u};
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Bitmap::CreateFromPixels(2, 2, pixels, 8, bitmap), Result::Ok);
  const std::string png = (dir / "out.png").string();
  ASSERT_EQ(bitmap->SaveAsPng(png), Result::Ok);
  std::unique_ptr<Bitmap> back;
  ASSERT_EQ(Bitmap::LoadFromFile(png, back), Result::Ok);
  // The green pixel goes out as 255 at alpha 128 and comes back as (255 * 128 + 127) / 255 = 128;
  // a difference of 1 is allowed for the rounding both ways.
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t got = PixelAt(*back, i % 2, i / 2);
    for (int shift : {24, 16, 8, 0})
      EXPECT_NEAR(Channel(got, shift), Channel(pixels[i], shift), 1) << i << " " << shift;
  }

  const std::string bmp = (dir / "out.bmp").string();
  ASSERT_EQ(bitmap->SaveAsBmp(bmp), Result::Ok);
  ASSERT_EQ(Bitmap::LoadFromFile(bmp, back), Result::Ok);
  EXPECT_EQ(back->GetPixelSize().width, 2u);
  // The mask leaves alpha out, and only the two opaque pixels are compared for BMP.
  EXPECT_EQ(PixelAt(*back, 0, 0) & 0xffffffu, 0xff0000u);
  EXPECT_EQ(PixelAt(*back, 1, 1) & 0xffffffu, 0x808080u);

  // A path in a missing folder passes the checks on path and format and fails in the writing
  // itself.
  EXPECT_EQ(bitmap->SaveAsPng((dir / "no" / "such" / "folder.png").string()), Result::Failed);
  EXPECT_EQ(bitmap->SaveAsPng(""), Result::InvalidArg);
}

TEST_F(Bitmaps, LockWritesAreSeenLater) {
  const std::uint32_t pixels[1] = {0xff000000u};
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Bitmap::CreateFromPixels(1, 1, pixels, 4, bitmap), Result::Ok);
  {
    // The inner scope ends this lock, which marks the surface dirty, before the pixel is read
    // again below.
    BitmapLock lock(*bitmap);
    const std::uint32_t white = 0xffffffffu;
    std::memcpy(lock.Data(), &white, 4);
    EXPECT_GE(lock.Stride(), 4u);
    EXPECT_EQ(lock.Size().width, 1u);
  }
  EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0xffffffffu);
}

} // namespace
} // namespace qm::gfx
