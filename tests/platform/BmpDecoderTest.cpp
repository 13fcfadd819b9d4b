#include <gtest/gtest.h>

#include "PictureFixtures.h"
#include "platform/BmpDecoder.h"

namespace qv {
namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::MakeBmp;

// 2 x 2, 24 bits, bottom-up: top row red, white; bottom row blue, green.
const Bytes kBmp24 = {
    'B', 'M',            // signature
    70, 0, 0, 0,         // file size
    0, 0, 0, 0,          // reserved
    54, 0, 0, 0,         // pixel data offset
    40, 0, 0, 0,         // info header size
    2, 0, 0, 0,          // width
    2, 0, 0, 0,          // height (positive: bottom row first)
    1, 0,                // planes
    24, 0,               // bits a pixel
    0, 0, 0, 0,          // compression: none
    16, 0, 0, 0,         // image size
    0, 0, 0, 0,          // horizontal resolution
    0, 0, 0, 0,          // vertical resolution
    0, 0, 0, 0,          // colours used
    0, 0, 0, 0,          // important colours
    0xFF, 0, 0, 0, 0xFF, 0, 0, 0,           // bottom row: blue, green (B G R), pad
    0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0,     // top row: red, white, pad
};

// 3 x 2, 8 bits with a palette of 2 colours, top-down.
const Bytes kBmp8TopDown = {
    'B', 'M',               // signature
    70, 0, 0, 0,            // file size
    0, 0, 0, 0,             // reserved
    62, 0, 0, 0,            // pixel data offset: 14 + 40 + 2 x 4
    40, 0, 0, 0,            // info header size
    3, 0, 0, 0,             // width
    0xFE, 0xFF, 0xFF, 0xFF, // height -2: top row first
    1, 0,                   // planes
    8, 0,                   // bits a pixel
    0, 0, 0, 0,             // compression: none
    0, 0, 0, 0,             // image size (may be 0 when uncompressed)
    0, 0, 0, 0, 0, 0, 0, 0, // resolution
    2, 0, 0, 0,             // colours used
    0, 0, 0, 0,             // important colours
    0x30, 0x20, 0x10, 0,    // colour 0: 0x102030 (B G R x)
    0xCC, 0xBB, 0xAA, 0,    // colour 1: 0xAABBCC
    0, 1, 1, 0,             // top row: 0 1 1, pad
    1, 0, 0, 0,             // bottom row: 1 0 0, pad
};

// 4 x 3, RLE8, bottom-up, palette of 3 colours.
const Bytes kBmpRle8 = {
    'B', 'M',               // signature
    90, 0, 0, 0,            // file size
    0, 0, 0, 0,             // reserved
    66, 0, 0, 0,            // pixel data offset: 14 + 40 + 3 x 4
    40, 0, 0, 0,            // info header size
    4, 0, 0, 0,             // width
    3, 0, 0, 0,             // height: bottom row first
    1, 0,                   // planes
    8, 0,                   // bits a pixel
    1, 0, 0, 0,             // compression: RLE8
    24, 0, 0, 0,            // image size: bytes of RLE data
    0, 0, 0, 0, 0, 0, 0, 0, // resolution
    3, 0, 0, 0,             // colours used
    0, 0, 0, 0,             // important colours
    0, 0, 0xFF, 0,          // colour 0: red
    0, 0xFF, 0, 0,          // colour 1: green
    0xFF, 0, 0, 0,          // colour 2: blue
    4, 1,                   // bottom row: run of 4 x colour 1
    0, 0,                   // end of line
    0, 3, 2, 0, 2, 0,       // middle row: absolute run 2 0 2, padded to 16 bits
    0, 2, 0, 1,             // delta: 0 right, 1 up (the rest of the row stays black)
    1, 0,                   // top row from x 3: run of 1 x colour 0
    0, 2, 1, 1,             // delta: 1 right, 1 up, off the picture
    0, 0,                   // end of line (ignored past the top)
    0, 1,                   // end of bitmap
};

std::vector<uint32_t> Pixels(const Picture& p) {
  return std::vector<uint32_t>(p.Image.Bits(), p.Image.Bits() + p.Image.Width() * p.Image.Height());
}

TEST(BmpDecoder, SmallFixtures) {
  struct Case {
    const char* name;
    const Bytes* file;
    int width, height;
    std::vector<uint32_t> pixels;  // top-down
  };
  const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, K = 0xFF000000, W = 0xFFFFFFFF;
  const uint32_t c0 = 0xFF102030, c1 = 0xFFAABBCC;
  const Case cases[] = {
      {"24-bit bottom-up", &kBmp24, 2, 2, {R, W, B, G}},
      {"8-bit palette top-down", &kBmp8TopDown, 3, 2, {c0, c1, c1, c1, c0, c0}},
      // The delta after the middle row's run leaves its last pixel black and
      // moves to x 3 of the top row; the second delta leaves the picture.
      {"RLE8", &kBmpRle8, 4, 3, {K, K, K, R, B, R, B, K, G, G, G, G}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture pic = BmpDecoder::Decode(*c.file);
    ASSERT_EQ(pic.Image.Width(), c.width);
    ASSERT_EQ(pic.Image.Height(), c.height);
    EXPECT_EQ(Pixels(pic), c.pixels);
    EXPECT_FALSE(pic.HasAlpha());
  }
}

TEST(BmpDecoder, DepthsAndHeaders) {
  struct Case {
    const char* name;
    Bytes file;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> alpha;
  };
  const Case cases[] = {
      {"1-bit", MakeBmp(40, 3, 1, 1, 0, {}, {0x000000, 0xFFFFFF}, {0b10100000, 0, 0, 0}),
       {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, {}},
      {"4-bit core header", MakeBmp(12, 3, 1, 4, 0, {}, {1, 2, 3, 4, 5}, {0x40, 0x20, 0, 0}),
       {0xFF000005, 0xFF000001, 0xFF000003}, {}},
      {"16-bit 555", MakeBmp(40, 2, 1, 16, 0, {}, {}, {0x00, 0x7C, 0x1F, 0x00}),
       {0xFFFF0000, 0xFF0000FF}, {}},
      {"16-bit 565 bit fields", MakeBmp(40, 2, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, {0xE0, 0x07, 0x10, 0x84}),
       // 0x8410: red 16/31 and blue 16/31 scale to 0x84, green 32/63 to 0x82.
       {0xFF00FF00, 0xFF848284}, {}},
      {"32-bit, fourth bytes zero", MakeBmp(40, 1, 1, 32, 0, {}, {}, {1, 2, 3, 0}), {0xFF030201}, {}},
      {"32-bit with alpha bytes", MakeBmp(40, 2, 1, 32, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 0x80}),
       {0x00030201, 0x80060504}, {0, 0x80}},
      {"32-bit V5 with alpha mask",
       MakeBmp(124, 1, 1, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, {9, 8, 7, 0x40}), {0x40070809},
       {0x40}},
      {"RLE4", MakeBmp(40, 5, 1, 4, 2, {}, {0x11, 0x22}, {3, 0x10, 0, 3, 0x10, 0x00, 0, 1}),
       {0xFF000022, 0xFF000011, 0xFF000022, 0xFF000022, 0xFF000011}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture pic = BmpDecoder::Decode(c.file);
    EXPECT_EQ(Pixels(pic), c.pixels);
    EXPECT_EQ(pic.Alpha, c.alpha);
  }
}

TEST(BmpDecoder, EveryTruncationFails) {
  for (const Bytes* file : {&kBmp24, &kBmp8TopDown, &kBmpRle8}) {
    ASSERT_NO_THROW(BmpDecoder::Decode(*file));
    for (size_t n = 0; n < file->size(); ++n)
      EXPECT_THROW(BmpDecoder::Decode(std::span(file->data(), n)), PictureError) << "length " << n;
  }
}

TEST(BmpDecoder, MalformedFilesFailWithABmpMessage) {
  auto withSize = [](Bytes b, int32_t w, int32_t h) {
    for (int i = 0; i < 4; ++i) b[18 + i] = uint8_t(uint32_t(w) >> (8 * i)), b[22 + i] = uint8_t(uint32_t(h) >> (8 * i));
    return b;
  };
  auto withByte = [](Bytes b, size_t at, uint8_t v) {
    b[at] = v;
    return b;
  };
  struct Case {
    const char* name;
    Bytes file;
    const char* expected;
  };
  const Case cases[] = {
      {"side over the cap", withSize(kBmp24, 16385, 1), "BMP: picture side too large"},
      {"too many pixels", withSize(kBmp24, 10000, 10000), "BMP: picture has too many pixels"},
      {"top-down too many pixels", withSize(kBmp24, 10000, -10000), "BMP: picture has too many pixels"},
      {"large within caps, tiny file", withSize(kBmp24, 8000, 8000), "BMP: file ends inside the pixel data"},
      {"large RLE, tiny file", withSize(kBmpRle8, 8000, 8000), "BMP: RLE data too short"},
      {"zero width", withSize(kBmp24, 0, 2), "BMP: empty or negative picture size"},
      {"bad signature", withByte(kBmp24, 1, 'A'), "BMP: no BM signature"},
      {"index beyond palette", withByte(kBmp8TopDown, 63, 2), "BMP: palette index 2 beyond a palette of 2"},
      {"RLE index beyond palette", withByte(kBmpRle8, 67, 3), "BMP: palette index 3 beyond a palette of 3"},
      {"unknown header size", withByte(kBmp24, 14, 41), "BMP: unsupported info header size 41"},
      {"unsupported compression", withByte(kBmp24, 30, 4), "BMP: unsupported compression 4"},
      {"RLE8 on 24 bits", withByte(kBmp24, 30, 1), "BMP: RLE with bit depth 24"},
      {"bit depth 7", withByte(kBmp24, 28, 7), "BMP: unsupported bit depth 7"},
      {"data offset past the end", withByte(kBmp24, 11, 1), "BMP: pixel data offset outside the file"},
      {"broken colour mask", MakeBmp(40, 1, 1, 16, 3, {0xF00F, 0x0F0, 0}, {}, {0, 0, 0, 0}),
       "BMP: colour mask is not contiguous"},
  };
  for (const Case& c : cases) {
    try {
      BmpDecoder::Decode(c.file);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PictureError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace qv
