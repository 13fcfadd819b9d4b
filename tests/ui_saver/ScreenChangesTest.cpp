// The saver's own window updated only where a frame changed shows the same
// picture as one given the whole frame, at an offset that cuts the frame
// at the window's edges; after the window was redrawn it takes the whole
// frame whatever the changes say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/SdlScreen.h"

namespace qv {
namespace {

// What a window of w x h shows with `frame` at (x, y) on black.
Surface32 Expected(const Surface32& frame, int w, int h, int x, int y) {
  Surface32 out(w, h, 0xFF000000u);
  out.CopyFrom(frame, x, y);
  return out;
}

// Opaque pixels that differ from their neighbours and from frame to frame.
void Paint(Surface32& s, Rect r, uint32_t seed) {
  r = ClipRect(r, s.Width(), s.Height());
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint32_t* row = s.Row(y);
    for (int x = r.Left; x < r.Right; ++x)
      row[x] = 0xFF000000u | (((uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ seed) & 0xFFFFFF);
  }
}

TEST(ScreenChangesTest, ChangedRectanglesGiveTheWholeFramesPicture) {
  std::string error;
  auto screen = SdlScreen::Create(false, "changes", error);
  ASSERT_TRUE(screen) << error;
  screen->Show();
  const int w = screen->Width(), h = screen->Height();
  ASSERT_GT(w, 100);
  // Larger than the window and placed so that it is cut on every side.
  const int x = -37, y = -21;
  Surface32 frame(w + 80, h + 50);
  Paint(frame, Rect{0, 0, frame.Width(), frame.Height()}, 1);
  screen->Present(frame, x, y);
  Surface32 shot;
  ASSERT_TRUE(screen->Capture(shot));
  ASSERT_EQ(shot, Expected(frame, w, h, x, y));

  const std::vector<std::vector<Rect>> steps = {
      {{40, 30, 90, 70}},
      {{0, 0, 50, 40}, {frame.Width() - 60, frame.Height() - 30, frame.Width(), frame.Height()}},
      {{-10, 100, 30000, 120}},  // beyond the frame on both sides
      {},
      {{45, 25, 46, 26}, {200, 10, 260, 300}},
  };
  uint32_t seed = 2;
  for (const auto& changed : steps) {
    SCOPED_TRACE(seed);
    for (const Rect& r : changed) Paint(frame, r, ++seed);
    screen->PresentChanges(frame, x, y, changed);
    ASSERT_TRUE(screen->Capture(shot));
    ASSERT_EQ(shot, Expected(frame, w, h, x, y));
  }

  // Shown again (as after being uncovered): the changes no longer describe
  // what the window holds, so all of the frame goes.
  screen->Show();
  Paint(frame, Rect{0, 0, frame.Width(), frame.Height()}, 99);
  screen->PresentChanges(frame, x, y, {});
  ASSERT_TRUE(screen->Capture(shot));
  EXPECT_EQ(shot, Expected(frame, w, h, x, y));
}

}  // namespace
}  // namespace qv
