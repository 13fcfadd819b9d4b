#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>
#include <png.h>
#include <zlib.h>

#include "PictureFixtures.h"
#include "platform/PngDecoder.h"

namespace qv {
namespace {

using fixtures::PngLayout;
using fixtures::PngOf;
using fixtures::WritePng;

// Rewrites the size in IHDR (bytes 16..23) and its CRC, so that only the
// size is wrong.
void SetDeclaredSize(std::vector<uint8_t>& png, uint32_t w, uint32_t h) {
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = uint8_t(v >> (24 - 8 * i));
  };
  put(16, w);
  put(20, h);
  put(29, uint32_t(crc32(0, &png[12], 17)));  // chunk type + 13 data bytes
}

// 3 x 2 RGBA: opaque red, half green, clear blue / white at 1, 64, 255.
PngLayout RgbaPng() {
  return PngOf(3, 2, PNG_COLOR_TYPE_RGBA, 8,
              {{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0},
               {255, 255, 255, 1, 255, 255, 255, 64, 255, 255, 255, 255}});
}

// 4 x 1, 2-bit palette of three colours, the first fully clear and the second
// half clear (tRNS shorter than the palette: the rest is opaque).
PngLayout PalettePng() {
  PngLayout s = PngOf(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0b00011000}});  // indexes 0 1 2 0
  s.palette = {{10, 20, 30}, {200, 100, 50}, {1, 2, 3}};
  s.paletteAlpha = {0, 128};
  return s;
}

using Bytes = std::vector<uint8_t>;

// One chunk: big-endian length, type, body, CRC over type and body.
void AppendChunk(Bytes& png, const char type[4], const Bytes& body) {
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  const uint32_t n = uint32_t(body.size()), crc = uint32_t(crc32(0, typed.data(), uInt(typed.size())));
  png.insert(png.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  png.insert(png.end(), typed.begin(), typed.end());
  png.insert(png.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
}

// A PNG from its chunk bodies; the scan lines (each with its filter byte)
// are deflated into one IDAT. An empty PLTE is left out.
Bytes HandMadePng(const Bytes& ihdr, const Bytes& plte, const Bytes& trns, const Bytes& scanLines) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendChunk(png, "IHDR", ihdr);
  if (!plte.empty()) AppendChunk(png, "PLTE", plte);
  AppendChunk(png, "tRNS", trns);
  uLongf size = compressBound(uLong(scanLines.size()));
  Bytes idat(size);
  compress(idat.data(), &size, scanLines.data(), uLong(scanLines.size()));
  idat.resize(size);
  AppendChunk(png, "IDAT", idat);
  AppendChunk(png, "IEND", {});
  return png;
}

// A tRNS chunk in a PNG without an alpha channel does not make one: the
// picture has no alpha plane, every pixel has alpha 255, and the colours
// the chunk names stay as stored (the object keys them out if it is told to).
TEST(PngDecoder, TransparencyChunkWithoutAlphaChannelGivesNoAlpha) {
  struct Case {
    const char* name;
    Bytes ihdr, plte, trns, scanLines;
    std::vector<uint32_t> pixels;
  };
  const Case cases[] = {
      {"palette, 2-bit",
       {0, 0, 0, 4,   // width 4
        0, 0, 0, 1,   // height 1
        2, 3,         // depth 2, colour type 3 (palette)
        0, 0, 0},     // deflate, adaptive filters, not interlaced
       {10, 20, 30,   // 0
        200, 100, 50, // 1
        1, 2, 3},     // 2
       {0, 128},      // entry 0 clear, entry 1 half, entry 2 opaque by omission
       {0, 0b00011000},  // filter none; indexes 0 1 2 0
       {0xFF0A141E, 0xFFC86432, 0xFF010203, 0xFF0A141E}},
      {"grey, 8-bit",
       {0, 0, 0, 3, 0, 0, 0, 1,
        8, 0,         // depth 8, colour type 0 (grey)
        0, 0, 0},
       {},
       {0, 90},       // grey 90 is the transparent colour
       {0, 0, 90, 255},
       {0xFF000000, 0xFF5A5A5A, 0xFFFFFFFF}},
      {"grey, 2-bit (expanded to 8)",
       {0, 0, 0, 4, 0, 0, 0, 1,
        2, 0,         // depth 2, grey
        0, 0, 0},
       {},
       {0, 1},        // level 1 (0x55) is the transparent colour
       {0, 0b00011011},  // levels 0 1 2 3
       {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
      {"RGB, 8-bit",
       {0, 0, 0, 2, 0, 0, 0, 1,
        8, 2,         // depth 8, colour type 2 (RGB)
        0, 0, 0},
       {},
       {0, 1, 0, 2, 0, 3},  // colour (1, 2, 3) as three 16-bit samples
       {0, 1, 2, 3, 4, 5, 6},
       {0xFF010203, 0xFF040506}},
      {"RGB, 16-bit",
       {0, 0, 0, 1, 0, 0, 0, 1,
        16, 2,        // depth 16, RGB
        0, 0, 0},
       {},
       {0x12, 0x12, 0x34, 0x34, 0x56, 0x56},  // the one pixel's own colour
       {0, 0x12, 0x12, 0x34, 0x34, 0x56, 0x56},
       {0xFF123456}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture pic = PngDecoder::Decode(HandMadePng(c.ihdr, c.plte, c.trns, c.scanLines));
    ASSERT_EQ(pic.Image.Width() * pic.Image.Height(), int(c.pixels.size()));
    for (size_t i = 0; i < c.pixels.size(); ++i)
      EXPECT_EQ(pic.Image.Bits()[i], c.pixels[i]) << "pixel " << i;
    EXPECT_FALSE(pic.HasAlpha());
  }
}

TEST(PngDecoder, AlphaIsKeptInPixelsAndInItsOwnPlane) {
  const Picture pic = PngDecoder::Decode(WritePng(RgbaPng()));
  ASSERT_EQ(pic.Image.Width(), 3);
  ASSERT_EQ(pic.Image.Height(), 2);
  ASSERT_TRUE(pic.HasAlpha());
  const std::vector<uint8_t> plane = {255, 128, 0, 1, 64, 255};
  EXPECT_EQ(pic.Alpha, plane);
  // Colours stay as stored (not premultiplied).
  EXPECT_EQ(pic.Image.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(pic.Image.Pixel(1, 0), 0x8000FF00u);
  EXPECT_EQ(pic.Image.Pixel(2, 0), 0x000000FFu);
  EXPECT_EQ(pic.Image.Pixel(1, 1), 0x40FFFFFFu);
}

TEST(PngDecoder, GreyDepthsAndAlpha) {
  struct Case {
    const char* name;
    PngLayout layout;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> alpha;  // empty: no alpha plane expected
  };
  const Case cases[] = {
      {"grey 1-bit", PngOf(3, 1, PNG_COLOR_TYPE_GRAY, 1, {{0b10100000}}),
       {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, {}},
      {"grey 16-bit", PngOf(2, 1, PNG_COLOR_TYPE_GRAY, 16, {{0x80, 0x80, 0xFF, 0xFF}}),
       {0xFF808080, 0xFFFFFFFF}, {}},
      {"grey+alpha", PngOf(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{7, 9, 200, 255}}),
       {0x09070707, 0xFFC8C8C8}, {9, 255}},
      {"RGB 16-bit", PngOf(1, 1, PNG_COLOR_TYPE_RGB, 16, {{0x12, 0x12, 0x34, 0x34, 0x56, 0x56}}),
       {0xFF123456}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture pic = PngDecoder::Decode(WritePng(c.layout));
    ASSERT_EQ(pic.Image.Width() * pic.Image.Height(), int(c.pixels.size()));
    for (size_t i = 0; i < c.pixels.size(); ++i)
      EXPECT_EQ(pic.Image.Bits()[i], c.pixels[i]) << "pixel " << i;
    EXPECT_EQ(pic.Alpha, c.alpha);
  }
}

TEST(PngDecoder, InterlacedMatchesPlain) {
  PngLayout plain = PngOf(11, 9, PNG_COLOR_TYPE_RGB, 8, {});
  for (int y = 0; y < 9; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < 11; ++x) row.insert(row.end(), {uint8_t(x * 20), uint8_t(y * 25), uint8_t(x ^ y)});
    plain.rows.push_back(row);
  }
  PngLayout interlaced = plain;
  interlaced.interlaced = true;
  const Picture a = PngDecoder::Decode(WritePng(plain));
  const Picture b = PngDecoder::Decode(WritePng(interlaced));
  EXPECT_FALSE(a.HasAlpha());
  EXPECT_EQ(a.Image.Pixel(10, 8), 0xFFC8C802u);
  EXPECT_TRUE(a.Image == b.Image);
}

TEST(PngDecoder, EveryTruncationFails) {
  for (const PngLayout& layout : {PalettePng(), RgbaPng()}) {
    const std::vector<uint8_t> good = WritePng(layout);
    ASSERT_NO_THROW(PngDecoder::Decode(good));
    for (size_t n = 0; n < good.size(); ++n)
      EXPECT_THROW(PngDecoder::Decode(std::span(good.data(), n)), PictureError) << "length " << n;
  }
}

TEST(PngDecoder, MalformedFilesFailWithAPngMessage) {
  const std::vector<uint8_t> good = WritePng(RgbaPng());
  struct Case {
    const char* name;
    uint32_t width, height;  // 0: keep
    size_t flipAt;           // byte inverted; 0: none
    const char* expected;
  };
  const Case cases[] = {
      {"side over the cap", 16385, 1, 0, "PNG: picture side too large"},
      {"too many pixels", 10000, 10000, 0, "PNG: picture has too many pixels"},
      {"large but within caps, tiny file", 8000, 8000, 0, "PNG: file too short"},
      {"bad signature", 0, 0, 1, "PNG: no PNG signature"},
      {"IHDR checksum", 0, 0, 30, "PNG: IHDR: CRC error"},
      {"compressed data", 0, 0, good.size() - 16, "PNG: "},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.width) SetDeclaredSize(bad, c.width, c.height);
    if (c.flipAt) bad[c.flipAt] ^= 0xFF;
    try {
      PngDecoder::Decode(bad);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PictureError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << c.name << ": " << e.what();
    }
  }
}

// A chunk with its length and CRC.
std::vector<uint8_t> Chunk(const char* type, std::vector<uint8_t> data) {
  std::vector<uint8_t> c(4);
  for (int i = 0; i < 4; ++i) c[i] = uint8_t(data.size() >> (24 - 8 * i));
  c.insert(c.end(), type, type + 4);
  c.insert(c.end(), data.begin(), data.end());
  const uint32_t crc = uint32_t(crc32(0, &c[4], uInt(4 + data.size())));
  for (int i = 0; i < 4; ++i) c.push_back(uint8_t(crc >> (24 - 8 * i)));
  return c;
}

// Text and calibration chunks are skipped unread: a file with them decodes
// as without them, and one whose pCAL claims 2 GB fails on the missing bytes
// (libpng used to allocate the 2 GB first; the fuzz corpus replays that file
// under AddressSanitizer with a 1 GB cap on one allocation).
TEST(PngDecoder, SkipsTextAndCalibrationChunksUnread) {
  const std::vector<uint8_t> good = WritePng(RgbaPng());
  const Picture plain = PngDecoder::Decode(good);
  std::vector<uint8_t> with = good;
  for (const auto& chunk : {Chunk("tEXt", {'T', 'i', 't', 'l', 'e', 0, 'x'}), Chunk("pCAL", {'b', 'a', 'd'})})
    with.insert(with.begin() + 33, chunk.begin(), chunk.end());
  const Picture decoded = PngDecoder::Decode(with);
  ASSERT_EQ(decoded.Image.Width(), plain.Image.Width());
  ASSERT_EQ(decoded.Image.Height(), plain.Image.Height());
  for (int y = 0; y < plain.Image.Height(); ++y)
    for (int x = 0; x < plain.Image.Width(); ++x)
      EXPECT_EQ(decoded.Image.Pixel(x, y), plain.Image.Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(decoded.Alpha, plain.Alpha);

  std::vector<uint8_t> huge(good.begin(), good.begin() + 33);
  const uint8_t claim[] = {0x77, 0x38, 0x00, 0x00, 'p', 'C', 'A', 'L', 'G', 'B', 0};
  huge.insert(huge.end(), std::begin(claim), std::end(claim));
  EXPECT_THROW(PngDecoder::Decode(huge), PictureError);
}

}  // namespace
}  // namespace qv
