/*
 * Checks that PictureLoader::Decode picks the JPEG, PNG, BMP or GIF decoder from the bytes alone.
 * It also checks that a GIF yields only its first frame, composed onto a screen-sized picture.
 * Unknown bytes, empty input, a missing file and a folder must each raise PictureError. Inputs
 * come from the fixture writers, JpegEncoder and a hand-built bitmap.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PictureFixtures.h"
#include "platform/JpegEncoder.h"
#include "platform/PictureLoader.h"

namespace qv {
namespace {

using fixtures::FrameLayout;
using fixtures::GifLayout;
using fixtures::WriteGif;

// 1 x 1, 24 bits: one orange pixel.
const std::vector<uint8_t> kOrangeBmp = {
    'B', 'M',               // signature
    58, 0, 0, 0,            // file size
    0, 0, 0, 0,             // reserved
    54, 0, 0, 0,            // pixel data offset
    40, 0, 0, 0,            // info header size
    1, 0, 0, 0,             // width
    1, 0, 0, 0,             // height
    1, 0, 24, 0,            // planes, bits a pixel
    0, 0, 0, 0,             // compression: none
    4, 0, 0, 0,             // image size
    0, 0, 0, 0, 0, 0, 0, 0, // resolution
    0, 0, 0, 0, 0, 0, 0, 0, // colours used, important
    0x00, 0x80, 0xFF, 0,    // blue, green, red, pad
};

// Screen 4 x 3, one 2 x 2 frame at (1, 1) whose index 1 is transparent.
GifLayout PatchGif() {
  GifLayout s;
  s.width = 4, s.height = 3;
  s.global = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 1, 1}};
  FrameLayout f;
  // Indexes 0 1 / 2 3 land on screen pixels (1,1), (2,1), (1,2) and (2,2).
  f.left = 1, f.top = 1, f.width = 2, f.height = 2, f.indexes = {0, 1, 2, 3};
  f.control = true, f.transparent = 1;
  s.frames = {f};
  return s;
}

TEST(PictureLoader, PicksTheDecoderByContent) {
  // JPEG is lossy, so only the size is checked for this decode.
  const Surface32 grey(5, 4, 0xFF808080);
  const Picture jpeg = PictureLoader::Decode(JpegEncoder::Encode(grey));
  EXPECT_EQ(jpeg.Image.Width(), 5);
  EXPECT_EQ(jpeg.Image.Height(), 4);

  fixtures::PngLayout png = fixtures::PngOf(1, 1, PNG_COLOR_TYPE_RGBA, 8, {{1, 2, 3, 4}});
  const Picture p = PictureLoader::Decode(fixtures::WritePng(png));
  // Pixels read as 0xAARRGGBB: RGBA bytes 1 2 3 4 give 0x04010203, and the alpha plane holds the
  // 4.
  EXPECT_EQ(p.Image.Pixel(0, 0), 0x04010203u);
  EXPECT_EQ(p.Alpha, std::vector<uint8_t>{4});

  const Picture b = PictureLoader::Decode(kOrangeBmp);
  // The bitmap stores blue 00, green 80, red FF, so the pixel is opaque 0xFFFF8000, and a 24-bit
  // bitmap gets no alpha plane.
  EXPECT_EQ(b.Image.Pixel(0, 0), 0xFFFF8000u);
  EXPECT_FALSE(b.HasAlpha());
}

TEST(PictureLoader, GifGivesItsFirstFrameOnTheScreen) {
  GifLayout s = PatchGif();
  FrameLayout second;  // must not show
  second.width = 4, second.height = 3, second.indexes.assign(12, 2);
  s.frames.push_back(second);
  const Picture pic = PictureLoader::Decode(WriteGif(s));
  ASSERT_EQ(pic.Image.Width(), 4);
  ASSERT_EQ(pic.Image.Height(), 3);
  // Screen pixels outside the frame stay 0, fully transparent; index 0 (10,20,30) gives
  // 0xFF0A141E, index 2 gives 0xFF46505A, index 3 gives 0xFF010101.
  const std::vector<uint32_t> expected = {
      0, 0,          0,          0,  //
      0, 0xFF0A141E, 0,          0,  // index 1 is transparent
      0, 0xFF46505A, 0xFF010101, 0,
  };
  EXPECT_EQ(std::vector<uint32_t>(pic.Image.Bits(), pic.Image.Bits() + 12), expected);
  std::vector<uint8_t> alpha;
  // The alpha plane must equal each expected pixel's top byte: 0 except 255 at the three opaque
  // pixels.
  for (uint32_t p : expected) alpha.push_back(uint8_t(p >> 24));
  EXPECT_EQ(pic.Alpha, alpha);
}

TEST(PictureLoader, GifFrameCoveringTheScreenIsOpaqueAndClipped) {
  GifLayout s = PatchGif();
  // 5 x 4 from (0, 0): reaches past the 4 x 3 screen; no transparency.
  s.frames[0].left = 0, s.frames[0].top = 0, s.frames[0].width = 5, s.frames[0].height = 4;
  s.frames[0].control = false;
  // 20 = 5 * 4 indexes, and pixel (x, y) takes index (y * 5 + x) % 4; the test expects column 4
  // and row 3 to be clipped off.
  s.frames[0].indexes.resize(20);
  for (int i = 0; i < 20; ++i) s.frames[0].indexes[i] = uint8_t(i % 4);
  const Picture pic = PictureLoader::Decode(WriteGif(s));
  // Every screen pixel is covered and none is transparent, so no alpha plane is expected.
  EXPECT_FALSE(pic.HasAlpha());
  EXPECT_EQ(pic.Image.Pixel(0, 0), 0xFF0A141Eu);  // index 0
  EXPECT_EQ(pic.Image.Pixel(3, 2), 0xFF28323Cu);  // index (2 * 5 + 3) % 4 = 1
  EXPECT_EQ(pic.Image.Pixel(2, 1), 0xFF010101u);  // index (1 * 5 + 2) % 4 = 3
}

TEST(PictureLoader, UnknownContentAndFileErrors) {
  const uint8_t text[] = {'h', 'e', 'l', 'l', 'o'};
  try {
    PictureLoader::Decode(text);
    ADD_FAILURE() << "no error";
  } catch (const PictureError& e) {
    EXPECT_STREQ(e.what(), "Picture: unknown picture format");
  }
  // Empty input must throw as well.
  EXPECT_THROW(PictureLoader::Decode({}), PictureError);

  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "qv-loader-test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "orange.bmp";
  // The same bytes as the Decode case go to a temporary file, so LoadFile is checked against a
  // known result.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kOrangeBmp.data()),
                                              std::streamsize(kOrangeBmp.size()));
  EXPECT_EQ(PictureLoader::LoadFile(file.string()).Image.Pixel(0, 0), 0xFFFF8000u);
  EXPECT_THROW(PictureLoader::LoadFile((dir / "missing.png").string()), PictureError);
  // A folder path is expected to fail just like a missing file.
  EXPECT_THROW(PictureLoader::LoadFile(dir.string()), PictureError);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv
