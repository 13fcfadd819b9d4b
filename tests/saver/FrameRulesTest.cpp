/*
 * Tests the pure rules behind the saver's frame loop, each driven by a table of cases: when
 * TInputGate lets mouse or key input end a show, how long PacingDelay waits between frames, where
 * FullScreenFrameOffset puts a frame, which corner ClockCornerSetting takes, and how StretchFrame
 * scales a surface. No test shares state with another, and each TInputGate starts fresh, so the
 * order of its calls within a test is the only order that matters.
 */
#include <gtest/gtest.h>

#include "engine/ShowSetup.h"
#include "saver/uFrameRules.h"
#include "saver/uInputGate.h"

namespace qv {
namespace {

TEST(InputGate, FirstFiveMovesAreIgnoredWhateverTheirDistance) {
  TInputGate gate(false);
  // The first five moves are dropped whatever their distance, even jumps of 1000 pixels.
  const int far[][2] = {{0, 0}, {500, 500}, {10, 900}, {1000, 0}, {3, 3}};
  for (const auto& p : far) EXPECT_FALSE(gate.MouseMove(p[0], p[1]));
  EXPECT_EQ(gate.MouseSkip(), 0);
  // The sixth move only sets the reference position.
  EXPECT_FALSE(gate.MouseMove(700, 700));
  EXPECT_TRUE(gate.MouseMove(703, 700));
}

TEST(InputGate, DriftOfTwoPixelsPerEventNeverCloses) {
  struct Step {
    int Dx, Dy;
    bool Closes;
  };
  // A step closes the gate when either axis moves 3 or more; {2, 2} is about 2.8 pixels away yet
  // stays open, while {2, -3} closes, so the test is per axis rather than by straight-line
  // distance.
  const Step steps[] = {{1, 0, false}, {2, 2, false}, {-2, 1, false}, {0, -2, false},
                        {3, 0, true},  {0, 3, true},  {-3, 0, true},  {0, -3, true},
                        {-2, -2, false}, {2, -3, true}};
  for (const Step& s : steps) {
    TInputGate gate(false);
    // Uses up the skipped moves, so the move that follows sets the reference point that the step
    // is measured from.
    for (int i = 0; i < TInputGate::kSkippedMoves; ++i) gate.MouseMove(0, 0);
    EXPECT_FALSE(gate.MouseMove(100, 100));
    EXPECT_EQ(gate.MouseMove(100 + s.Dx, 100 + s.Dy), s.Closes) << s.Dx << "," << s.Dy;
  }
  // A slow walk of 2 pixels an event over a long way stays open.
  TInputGate gate(false);
  // x advances 2 each event and y runs 0, 1, 2, 0, so the jump from 2 back to 0 is also 2; no
  // single step reaches 3, although x travels 398 pixels in all.
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(gate.MouseMove(2 * i, i % 3));
}

// A windowed gate returns false for a click, a key and twenty large moves, while a full-screen
// gate closes on the first click or key.
TEST(InputGate, WindowedRunsIgnoreAllInput) {
  TInputGate windowed(true), full(false);
  EXPECT_FALSE(windowed.MouseDown());
  EXPECT_FALSE(windowed.KeyDown());
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(windowed.MouseMove(i * 100, i * 100));
  EXPECT_TRUE(full.MouseDown());
  EXPECT_TRUE(full.KeyDown());
}

TEST(FrameRules, PacingKeepsFrames32MsApart) {
  struct Case {
    uint32_t Last, Now, Delay;
  };
  // The delay is 32 minus the elapsed time, floored at 0: 1010 after 1000 gives 22, and 1031 gives
  // 1. Elapsed time is Now minus Last modulo 2^32, so 0xFFFFFFF0 to 5 is 21 ms and gives 11.
  const Case cases[] = {
      {1000, 1010, 22}, {1000, 1040, 0},  {1000, 1032, 0}, {1000, 1031, 1},
      {1000, 1000, 32}, {0xFFFFFFF0u, 5, 11},  // wraps modulo 2^32: 21 ms passed
      {5, 0xFFFFFFF0u, 0},                      // "negative" time: long ago
  };
  // PacingDelay takes Now first and Last second, the reverse of the table's field order.
  for (const Case& c : cases) EXPECT_EQ(PacingDelay(c.Now, c.Last), c.Delay) << c.Last << "->" << c.Now;
}

TEST(FrameRules, FullScreenOffsets) {
  struct Case {
    int Sw, Sh, Fw, Fh;
    bool Stretch, Prop;
    TScreenOffset At;
  };
  // Without stretching, the offset is half the size difference, and division truncates toward
  // zero: (1024 - 1201) / 2 = -177 / 2 = -88. With Stretch and Prop, a 1280x960 frame on a
  // 1280x1024 screen keeps its width and sits (1024 - 960) / 2 = 32 down.
  const Case cases[] = {
      {1024, 768, 640, 480, false, false, {192, 144}},
      {1024, 768, 1200, 900, false, false, {-88, -66}},
      {1024, 768, 1201, 901, false, false, {-88, -66}},  // truncates toward zero
      {1024, 768, 1024, 768, true, false, {0, 0}},
      {1024, 768, 640, 480, true, false, {0, 0}},
      {1280, 1024, 1280, 960, true, true, {0, 32}},
      {1024, 768, 640, 480, false, true, {192, 144}},  // Proportional alone does nothing
      {1024, 768, 0, 0, false, false, {512, 384}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FullScreenFrameOffset(c.Sw, c.Sh, c.Fw, c.Fh, c.Stretch, c.Prop), c.At)
        << c.Fw << "x" << c.Fh << " s" << c.Stretch << " p" << c.Prop;
}

TEST(FrameRules, ClockCornerFromTheSetting) {
  // A hand-edited ClockPos outside 0..3 takes corner 1, the default, also
  // where its low byte would be a valid corner.
  const struct {
    // The full 32-bit value is compared, so 258, whose low byte is 2, still falls back to corner
    // 1.
    int32_t ClockPos;
    uint8_t Corner;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 1},   {-1, 1},
               {256, 1}, {258, 1}, {-254, 1}, {INT32_MAX, 1}, {INT32_MIN, 1}};
  for (const auto& c : cases) EXPECT_EQ(ClockCornerSetting(c.ClockPos), c.Corner) << c.ClockPos;
}

TEST(FrameRules, StretchCoversTheWholeTarget) {
  // 2x2 source with four distinct pixels, doubled and squeezed.
  Surface32 src(2, 2);
  src.SetPixel(0, 0, 1);
  src.SetPixel(1, 0, 2);
  src.SetPixel(0, 1, 3);
  src.SetPixel(1, 1, 4);
  // big starts out filled with 0xDEAD, so any pixel that StretchFrame failed to write would show
  // up.
  Surface32 big(4, 4, 0xDEAD);
  StretchFrame(src, big);
  const uint32_t want[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(big.Pixel(x, y), want[y][x]) << x << "," << y;

  // Each pixel holds y * 1000 + x, so a sampled value shows both its row and its column.
  Surface32 wide(300, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 300; ++x) wide.SetPixel(x, y, static_cast<uint32_t>(y * 1000 + x));
  Surface32 small(3, 1);
  StretchFrame(wide, small);
  // Each target pixel samples the source at the centre of its span: column (2i + 1) * 300 / 6
  // gives 50, 150 and 250, and row 1 * 7 / 2 gives 3.
  EXPECT_EQ(small.Pixel(0, 0), 3000u + 50);
  EXPECT_EQ(small.Pixel(1, 0), 3000u + 150);
  EXPECT_EQ(small.Pixel(2, 0), 3000u + 250);

  // With an empty source, the target is expected to hold 0xFF000000, checked here at its middle
  // pixel.
  Surface32 empty;
  StretchFrame(empty, small);
  EXPECT_EQ(small.Pixel(1, 0), 0xFF000000u);
}

}  // namespace
}  // namespace qv
