#include <gtest/gtest.h>

#include <cstdlib>

#include "PictureFixtures.h"
#include "platform/JpegDecoder.h"
#include "platform/JpegEncoder.h"

namespace qv {
namespace {

using fixtures::WriteWithLibjpeg;

// A smooth test card: red rises left to right, green top to bottom. The
// alpha byte is 0 on purpose: the encoder must ignore it.
Surface32 Gradient(int w, int h) {
  Surface32 s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.SetPixel(x, y, uint32_t(x * 255 / (w - 1)) << 16 | uint32_t(y * 255 / (h - 1)) << 8 | 0x60);
  return s;
}

int Channel(uint32_t p, int shift) { return int(p >> shift & 0xFF); }

// Position of the start-of-frame marker's height field (FFC0 or FFC2).
size_t FrameHeaderSizeField(const std::vector<uint8_t>& jpeg) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i + 5;
  ADD_FAILURE() << "no frame header";
  return 0;
}

void SetDeclaredSize(std::vector<uint8_t>& jpeg, int w, int h) {
  const size_t at = FrameHeaderSizeField(jpeg);
  jpeg[at] = uint8_t(h >> 8), jpeg[at + 1] = uint8_t(h);
  jpeg[at + 2] = uint8_t(w >> 8), jpeg[at + 3] = uint8_t(w);
}

TEST(JpegCodec, RoundTripStaysCloseAndOpaque) {
  const Surface32 src = Gradient(37, 29);  // not a multiple of the block size
  for (int quality : {75, 95}) {
    const Picture pic = JpegDecoder::Decode(JpegEncoder::Encode(src, quality));
    ASSERT_EQ(pic.Image.Width(), 37);
    ASSERT_EQ(pic.Image.Height(), 29);
    EXPECT_FALSE(pic.HasAlpha());
    int worst = 0;
    long total = 0;
    for (int y = 0; y < 29; ++y)
      for (int x = 0; x < 37; ++x) {
        const uint32_t a = src.Pixel(x, y), b = pic.Image.Pixel(x, y);
        ASSERT_EQ(b >> 24, 0xFFu) << x << "," << y;
        for (int shift : {0, 8, 16}) {
          const int d = std::abs(Channel(a, shift) - Channel(b, shift));
          worst = std::max(worst, d);
          total += d;
        }
      }
    EXPECT_LE(worst, quality == 95 ? 12 : 24) << "quality " << quality;
    EXPECT_LT(double(total) / (37 * 29 * 3), quality == 95 ? 2.0 : 4.0) << "quality " << quality;
  }
}

TEST(JpegCodec, QualityTradesSizeForFidelity) {
  const Surface32 src = Gradient(64, 64);
  EXPECT_LT(JpegEncoder::Encode(src, 10).size(), JpegEncoder::Encode(src, 100).size());
  // Out-of-range qualities are clamped rather than rejected.
  EXPECT_EQ(JpegEncoder::Encode(src, -5), JpegEncoder::Encode(src, 1));
  EXPECT_EQ(JpegEncoder::Encode(src, 400), JpegEncoder::Encode(src, 100));
}

TEST(JpegCodec, EncodingAnEmptySurfaceFails) {
  EXPECT_THROW(JpegEncoder::Encode(Surface32()), PictureError);
}

TEST(JpegCodec, GreyAndProgressiveStreamsDecode) {
  const int w = 20, h = 12;
  std::vector<uint8_t> grey(w * h), rgb(w * h * 3);
  for (int i = 0; i < w * h; ++i) {
    grey[i] = uint8_t(i % w * 12);
    rgb[i * 3] = 200, rgb[i * 3 + 1] = uint8_t(i / w * 20), rgb[i * 3 + 2] = 40;
  }
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const Picture g = JpegDecoder::Decode(WriteWithLibjpeg(w, h, 1, JCS_GRAYSCALE, grey, progressive));
    ASSERT_EQ(g.Image.Width(), w);
    ASSERT_EQ(g.Image.Height(), h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t p = g.Image.Pixel(x, y);
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_EQ(Channel(p, 16), Channel(p, 8));  // grey stays grey
        EXPECT_EQ(Channel(p, 8), Channel(p, 0));
        EXPECT_NEAR(Channel(p, 0), grey[y * w + x], 6);
      }
    const Picture c = JpegDecoder::Decode(WriteWithLibjpeg(w, h, 3, JCS_RGB, rgb, progressive));
    const uint32_t p = c.Image.Pixel(5, 7);
    EXPECT_NEAR(Channel(p, 16), 200, 8);
    EXPECT_NEAR(Channel(p, 8), 140, 8);
    EXPECT_NEAR(Channel(p, 0), 40, 8);
  }
}

// Arithmetic coding spends far less than a bit on a block of one colour, so
// a large calm picture can be a stream of a few hundred bytes. Cut short, it
// still fails.
TEST(JpegCodec, ArithmeticCodedStreamsDecode) {
  const int w = 1024, h = 768;
  const std::vector<uint8_t> rgb(size_t(w) * h * 3, 90);
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "sequential");
    const std::vector<uint8_t> jpeg = WriteWithLibjpeg(w, h, 3, JCS_RGB, rgb, progressive, true);
    ASSERT_LT(jpeg.size() * 8, size_t(w / 16) * (h / 16)) << "fewer bits than blocks";
    const Picture pic = JpegDecoder::Decode(jpeg);
    ASSERT_EQ(pic.Image.Width(), w);
    ASSERT_EQ(pic.Image.Height(), h);
    EXPECT_NEAR(Channel(pic.Image.Pixel(w - 1, h - 1), 8), 90, 2);
    EXPECT_EQ(pic.Image.Pixel(0, 0) >> 24, 0xFFu);
    for (size_t n : {jpeg.size() / 2, jpeg.size() - 3})
      EXPECT_THROW(JpegDecoder::Decode(std::span(jpeg.data(), n)), PictureError) << n;
  }
}

TEST(JpegCodec, AdobeCmykIsConvertedFromInvertedInks) {
  // libjpeg marks CMYK streams with an Adobe marker; such files store the
  // inks inverted: 255 means no ink. Left half red (no cyan, full magenta and
  // yellow, no black), right half white.
  const int w = 16, h = 8;
  std::vector<uint8_t> cmyk(w * h * 4);
  for (int i = 0; i < w * h; ++i) {
    const bool red = i % w < 8;
    cmyk[i * 4 + 0] = 255;
    cmyk[i * 4 + 1] = red ? 0 : 255;
    cmyk[i * 4 + 2] = red ? 0 : 255;
    cmyk[i * 4 + 3] = 255;
  }
  const Picture pic = JpegDecoder::Decode(WriteWithLibjpeg(w, h, 4, JCS_CMYK, cmyk, false));
  const uint32_t red = pic.Image.Pixel(2, 3), white = pic.Image.Pixel(13, 3);
  EXPECT_GE(Channel(red, 16), 245);
  EXPECT_LE(Channel(red, 8), 10);
  EXPECT_LE(Channel(red, 0), 10);
  EXPECT_GE(Channel(white, 8), 245);
  EXPECT_EQ(red >> 24, 0xFFu);
}

TEST(JpegCodec, EveryTruncationFails) {
  const std::vector<uint8_t> good = JpegEncoder::Encode(Gradient(16, 16), 80);
  ASSERT_NO_THROW(JpegDecoder::Decode(good));
  for (size_t n = 0; n < good.size(); ++n) {
    std::span<const uint8_t> cut(good.data(), n);
    EXPECT_THROW(JpegDecoder::Decode(cut), PictureError) << "length " << n;
  }
}

TEST(JpegCodec, MalformedStreamsFailWithAJpegMessage) {
  const std::vector<uint8_t> good = JpegEncoder::Encode(Gradient(16, 16), 80);
  struct Case {
    const char* name;
    int width, height;  // declared in the frame header; 0: keep
    size_t corruptAt;   // byte set to 0x00; 0: none
    const char* expected;
  };
  const Case cases[] = {
      {"side over the cap", 16385, 1, 0, "JPEG: picture side too large"},
      {"too many pixels", 10000, 10000, 0, "JPEG: picture has too many pixels"},
      {"large but within caps, tiny stream", 8000, 8000, 0, "JPEG: stream too short"},
      {"zero width", 0, 16, 0, "JPEG: "},
      {"broken start marker", 0, 0, 1, "JPEG: no start-of-image marker"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.width || c.height) SetDeclaredSize(bad, c.width, c.height);
    if (c.corruptAt) bad[c.corruptAt] = 0;
    try {
      JpegDecoder::Decode(bad);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PictureError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << c.name << ": " << e.what();
    }
  }
  const uint8_t notJpeg[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  EXPECT_THROW(JpegDecoder::Decode(notJpeg), PictureError);
}

}  // namespace
}  // namespace qv
