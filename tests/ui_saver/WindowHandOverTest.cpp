// One window, shows coming and going: XScreenSaver kills the old show and
// starts the next one in the same window at once, so the next one may start
// while the old one is still ending. Each test runs an X server of its own.
#include <chrono>

// The player's headers come before Xlib's macros (None, Status).
#include "platform/x11/XHostScreen.h"
#include "Player.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Steady = std::chrono::steady_clock;

class WindowHandOverTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    test::PlayerTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(x.Ok());
    host = std::make_unique<test::HostWindow>(320, 200, x.Name().c_str());
    ASSERT_TRUE(host->Ok());
  }
  pid_t StartShow() {
    return Start({"-window-id", std::to_string(host->Id())},
                 {{"DISPLAY", x.Name()}, {"SDL_VIDEODRIVER", std::nullopt}});
  }
  bool ShowsScene() { return test::Near(host->Pixel(10, 100), test::kRed); }
  // Starts a show and waits until it has drawn.
  pid_t StartDrawnShow() {
    host->Clear();
    const pid_t pid = StartShow();
    EXPECT_TRUE(Eventually([&] { return ShowsScene(); }));
    return pid;
  }

  test::XServer x{{"320x240x24"}};
  std::unique_ptr<test::HostWindow> host;
};

// The next show gets the window within a couple of seconds of the old one
// ending, whether it starts just after the old one was told to stop or
// while the old one still runs; of two waiting, exactly one gets it.
TEST_F(WindowHandOverTest, TheNextShowGetsTheWindowWhenTheOldOneEnds) {
  struct Case {
    const char* Name;
    bool StartBeforeStop;
    int Waiting;
  };
  const Case cases[] = {
      {"stopped, then the next started", false, 1},
      {"two started, then the old one stopped", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const pid_t old = StartDrawnShow();
    std::vector<pid_t> next;
    if (c.StartBeforeStop) {
      for (int i = 0; i < c.Waiting; ++i) next.push_back(StartShow());
      // Time to reach the window's guard and find it held.
      EXPECT_TRUE(StillRunsAfter(old, 300));
      kill(old, SIGTERM);
    } else {
      kill(old, SIGTERM);
      for (int i = 0; i < c.Waiting; ++i) next.push_back(StartShow());
    }
    EXPECT_EQ(WaitAtMost(old, 5000), 128 + SIGTERM);
    host->Clear();
    EXPECT_TRUE(Eventually([&] { return ShowsScene(); }, 3000)) << "the window stays blank";
    // The others have given up by now; one show holds the window.
    usleep(2500000);
    std::vector<pid_t> running;
    for (pid_t pid : next) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
      else EXPECT_EQ(ExitCode(status), 0);
    }
    ASSERT_EQ(running.size(), 1u);
    kill(running[0], SIGTERM);
    EXPECT_EQ(WaitAtMost(running[0], 5000), 128 + SIGTERM);
    EXPECT_EQ(RuntimeEntries(), Names{"QVStndAlneScreenSaverSemaphore.sound"});
  }
  EXPECT_EQ(Errors(), "");
}

// A second show for a window whose show goes on gives up after a short
// wait, silently, and leaves the first one alone.
TEST_F(WindowHandOverTest, ASecondShowWhileTheFirstRunsGivesUpSoon) {
  const pid_t first = StartDrawnShow();
  const auto started = Steady::now();
  EXPECT_EQ(WaitAtMost(StartShow(), 5000), 0);
  EXPECT_LT(Steady::now() - started, std::chrono::milliseconds(4000));
  EXPECT_TRUE(StillRunsAfter(first, 100));
  host->Clear();
  EXPECT_TRUE(Eventually([&] { return ShowsScene(); }));
  kill(first, SIGTERM);
  EXPECT_EQ(WaitAtMost(first, 5000), 128 + SIGTERM);
  EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace qv
