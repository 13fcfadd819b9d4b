#include <gtest/gtest.h>

#include "PictureFixtures.h"
#include "platform/GifDecoder.h"
#include "platform/PictureLoader.h"

namespace qv {
namespace {

using fixtures::FrameLayout;
using fixtures::GifLayout;
using fixtures::WriteGif;

std::vector<uint8_t> Ramp(int n, int modulo) {
  std::vector<uint8_t> v(n);
  for (int i = 0; i < n; ++i) v[i] = uint8_t(i * 7 % modulo);
  return v;
}

// Screen 6 x 11, four global colours, loops 3 times. Frame 1: the whole
// screen, interlaced, 20 cs, disposal 1, index 2 transparent. Frame 2: a
// 3 x 2 patch at (2, 4) with its own two colours, 7 cs, restore to
// background (2), no transparency.
GifLayout Animation() {
  GifLayout s;
  s.width = 6, s.height = 11, s.background = 3, s.loop = 3;
  s.global = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  FrameLayout a;
  a.width = 6, a.height = 11, a.interlaced = true, a.indexes = Ramp(66, 4);
  a.control = true, a.delay = 20, a.disposal = 1, a.transparent = 2;
  FrameLayout b;
  b.left = 2, b.top = 4, b.width = 3, b.height = 2, b.indexes = {0, 1, 1, 0, 0, 1};
  b.local = {{9, 8, 7}, {6, 5, 4}};
  b.control = true, b.delay = 7, b.disposal = 2;
  s.frames = {a, b};
  return s;
}

TEST(GifDecoder, FramesControlValuesAndColourTables) {
  const GifImage img = GifDecoder::Decode(WriteGif(Animation()));
  EXPECT_EQ(img.ScreenWidth, 6);
  EXPECT_EQ(img.ScreenHeight, 11);
  EXPECT_EQ(img.BackgroundIndex, 3);
  EXPECT_EQ(img.LoopCount, 3);
  EXPECT_EQ(img.GlobalColors, (std::vector<uint32_t>{0x000000, 0xFF0000, 0x00FF00, 0x0000FF}));
  ASSERT_EQ(img.Frames.size(), 2u);

  const GifFrame& a = img.Frames[0];
  EXPECT_EQ(a.Width, 6);
  EXPECT_EQ(a.Height, 11);
  EXPECT_TRUE(a.LocalColors.empty());
  EXPECT_EQ(a.Indexes, Ramp(66, 4)) << "interlaced rows must come back in picture order";
  EXPECT_EQ(a.DelayCs, 20);
  EXPECT_EQ(a.Disposal, 1);
  EXPECT_EQ(a.TransparentIndex, 2);

  const GifFrame& b = img.Frames[1];
  EXPECT_EQ(b.Left, 2);
  EXPECT_EQ(b.Top, 4);
  EXPECT_EQ(b.Width, 3);
  EXPECT_EQ(b.Height, 2);
  EXPECT_EQ(b.LocalColors, (std::vector<uint32_t>{0x090807, 0x060504}));
  EXPECT_EQ(b.Indexes, (std::vector<uint8_t>{0, 1, 1, 0, 0, 1}));
  EXPECT_EQ(b.DelayCs, 7);
  EXPECT_EQ(b.Disposal, 2);
  EXPECT_EQ(b.TransparentIndex, -1);
}

TEST(GifDecoder, PlainFileHasNoLoopAndNoControlValues) {
  GifLayout s;
  s.width = 4, s.height = 2;
  s.global = {{1, 2, 3}, {4, 5, 6}};
  FrameLayout f;
  // Reaches past the right and bottom edges of the screen: kept as stored.
  f.left = 3, f.top = 1, f.width = 2, f.height = 3, f.indexes = {1, 0, 0, 1, 1, 1};
  s.frames = {f};
  const GifImage img = GifDecoder::Decode(WriteGif(s));
  EXPECT_EQ(img.LoopCount, -1);
  ASSERT_EQ(img.Frames.size(), 1u);
  const GifFrame& g = img.Frames[0];
  EXPECT_EQ(g.DelayCs, 0);
  EXPECT_EQ(g.Disposal, 0);
  EXPECT_EQ(g.TransparentIndex, -1);
  EXPECT_FALSE(g.HasControl);
  EXPECT_EQ(g.StoredTransparentIndex, -1);
  EXPECT_EQ(g.Left + g.Width, 5);
  EXPECT_EQ(g.Top + g.Height, 4);
  EXPECT_EQ(g.Indexes, f.indexes);
}

// Whether a frame had a graphic control extension, and the extension's index
// byte whatever its transparency flag says; nothing carries over to a later
// frame without an extension.
TEST(GifDecoder, ControlExtensionPresenceAndStoredIndex) {
  GifLayout s;
  s.width = 2, s.height = 1;
  s.global = {{0, 0, 0}, {255, 255, 255}, {9, 9, 9}, {7, 7, 7}};
  FrameLayout set;  // flag set, index 2
  set.indexes = {1}, set.control = true, set.disposal = 1, set.transparent = 2;
  FrameLayout clear;  // flag clear, index byte 3
  clear.indexes = {0}, clear.control = true, clear.disposal = 2, clear.storedIndex = 3;
  FrameLayout none;  // no extension at all
  none.indexes = {3};
  s.frames = {set, clear, none};
  const GifImage img = GifDecoder::Decode(WriteGif(s));
  ASSERT_EQ(img.Frames.size(), 3u);
  struct Expect {
    bool hasControl;
    int stored, transparent, disposal;
  };
  const Expect expected[] = {{true, 2, 2, 1}, {true, 3, -1, 2}, {false, -1, -1, 0}};
  for (size_t i = 0; i < 3; ++i) {
    const GifFrame& f = img.Frames[i];
    EXPECT_EQ(f.HasControl, expected[i].hasControl) << "frame " << i;
    EXPECT_EQ(f.StoredTransparentIndex, expected[i].stored) << "frame " << i;
    EXPECT_EQ(f.TransparentIndex, expected[i].transparent) << "frame " << i;
    EXPECT_EQ(f.Disposal, expected[i].disposal) << "frame " << i;
  }
}

TEST(GifDecoder, LoopForeverAndEmptyScreenTakesFrameExtent) {
  GifLayout s = Animation();
  s.loop = 0;
  s.width = 0, s.height = 0;
  const GifImage img = GifDecoder::Decode(WriteGif(s));
  EXPECT_EQ(img.LoopCount, 0);
  EXPECT_EQ(img.ScreenWidth, 6);
  EXPECT_EQ(img.ScreenHeight, 11);
}

// Two 2 x 1 frames, written out byte by byte.
const std::vector<uint8_t> kTwoFrames = {
    'G', 'I', 'F', '8', '9', 'a',
    2, 0, 1, 0,               // screen 2 x 1
    0x80, 0, 0,               // global table of 2 colours, background 0, no aspect
    0, 0, 0, 255, 255, 255,   // black, white
    // frame 1 ends at byte 42
    0x21, 0xF9, 4, 0x04, 10, 0, 0, 0,  // control: keep, 10 cs, no transparency
    0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0,   // at (0, 0), 2 x 1, no local table
    2, 2, 0x44, 0x0A, 0,               // LZW, 2-bit codes: clear 0 1 end
    // frame 2 control extension ends at byte 50, the frame at byte 65
    0x21, 0xF9, 4, 0x04, 20, 0, 0, 0,
    0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0,
    2, 2, 0x4C, 0x0A, 0,               // clear 1 1 end
    0x3B};                             // trailer

// The end of the data right after a complete frame ends the file, both for
// the animation and for the still picture of its first frame; anywhere else
// it is an error.
TEST(GifDecoder, DataEndingAfterACompleteFrameEndsTheFile) {
  ASSERT_EQ(kTwoFrames.size(), 66u);
  struct Case {
    const char* name;
    size_t length;
    size_t frames;         // 0: an error is expected
    const char* expected;  // the error
  };
  const Case cases[] = {
      {"whole file", 66, 2, ""},
      {"trailer missing", 65, 2, ""},
      {"ends after frame 1", 42, 1, ""},
      {"ends after frame 2's control extension", 50, 0, "GIF: file ends after frame 1"},
      {"frame 2's block terminator missing", 64, 0, "GIF: file ends inside frame 2"},
      {"frame 2's codes cut", 63, 0, "GIF: file ends inside frame 2"},
      {"ends after the colour table", 19, 0, "GIF: file ends before the first frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::span<const uint8_t> data(kTwoFrames.data(), c.length);
    if (c.frames == 0) {
      for (auto decode : {+[](std::span<const uint8_t> d) { GifDecoder::Decode(d); },
                          +[](std::span<const uint8_t> d) { PictureLoader::Decode(d); }}) {
        try {
          decode(data);
          ADD_FAILURE() << "no error";
        } catch (const PictureError& e) {
          EXPECT_STREQ(e.what(), c.expected);
        }
      }
      continue;
    }
    const GifImage img = GifDecoder::Decode(data);
    ASSERT_EQ(img.Frames.size(), c.frames);
    EXPECT_EQ(img.Frames.back().Indexes, (c.frames == 1 ? std::vector<uint8_t>{0, 1} : std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(img.Frames.back().DelayCs, c.frames == 1 ? 10 : 20);
    const Picture still = PictureLoader::Decode(data);
    ASSERT_EQ(still.Image.Width(), 2);
    EXPECT_EQ(still.Image.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(still.Image.Pixel(1, 0), 0xFFFFFFFFu);
  }
}

// Cutting a written animation anywhere fails with a GIF message, except at
// the end of frame 1 and just before the trailer.
TEST(GifDecoder, TruncationFailsUnlessAFrameIsComplete) {
  const std::vector<uint8_t> good = WriteGif(Animation());
  ASSERT_NO_THROW(GifDecoder::Decode(good));
  bool sawFrame2 = false;
  std::vector<size_t> loaded;
  for (size_t n = 0; n < good.size(); ++n) {
    try {
      loaded.push_back(GifDecoder::Decode(std::span(good.data(), n)).Frames.size());
    } catch (const PictureError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("GIF: ", 0), 0u) << what;
      sawFrame2 |= what == "GIF: file ends inside frame 2";
    }
  }
  EXPECT_TRUE(sawFrame2);
  EXPECT_EQ(loaded, (std::vector<size_t>{1, 2}));
}

TEST(GifDecoder, MalformedFilesFailBeforeAllocating) {
  const std::vector<uint8_t> good = WriteGif(Animation());
  // Byte offsets: signature 0..5, screen width 6..7 and height 8..9; the
  // global table (4 x 3 bytes) ends at 25; the loop extension takes 19
  // bytes, the control extension 8, so frame 1's descriptor starts at 52
  // (0x2C, left, top, width at 57, height at 59).
  ASSERT_EQ(good[52], 0x2C);
  auto put16 = [](std::vector<uint8_t>& v, size_t at, int value) {
    v[at] = uint8_t(value), v[at + 1] = uint8_t(value >> 8);
  };
  struct Case {
    const char* name;
    size_t at;  // where a 16-bit value goes; 0: patch the signature
    int value;
    const char* expected;
  };
  const Case cases[] = {
      {"screen side over the cap", 6, 16385, "GIF: picture side too large"},
      {"screen too big for the file", 6, 8000, "GIF: file too short for a 8000 x 8000 screen"},
      {"frame side over the cap", 57, 16385, "GIF: frame 1: picture side too large"},
      {"frame of too many pixels", 57, 10000, "GIF: frame 1: picture has too many pixels"},
      {"frame too big for the bytes left", 57, 8000, "GIF: file too short for frame 1"},
      {"empty frame", 59, 0, "GIF: frame 1: empty"},
      {"bad signature", 0, 0, "GIF: not a GIF file"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.at == 0) bad[3] = '7';
    else put16(bad, c.at, c.value);
    if (c.at == 6 || c.at == 57) put16(bad, c.at + 2, c.value);  // square screens and frames
    try {
      GifDecoder::Decode(bad);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PictureError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << c.name << ": " << e.what();
    }
  }
}

TEST(GifDecoder, FrameCountIsCapped) {
  GifLayout s;
  s.global = {{0, 0, 0}, {1, 1, 1}};
  FrameLayout f;
  f.indexes = {1};
  s.frames.assign(GifDecoder::kMaxFrames + 1, f);
  try {
    GifDecoder::Decode(WriteGif(s));
    ADD_FAILURE() << "no error";
  } catch (const PictureError& e) {
    EXPECT_STREQ(e.what(), "GIF: more than 4096 frames");
  }
  s.frames.resize(GifDecoder::kMaxFrames);
  EXPECT_EQ(GifDecoder::Decode(WriteGif(s)).Frames.size(), GifDecoder::kMaxFrames);
}

}  // namespace
}  // namespace qv
