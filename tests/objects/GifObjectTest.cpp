// GIF objects: frame timing, transparency rules, frame composition and the
// painter, offline and threaded.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/ObjectTestFiles.h"
#include "objects/DrawAnimObject.h"
#include "objects/GifComposer.h"
#include "objects/GifTimeline.h"
#include "objects/uGifObject.h"

using namespace qv;
using qvtest::TempDir;

namespace {

TEST(GifTiming, SpeedPercentFromAnimSpeed) {
  const std::pair<int, int> cases[] = {{1, 10},   {5, 50},  {10, 100}, {11, 150}, {20, 600},
                                       {0, 0},    {-3, 0},  {28, 1000}, {100, 1000}};
  for (const auto& [anim, percent] : cases)
    EXPECT_EQ(GifTimeline::SpeedPercent(anim), percent) << anim;
}

TEST(GifTiming, FrameWait) {
  struct Case {
    int delayCs, speed, overrun, ms;
  };
  const Case cases[] = {
      {50, 100, 0, 600},   // 12 ms a hundredth
      {50, 600, 0, 100},   // AnimSpeed 20
      {50, 50, 0, 1200},   // AnimSpeed 5: twice as long
      {0, 100, 0, 120},    // no delay: 10
      {1, 100, 0, 36},     // at least 3
      {2, 100, 0, 36},
      {3, 100, 0, 36},
      {50, 100, 40, 580},  // less half the previous overrun
      {5, 100, 200, 0},    // never below 0
      {50, 0, 0, -1},      // speed 0 holds the frame
      {7, 1000, 0, 8},     // 84 x 100 / 1000, truncated
  };
  for (const Case& c : cases)
    EXPECT_EQ(GifTimeline::FrameWaitMs(c.delayCs, c.speed, c.overrun), c.ms)
        << c.delayCs << " " << c.speed << " " << c.overrun;
}

TEST(GifTiming, PassesFollowTheLoopCount) {
  struct Case {
    int loop;
    int framesShown;  // paints after frame 0 before the animation stops
  };
  // Three frames: one pass is 2 more paints, every further pass 3 more.
  const Case cases[] = {{-1, 2}, {1, 2}, {2, 5}, {3, 8}, {0, 1000}};
  for (const Case& c : cases) {
    GifTimeline t;
    t.Start({10, 10, 10}, c.loop, 100, 0);
    uint32_t now = 0;
    int paints = 0;
    int newPasses = 0;
    while (!t.Finished() && paints < 1000) {
      now = t.Deadline();
      ASSERT_TRUE(t.IsDue(now));
      const GifDue due = t.Take(now);
      newPasses += due.NewPass;
      ++paints;
      t.Schedule(now);
    }
    EXPECT_EQ(paints, c.framesShown) << c.loop;
    if (c.loop != 0) {
      EXPECT_EQ(t.Current(), 2) << "keeps its last frame";
    }
    if (c.loop == 2) {
      EXPECT_EQ(newPasses, 1);
    }
  }
}

TEST(GifTiming, LateWakeShortensTheNextWait) {
  GifTimeline t;
  t.Start({50, 50}, 0, 100, 1000);
  EXPECT_EQ(t.Deadline(), 1600u);
  EXPECT_FALSE(t.IsDue(1599));
  t.Take(1640);  // 40 ms late
  t.Schedule(1640);
  EXPECT_EQ(t.Deadline(), 1640u + 580u);
}

TEST(GifTiming, SingleFrameAndHeldAnimationsNeverAdvance) {
  GifTimeline one;
  one.Start({10}, 0, 100, 0);
  EXPECT_TRUE(one.Finished());
  GifTimeline held;
  held.Start({10, 10}, 0, 0, 0);
  EXPECT_FALSE(held.IsDue(1000000));
}

// A 4-colour GIF image on a 3 x 2 screen: two 2 x 2 frames with a graphic
// control extension each (the first's flag set at index 0, the second's
// clear over a stored index 2), then a third without an extension.
GifImage SmallGif() {
  GifImage g;
  g.ScreenWidth = 3;
  g.ScreenHeight = 2;
  g.GlobalColors = {0x000000, 0xFF0000, 0x00FF00, 0xFF0000};  // red twice
  GifFrame a;
  a.Width = a.Height = 2;
  a.Indexes = {1, 2, 3, 0};  // bottom-left index 3 (red)
  a.HasControl = true;
  a.TransparentIndex = a.StoredTransparentIndex = 0;
  GifFrame b = a;
  b.Left = 1;
  b.Indexes = {0, 0, 2, 2};
  b.TransparentIndex = -1;
  b.StoredTransparentIndex = 2;
  b.Disposal = 1;
  GifFrame c;
  c.Width = c.Height = 1;
  c.Indexes = {2};
  g.Frames = {a, b, c};
  return g;
}

TEST(GifTransparency, RulesByTypeForFramesWithAndWithoutExtension) {
  struct Case {
    bool transparent;
    int type;
    int32_t colour;
    bool refresh;
    int index[3];     // transparent index of each frame afterwards
    int disposal[3];  // disposal of each frame afterwards
  };
  const Case cases[] = {
      // Each extension's flag is switched on at its stored index, set or not.
      {true, 0, 0, false, {0, 2, -1}, {0, 1, 0}},
      {false, 0, 0, false, {-1, -1, -1}, {0, 1, 0}},  // off for every frame
      {true, 9, 0, false, {0, 2, -1}, {0, 1, 0}},     // other types as 0
      // Bottom-left colour red: the first entry equal to it; the frame
      // without an extension stays opaque.
      {true, 1, 0, false, {1, 1, -1}, {0, 1, 0}},
      {true, 2, 0x00FF00, false, {2, 2, -1}, {0, 1, 0}},  // green sits in the middle byte
      {true, 2, 0x0000FF, false, {1, 1, -1}, {0, 1, 0}},  // red in the low byte: entry 1, not 3
      {true, 2, 0x123456, false, {-1, -1, -1}, {0, 1, 0}},  // not in the table: opaque
      {false, 2, 0x0000FF, false, {-1, -1, -1}, {0, 1, 0}},
      // Restoring to the background touches only frames with an extension.
      {true, 0, 0, true, {0, 2, -1}, {2, 2, 0}},
      {false, 1, 0, true, {-1, -1, -1}, {2, 2, 0}},
  };
  for (const Case& c : cases) {
    GifImage g = SmallGif();
    TGifObject::AdjustFrames(g, c.transparent, static_cast<uint8_t>(c.type), c.colour, c.refresh);
    for (int i = 0; i < 3; ++i) {
      const std::string where = "transparent " + std::to_string(c.transparent) + " type " +
                                std::to_string(c.type) + " refresh " + std::to_string(c.refresh) +
                                " frame " + std::to_string(i);
      EXPECT_EQ(g.Frames[i].TransparentIndex, c.index[i]) << where;
      EXPECT_EQ(g.Frames[i].Disposal, c.disposal[i]) << where;
    }
  }
}

// The same rules reach the object through the decoder: a file whose frames
// have an extension with the flag set, one with the flag clear over a stored
// index, and none.
TEST(GifTransparency, LoadedFramesFollowTheirExtensions) {
  TempDir dir;
  const std::string path = dir.File("three.gif");
  qvtest::GifFrameSpec set{0, 0, 2, 2, {1, 1, 1, 0}, 50, 1, 0};
  qvtest::GifFrameSpec clear{2, 0, 2, 2, {2, 2, 2, 0}, 50, 1, -1, true, 0};
  qvtest::GifFrameSpec none{0, 0, 1, 1, {3}, 0, 0, -1, false};
  qvtest::WriteGif(path, 4, 2, {0x000000, 0xFF0000, 0x00FF00, 0xFFFFFF}, {set, clear, none}, 0);
  struct Case {
    const char* keys;
    int index[3], disposal[3];
  };
  const Case cases[] = {
      {"", {0, 0, -1}, {1, 1, 0}},
      {"Transparent=0\n", {-1, -1, -1}, {1, 1, 0}},
      {"TransparentType=1\nRefreshFrame=1\n", {1, 1, -1}, {2, 2, 0}},  // bottom-left red
      {"TransparentType=2\nTransparentColor=65280\n", {2, 2, -1}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    TGifObject o;
    o.ReadTypeDescription("[Obj0]\nFilename=" + path + "\n" + c.keys);
    o.LoadGif(path);
    ASSERT_EQ(o.GifImage.Frames.size(), 3u) << c.keys;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(o.GifImage.Frames[i].TransparentIndex, c.index[i]) << c.keys << " frame " << i;
      EXPECT_EQ(o.GifImage.Frames[i].Disposal, c.disposal[i]) << c.keys << " frame " << i;
    }
    o.StopPainting();
  }
}

TEST(GifTransparency, FindColorIndexTakesTheFirstMatch) {
  const std::vector<uint32_t> table = {0x010203, 0xFFFFFF, 0x010203};
  EXPECT_EQ(TGifObject::FindColorIndex(table, 0x010203), 0);
  EXPECT_EQ(TGifObject::FindColorIndex(table, 0xFFFFFF), 1);
  EXPECT_EQ(TGifObject::FindColorIndex(table, 0x000000), -1);
  EXPECT_EQ(TGifObject::FindColorIndex({}, 0), -1);
}

constexpr uint32_t K = GifComposer::kKeyColor;
constexpr uint32_t R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF000000u;

TEST(GifComposer, DisposalAndTransparency) {
  struct Case {
    int disposalOfFirst;
    std::vector<uint32_t> afterSecond;  // 3 x 2, row by row
  };
  // Frame 0 paints R G / R _ (index 0 transparent) at x 0..1; frame 1 paints
  // _ _ / G G at x 1..2 with nothing transparent but index 0 black.
  const Case cases[] = {
      {0, {R, B, B, R, G, G}},  // left in place
      {1, {R, B, B, R, G, G}},
      {2, {K, B, B, K, G, G}},  // cleared to the key colour
      {3, {K, B, B, K, G, G}},  // restored to what was under it
  };
  for (const Case& c : cases) {
    GifImage g = SmallGif();
    g.Frames[0].Disposal = c.disposalOfFirst;
    Surface32 canvas(3, 2);
    GifComposer comp;
    comp.Reset(canvas);
    comp.Paint(canvas, g, 0);
    EXPECT_EQ(canvas.Pixel(0, 0), R);
    EXPECT_EQ(canvas.Pixel(1, 1), K);  // transparent index: not painted
    EXPECT_EQ(canvas.Pixel(2, 0), K);  // outside the frame
    comp.Paint(canvas, g, 1);
    EXPECT_EQ(std::vector<uint32_t>(canvas.Bits(), canvas.Bits() + 6), c.afterSecond)
        << "disposal " << c.disposalOfFirst;
  }
}

TEST(GifComposer, FramesOutsideTheScreenAndBadIndexesAreClipped) {
  GifImage g;
  g.ScreenWidth = g.ScreenHeight = 2;
  g.GlobalColors = {0xFF0000, 0x0000FF};
  GifFrame f;
  f.Left = 1;
  f.Top = 1;
  f.Width = f.Height = 3;
  f.Indexes = {1, 0, 0, 0, 0, 0, 0, 0, 0};
  GifFrame bad = f;
  bad.Left = bad.Top = 0;
  bad.Indexes = {200, 1, 7, 0, 0, 0, 0, 0, 0};  // indexes 200 and 7 are past the table
  GifFrame torn = f;
  torn.Indexes.resize(4);  // fewer indexes than pixels: not painted
  g.Frames = {f, bad, torn};
  Surface32 canvas(2, 2);
  GifComposer comp;
  comp.Reset(canvas);
  comp.Paint(canvas, g, 0);
  EXPECT_EQ(canvas.Pixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(canvas.Pixel(0, 0), K);
  comp.Paint(canvas, g, 1);
  EXPECT_EQ(canvas.Pixel(0, 0), K);
  EXPECT_EQ(canvas.Pixel(1, 0), 0xFF0000FFu);
  comp.Paint(canvas, g, 2);
  EXPECT_EQ(canvas.Pixel(1, 1), 0xFFFF0000u);  // left by frame 1
  comp.Paint(canvas, g, 99);                   // no such frame: nothing
}

// A two-frame 4 x 2 GIF: frame 0 red on the left half, frame 1 green on the
// right half but for its bottom-right pixel, index 0 (black), which is the
// stored transparent index. Both frames are disposed to the background.
std::string WriteTwoFrameGif(const TempDir& dir, int delayCs, int loop) {
  const std::string path = dir.File("walk.gif");
  qvtest::GifFrameSpec a{0, 0, 2, 2, {1, 1, 1, 1}, delayCs, 2, 0};
  qvtest::GifFrameSpec b{2, 0, 2, 2, {2, 2, 2, 0}, delayCs, 2, 0};
  qvtest::WriteGif(path, 4, 2, {0x000000, 0xFF0000, 0x00FF00, 0xFFFFFF}, {a, b}, loop);
  return path;
}

struct GifFixture {
  VirtualClock clock{0};
  TGifObject o{clock};
  GifFixture(const std::string& description, bool offline) {
    o.ReadTypeDescription(description);
    o.SetScene(Rect{0, 0, 100, 100}, 100, 100);
    o.SetOffline(offline);
    o.Start();
  }
  void Advance(int ms) {
    for (int i = 0; i < ms / 5; ++i) {
      clock.Advance(5);
      o.OfflineTick();
    }
  }
};

TEST(GifObject, OfflineFramesFollowTheVirtualClock) {
  TempDir dir;
  const std::string path = WriteTwoFrameGif(dir, 50, 0);
  for (const auto& [anim, frameMs] : {std::pair{10, 600}, std::pair{20, 100}, std::pair{5, 1200}}) {
    GifFixture f("[Obj0]\nFilename=" + path + "\nAnimSpeed=" + std::to_string(anim) + "\n", true);
    ASSERT_EQ(f.o.ImageWidth, 4);
    EXPECT_EQ(f.o.KeyColor, 0x00FFFF00u);
    EXPECT_EQ(f.o.MainSurface.Pixel(0, 0), R);
    EXPECT_EQ(f.o.MainSurface.Pixel(3, 0), K);  // not painted yet
    f.Advance(frameMs - 5);
    EXPECT_EQ(f.o.MainSurface.Pixel(3, 0), K) << anim;
    f.Advance(5);
    EXPECT_EQ(f.o.MainSurface.Pixel(3, 0), G) << anim;
    EXPECT_EQ(f.o.MainSurface.Pixel(0, 0), K) << "frame 0 disposed to the key colour";
    EXPECT_EQ(f.o.MainSurface.Pixel(2, 0), G);
    EXPECT_EQ(f.o.MainSurface.Pixel(2, 1), G);
    EXPECT_EQ(f.o.MainSurface.Pixel(3, 1), K) << "transparent index";
    f.Advance(frameMs);  // a new pass: cleared, frame 0 again
    EXPECT_EQ(f.o.MainSurface.Pixel(0, 0), R) << anim;
    EXPECT_EQ(f.o.MainSurface.Pixel(3, 0), K) << anim;
  }
}

TEST(GifObject, UnpaintedAndKeyPixelsAreNotDrawn) {
  TempDir dir;
  const std::string path = WriteTwoFrameGif(dir, 50, 0);
  GifFixture f("[Obj0]\nFilename=" + path + "\nOpacity=10\n", true);
  f.o.SetX(2);
  f.o.SetY(1);
  Surface32 scene(4, 2, 0xFF101010u);
  DrawAnimObject(f.o, scene);
  EXPECT_EQ(scene.Pixel(0, 0), R);
  EXPECT_EQ(scene.Pixel(3, 0), 0xFF101010u);
  // A pixel stored as 0xFFFF00 is never drawn, whoever painted it.
  f.o.MainSurface.SetPixel(0, 0, 0x00FFFF00u);
  Surface32 again(4, 2, 0xFF101010u);
  DrawAnimObject(f.o, again);
  EXPECT_EQ(again.Pixel(0, 0), 0xFF101010u);
}

// The mirrored picture is kept between flipped draws, and made again after
// every paint: a flipped draw always shows the frame painted last.
TEST(GifObject, FlippedDrawFollowsEveryPaint) {
  TempDir dir;
  const std::string path = WriteTwoFrameGif(dir, 50, 0);
  GifFixture f("[Obj0]\nFilename=" + path + "\nOpacity=10\n", true);
  const auto drawFlipped = [&f] {
    f.o.Flipped = true;
    f.o.SetX(2);  // the picture's centre: covers the whole scene
    f.o.SetY(1);
    Surface32 scene(4, 2, 0xFF101010u);
    DrawAnimObject(f.o, scene);
    return scene;
  };
  for (int pass = 0; pass < 2; ++pass) {
    Surface32 first = drawFlipped();
    EXPECT_EQ(first.Pixel(3, 0), R) << pass;
    EXPECT_EQ(first.Pixel(0, 0), 0xFF101010u) << pass;
    EXPECT_EQ(drawFlipped().Pixel(3, 0), R) << "kept mirror, pass " << pass;
    f.Advance(600);
    Surface32 second = drawFlipped();
    EXPECT_EQ(second.Pixel(0, 0), G) << pass;
    EXPECT_EQ(second.Pixel(1, 0), G) << pass;
    EXPECT_EQ(second.Pixel(3, 0), 0xFF101010u) << "frame 0 disposed, pass " << pass;
    f.Advance(600);  // a new pass: frame 0 again
  }
}

TEST(GifObject, TransparentTypeTwoWithoutMatchDrawsFramesOpaque) {
  TempDir dir;
  const std::string path = WriteTwoFrameGif(dir, 50, 0);
  GifFixture f("[Obj0]\nFilename=" + path + "\nTransparentType=2\nTransparentColor=0x123456\n", true);
  EXPECT_EQ(f.o.GifImage.Frames[0].TransparentIndex, -1);
  EXPECT_EQ(f.o.GifImage.Frames[1].TransparentIndex, -1);
  f.Advance(600);
  EXPECT_EQ(f.o.MainSurface.Pixel(3, 1), 0xFF000000u);  // index 0 painted black
}

TEST(GifObject, SingleFrameStartsNoPainter) {
  TempDir dir;
  const std::string path = dir.File("one.gif");
  qvtest::WriteGif(path, 2, 1, {0x000000, 0x0000FF}, {{0, 0, 2, 1, {1, 0}, 10, 0, -1}}, -1);
  GifFixture f("[Obj0]\nFilename=" + path + "\n", false);
  EXPECT_TRUE(f.o.Painting);
  EXPECT_FALSE(f.o.Painter.Threaded());
  EXPECT_EQ(f.o.MainSurface.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(f.o.MainSurface.Pixel(1, 0), 0xFF000000u);
}

TEST(GifObject, AFileWithoutLoopPlaysOnce) {
  TempDir dir;
  const std::string path = WriteTwoFrameGif(dir, 10, -1);
  GifFixture f("[Obj0]\nFilename=" + path + "\n", true);
  f.Advance(5000);
  EXPECT_EQ(f.o.MainSurface.Pixel(3, 0), G);  // the last frame stays
  EXPECT_EQ(f.o.MainSurface.Pixel(0, 0), K);
}

TEST(GifObject, ThreadedPainterHandsFramesToTheMainThread) {
  TempDir dir;
  const std::string path = WriteTwoFrameGif(dir, 50, 0);
  GifFixture f("[Obj0]\nFilename=" + path + "\n", false);
  ASSERT_TRUE(f.o.Painter.Threaded());
  f.clock.Advance(600);
  // Nothing changes on the surface until the main thread applies the paint.
  bool painted = false;
  for (int i = 0; i < 400 && !painted; ++i) {
    EXPECT_EQ(f.o.MainSurface.Pixel(0, 0), painted ? K : R);
    f.o.ApplyPendingPaint();
    painted = f.o.MainSurface.Pixel(3, 0) == G;
    if (!painted) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(painted);
  f.o.Stop();
  EXPECT_FALSE(f.o.Painting);
}

// The frame loop applies a due paint once per frame, before drawing; the
// draw itself leaves it alone, so one engine frame never paints twice.
TEST(GifObject, DrawingLeavesADuePaintToTheFrameLoop) {
  TempDir dir;
  const std::string path = WriteTwoFrameGif(dir, 50, 0);
  GifFixture f("[Obj0]\nFilename=" + path + "\n", false);
  ASSERT_TRUE(f.o.Painter.Threaded());
  f.clock.Advance(600);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!f.o.Painter.Pending() && std::chrono::steady_clock::now() < limit)
    std::this_thread::yield();
  ASSERT_TRUE(f.o.Painter.Pending());
  Surface32 target(100, 100);
  DrawAnimObject(f.o, target);
  EXPECT_TRUE(f.o.Painter.Pending());
  EXPECT_EQ(f.o.MainSurface.Pixel(3, 0), K);
  f.o.ApplyPendingPaint();
  EXPECT_FALSE(f.o.Painter.Pending());
  EXPECT_EQ(f.o.MainSurface.Pixel(3, 0), G);
}

TEST(GifObject, UndecodableFileFailsTheStartForWantOfFrames) {
  TempDir dir;
  qvtest::WriteBytes(dir.File("bad.gif"), {'G', 'I', 'F', '8', '9', 'a', 1});
  TGifObject o;
  o.ReadTypeDescription("[Obj0]\nFilename=" + dir.File("bad.gif") + "\n");
  o.SetOffline(true);
  EXPECT_THROW(o.Start(), PictureError);
  EXPECT_FALSE(o.Painting);
}

}  // namespace
