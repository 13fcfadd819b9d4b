// The show inside a window that someone else owns (XScreenSaver, preview),
// under a real X server: skipped when DISPLAY is not set.
// The player's headers come before Xlib's macros (None, Status).
#include "platform/x11/XHostScreen.h"
#include "saver/FStndAlneScr.h"
#include "Player.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using test::HostWindow;

class EmbeddedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    runtime = dir / "run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    runtime += "/";
  }
  size_t RuntimeEntries() const {
    size_t n = 0;
    for (auto it = fs::directory_iterator(runtime); it != fs::directory_iterator(); ++it) ++n;
    return n;
  }
  test::TempDir dir;
  std::string runtime;
};

TEST_F(EmbeddedTest, ShowDrawsTheSceneIntoTheHostAndFollowsItsSize) {
  HostWindow host(400, 300);
  ASSERT_TRUE(host.Ok());
  const std::string player = dir / "player";
  test::WriteFile(player, std::string("\x7F" "ELF stand-in player"));
  const std::string program = dir / "Split.scr";
  test::WriteSaver(program, player);

  TSaverOptions o;
  o.ProgramFile = program;
  o.Embedded = true;
  o.HostWindow = host.Id();
  o.RuntimeFolder = runtime;
  o.MaxFrames = 40;
  uint32_t before[2] = {}, after[3] = {};
  o.AfterFrame = [&](int frame) {
    if (frame == 10) {
      before[0] = host.Pixel(5, 150);
      before[1] = host.Pixel(395, 150);
      host.Resize(200, 300);
    }
    if (frame == 30) {
      after[0] = host.Pixel(5, 150);
      after[1] = host.Pixel(195, 150);
      after[2] = host.Pixel(100, 5);
    }
  };
  // A second show in another window of the same display: it draws too, but
  // only the first plays sound.
  HostWindow other(100, 80);
  TSaverOptions o2 = o;
  o2.HostWindow = other.Id();
  o2.MaxFrames = 3;
  o2.AfterFrame = nullptr;
  bool secondOwnsSound = true;
  o.AfterFrame = [&, first = o.AfterFrame](int frame) {
    first(frame);
    if (frame == 2) {
      TfmStndAlneScr second(o2);
      second.Run();
      secondOwnsSound = second.SoundOwner();
      EXPECT_TRUE(test::Near(other.Pixel(5, 40), test::kRed));
    }
  };
  TfmStndAlneScr form2(o);
  EXPECT_EQ(form2.Run(), 0);
  EXPECT_TRUE(form2.SoundOwner());
  EXPECT_FALSE(secondOwnsSound);
  EXPECT_TRUE(test::Near(before[0], test::kRed)) << std::hex << before[0];
  EXPECT_TRUE(test::Near(before[1], test::kBlue)) << std::hex << before[1];
  // Still the whole scene, squeezed into the narrower window.
  EXPECT_TRUE(test::Near(after[0], test::kRed)) << std::hex << after[0];
  EXPECT_TRUE(test::Near(after[1], test::kBlue)) << std::hex << after[1];
  EXPECT_FALSE(test::Near(after[2], 0xFF000000u)) << "top row must be scene, not black";
  // Both sessions are gone; only the sound guard's lock file stays.
  EXPECT_EQ(RuntimeEntries(), 1u);
  EXPECT_TRUE(fs::exists(runtime + "QVStndAlneScreenSaverSemaphore.sound"));
}

// A failure that escapes the show (here a host window grown past the
// picture size limits) ends it like a close: one line, status 1, session
// removed.
TEST_F(EmbeddedTest, AFailureInsideTheShowEndsItCleanly) {
  HostWindow host(320, 240);
  ASSERT_TRUE(host.Ok());
  test::WriteFile(dir / "player", std::string("\x7F" "ELF stand-in player"));
  const std::string program = dir / "Split.scr";
  test::WriteSaver(program, dir / "player");
  TSaverOptions o;
  o.ProgramFile = program;
  o.Embedded = true;
  o.HostWindow = host.Id();
  o.RuntimeFolder = runtime;
  o.MaxFrames = 100;
  o.AfterFrame = [&](int frame) {
    if (frame == 3) host.Resize(Surface32::kMaxSide + 100, 200);
  };
  TfmStndAlneScr form(o);
  int status = -1;
  EXPECT_NO_THROW(status = form.Run());
  EXPECT_EQ(status, 1);
  EXPECT_LT(form.FramesShown(), 100);
  EXPECT_EQ(RuntimeEntries(), 1u);  // the sound guard's lock file
}

// The real program on the display of $DISPLAY.
class PlayerTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    test::PlayerTest::SetUp();
  }
  // The session folder of a show in window `id` on screen 0 of $DISPLAY.
  std::string SessionOf(unsigned long id) const {
    return runtime + "Split.scr." + XHostScreen::DisplayKey(std::getenv("DISPLAY")) + ".0." +
           std::to_string(id);
  }
};

TEST_F(PlayerTest, WindowIdModeEndsCleanlyOnStopSignals) {
  HostWindow host(320, 200);
  ASSERT_TRUE(host.Ok());
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t pid = Start({"-window-id", std::to_string(host.Id())});
    uint32_t left = 0;
    for (int i = 0; i < 100 && !test::Near(left, test::kRed); ++i) {
      usleep(50000);
      left = host.Pixel(10, 100);
    }
    EXPECT_TRUE(test::Near(left, test::kRed)) << std::hex << left;
    EXPECT_TRUE(test::Near(host.Pixel(310, 100), test::kBlue));
    EXPECT_TRUE(fs::exists(SessionOf(host.Id())));
    // A second show for the same window is turned away (after a short wait
    // for a show that might be ending).
    EXPECT_EQ(Wait(Start({"-window-id", std::to_string(host.Id())})), 0);
    kill(pid, sig);
    // Ended by that signal, after the clean-up.
    EXPECT_EQ(Wait(pid), 128 + sig) << "signal " << sig;
    // The session and the window's guard are gone; only the sound guard's
    // lock file stays.
    EXPECT_EQ(RuntimeEntries(), std::vector<std::string>{"QVStndAlneScreenSaverSemaphore.sound"})
        << "signal " << sig;
    // Black again for the next round.
    host.Clear();
  }
}

TEST_F(PlayerTest, SessionsOfShowsWhoseWindowIsGoneAreRemoved) {
  HostWindow idle(50, 50);  // exists, no show in it now: its folder waits for reuse
  HostWindow host(320, 200);
  ASSERT_TRUE(idle.Ok());
  ASSERT_TRUE(host.Ok());
  unsigned long goneId = 0;
  {
    HostWindow gone(50, 50);
    ASSERT_TRUE(gone.Ok());
    goneId = gone.Id();
  }
  const std::string stale = SessionOf(goneId);
  const std::string waiting = SessionOf(idle.Id());
  for (const std::string& f : {stale, waiting}) {
    ASSERT_EQ(mkdir(f.c_str(), 0700), 0);
    test::WriteFile(f + "/obj0.gif", "left by a killed show");
  }
  const pid_t pid = Start({"-window-id", std::to_string(host.Id())});
  uint32_t left = 0;
  for (int i = 0; i < 100 && !test::Near(left, test::kRed); ++i) {
    usleep(50000);
    left = host.Pixel(10, 100);
  }
  EXPECT_TRUE(test::Near(left, test::kRed)) << std::hex << left;
  kill(pid, SIGTERM);
  EXPECT_EQ(Wait(pid), 128 + SIGTERM);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(waiting + "/obj0.gif"));
}

TEST_F(PlayerTest, PreviewDrawsTheBackgroundOnce) {
  HostWindow host(160, 120);
  ASSERT_TRUE(host.Ok());
  EXPECT_EQ(Wait(Start({"/p", std::to_string(host.Id())})), 0);
  EXPECT_TRUE(test::Near(host.Pixel(5, 60), test::kRed)) << std::hex << host.Pixel(5, 60);
  EXPECT_TRUE(test::Near(host.Pixel(155, 60), test::kBlue));
  EXPECT_FALSE(fs::exists(runtime + "~QVTemp.QVP"));
}

TEST_F(PlayerTest, ModesThatEndAtOnce) {
  struct Case {
    std::vector<std::string> Args;
    int ExitStatus;
  };
  const Case cases[] = {
      {{"/p", "notanumber"}, 1},
      {{"/p", "0x7"}, 1},            // no such window
      {{"-window-id", "12ab"}, 1},
      {{"/a", "123"}, 0},            // no password service: silent
      {{"/x"}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(WaitAtMost(Start(c.Args), 10000), c.ExitStatus) << c.Args[0];
}

// "/c" opens the dialog, which stays until it is closed; a stop signal
// closes it as Cancel does, leaving no session behind.
TEST_F(PlayerTest, ConfigModeStaysOpenUntilStopped) {
  const pid_t pid = Start({"/c"});
  ASSERT_TRUE(StillRunsAfter(pid, 1500));
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitAtMost(pid, 10000), 128 + SIGTERM);
  // Only lock files may stay.
  for (const std::string& name : RuntimeEntries())
    EXPECT_EQ(name.rfind("QVStndAlneScreenSaverSemaphore", 0), 0u) << name;
}

}  // namespace
}  // namespace qv
