// The saver window under SDL's dummy video driver (set for every test).
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/SaverScene.h"
#include "support/TempDir.h"
#include "saver/FStndAlneScr.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder holding a fresh runtime folder "run/" and a saver
// "Split.scr" that WriteSaver makes from a small player file.
class SaverWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = dir / "run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    // The trailing slash lets tests build paths by plain concatenation, as in runtime +
    // "Split.scr/project.qvp".
    runtime += "/";
    const std::string player = dir / "player";
    test::WriteFile(player, std::string("\x7F" "ELF stand-in player"));
    program = dir / "Split.scr";
    test::WriteSaver(program, player);
  }
  // Windowed runs use a copy named "Split.exe" and full-screen runs use "Split.scr";
  // overwrite_existing keeps copy_file from throwing when the copy is already there from an
  // earlier call.
  TSaverOptions Options(bool windowed, int maxFrames) const {
    TSaverOptions o;
    o.ProgramFile = windowed ? dir / "Split.exe" : program;
    if (windowed) fs::copy_file(program, o.ProgramFile, fs::copy_options::overwrite_existing);
    o.Windowed = windowed;
    o.RuntimeFolder = runtime;
    o.MaxFrames = maxFrames;
    return o;
  }
  // Tests expect 0 after Run, which means the show removed its session folder on the way out.
  size_t RuntimeEntries() const {
    size_t n = 0;
    for (auto it = fs::directory_iterator(runtime); it != fs::directory_iterator(); ++it) ++n;
    return n;
  }

  test::TempDir dir;
  std::string runtime, program;
};

TEST_F(SaverWindowTest, FullScreenRunShowsTheSceneAndLeavesNothingBehind) {
  TSaverOptions o = Options(false, 200);
  Surface32 shot;
  bool sessionSeen = false;
  // The callback has to be placed in the options before the form exists, so it reaches the form
  // through this pointer, captured by reference and set once the form is built.
  TfmStndAlneScr* self = nullptr;
  o.AfterFrame = [&](int frame) {
    // Frame 1 is checked while the show is still running, to confirm the session folder exists
    // during the show and not only before it.
    if (frame == 1) sessionSeen = fs::exists(runtime + "Split.scr/project.qvp");
    if (frame == 150) self->Capture(shot);
  };
  TfmStndAlneScr form(o);
  self = &form;
  EXPECT_EQ(form.Run(), 0);
  EXPECT_EQ(form.FramesShown(), 200);
  EXPECT_TRUE(sessionSeen);
  // Stretched over the whole dummy display: red left, blue right.
  ASSERT_FALSE(shot.Empty());
  const int y = shot.Height() / 2;
  EXPECT_TRUE(test::Near(shot.Pixel(5, y), test::kRed)) << std::hex << shot.Pixel(5, y);
  EXPECT_TRUE(test::Near(shot.Pixel(shot.Width() - 5, y), test::kBlue))
      << std::hex << shot.Pixel(shot.Width() - 5, y);
  EXPECT_EQ(RuntimeEntries(), 0u);
}

TEST_F(SaverWindowTest, UnstretchedSceneIsCentredOnBlack) {
  test::WriteFile(dir / "Split.ini", "[Config]\nStretch=0\n");
  TSaverOptions o = Options(false, 5);
  Surface32 shot;
  TfmStndAlneScr* self = nullptr;
  o.AfterFrame = [&](int frame) {
    if (frame == 3) self->Capture(shot);
  };
  TfmStndAlneScr form(o);
  self = &form;
  form.Run();
  ASSERT_GE(shot.Width(), 320);
  // The scene is 320x240, so its top-left corner is half the leftover space; for a 1024x768
  // capture that gives x0 = 352, y0 = 264 and cy = 384.
  const int x0 = (shot.Width() - 320) / 2, y0 = (shot.Height() - 240) / 2;
  const int cy = y0 + 120;
  EXPECT_TRUE(test::Near(shot.Pixel(x0 + 2, cy), test::kRed));
  EXPECT_TRUE(test::Near(shot.Pixel(x0 + 317, cy), test::kBlue));
  // These checks ensure there is a border to test; with a capture exactly 320 wide, x0 - 1 would
  // be -1.
  ASSERT_GT(x0, 0);
  ASSERT_GT(y0, 0);
  // The mask drops the alpha byte, so only the colour has to be zero here.
  EXPECT_EQ(shot.Pixel(x0 - 1, cy) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.Pixel(x0 + 10, y0 - 1) & 0xFFFFFF, 0u);
}

// A folder (or an unreadable file) where the settings file goes reads as
// no settings file: the defaults, and a normal show.
TEST_F(SaverWindowTest, UnreadableSettingsMeanDefaults) {
  ASSERT_EQ(mkdir((dir / "Split.ini").c_str(), 0700), 0);
  TSaverOptions o = Options(false, 5);
  TfmStndAlneScr form(o);
  EXPECT_EQ(form.Run(), 0);
  EXPECT_EQ(form.FramesShown(), 5);
  // The expected value is what ReadSaverSettings gives for a file that does not exist, which is
  // the defaults.
  EXPECT_EQ(form.Settings(), ReadSaverSettings(dir / "none.ini", false));
  EXPECT_EQ(RuntimeEntries(), 0u);
}

// Queues an SDL mouse-motion event that carries only a position; every other field stays zero.
void PushMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

TEST_F(SaverWindowTest, InputEndsOnlyAFullScreenShow) {
  struct Case {
    bool Windowed;
    int LastDx;      // distance of the move after the reference move
    int WantFrames;  // frames run before the window closed
  };
  const Case cases[] = {
      {false, 3, 10},   // sixth move sets the reference, the seventh is 3 px away
      {false, 2, 40},   // 2 px drift never closes
      {true, 50, 40},   // a normal window ignores it all
  };
  for (const Case& c : cases) {
    TSaverOptions o = Options(c.Windowed, 40);
    // Capturing c by reference is fine because each Run finishes before the loop moves to the next
    // case.
    o.AfterFrame = [&](int frame) {
      if (frame != 10) return;
      // The five moves go from (900, 0) to (500, 40).
      for (int i = 0; i < 5; ++i) PushMotion(900 - 100 * i, 10 * i);  // ignored, however far
      PushMotion(100, 100);
      PushMotion(100 + c.LastDx, 100);
    };
    TfmStndAlneScr form(o);
    form.Run();
    EXPECT_EQ(form.FramesShown(), c.WantFrames) << "windowed " << c.Windowed << " dx " << c.LastDx;
  }
  // Any key closes at once.
  TSaverOptions o = Options(false, 40);
  // The key arrives at frame 4 and FramesShown is then 4, so the frame in which the input arrives
  // still counts.
  o.AfterFrame = [](int frame) {
    if (frame != 4) return;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&e);
  };
  TfmStndAlneScr form(o);
  form.Run();
  EXPECT_EQ(form.FramesShown(), 4);
  EXPECT_EQ(RuntimeEntries(), 0u);
}

TEST_F(SaverWindowTest, WindowedRunIsSizedToTheBackground) {
  TSaverOptions o = Options(true, 5);
  Surface32 shot;
  TfmStndAlneScr* self = nullptr;
  o.AfterFrame = [&](int frame) {
    if (frame == 3) self->Capture(shot);
  };
  TfmStndAlneScr form(o);
  self = &form;
  form.Run();
  EXPECT_EQ(shot.Width(), 320);
  EXPECT_EQ(shot.Height(), 240);
  EXPECT_TRUE(test::Near(shot.Pixel(2, 120), test::kRed));
  EXPECT_TRUE(test::Near(shot.Pixel(317, 120), test::kBlue));
  EXPECT_FALSE(form.Settings().ShowClock);
}

// The program has nothing appended to it, so there is no scene; the show still runs, the middle
// pixel stays black, and a mouse click ends it after frame 5 with status 0.
TEST_F(SaverWindowTest, AProgramWithoutSceneShowsBlackAndStillEndsOnInput) {
  const std::string bare = dir / "Bare.scr";
  test::WriteFile(bare, "a player with nothing appended");
  TSaverOptions o = Options(false, 30);
  o.ProgramFile = bare;
  Surface32 shot;
  TfmStndAlneScr* self = nullptr;
  o.AfterFrame = [&](int frame) {
    if (frame == 5) {
      self->Capture(shot);
      SDL_Event e{};
      e.type = SDL_MOUSEBUTTONDOWN;
      SDL_PushEvent(&e);
    }
  };
  TfmStndAlneScr form(o);
  self = &form;
  EXPECT_EQ(form.Run(), 0);
  EXPECT_EQ(form.FramesShown(), 5);
  ASSERT_FALSE(shot.Empty());
  EXPECT_EQ(shot.Pixel(shot.Width() / 2, shot.Height() / 2) & 0xFFFFFF, 0u);
  EXPECT_EQ(RuntimeEntries(), 0u);
}

TEST_F(SaverWindowTest, FramesAreAtLeast32MsApart) {
  TSaverOptions o = Options(false, 31);
  uint32_t first = 0, last = 0;
  o.AfterFrame = [&](int frame) {
    // SDL_GetTicks counts whole milliseconds, so the check allows 2 ms of rounding: 31 frames give
    // 30 gaps, and 30 × 32 − 2 = 958 ms.
    const uint32_t now = SDL_GetTicks();
    if (frame == 1) first = now;
    last = now;
  };
  TfmStndAlneScr form(o);
  form.Run();
  // 30 intervals of at least 32 ms each.
  EXPECT_GE(last - first, 30u * 32u - 2u);
}

}  // namespace
}  // namespace qv
