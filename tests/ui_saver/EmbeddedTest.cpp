// The show inside a window that someone else owns (XScreenSaver, preview),
// under a real X server: skipped when DISPLAY is not set.
#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status) come after the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "Scene.h"
#include "support/TempDir.h"
#include "saver/FStndAlneScr.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A plain window of the test's own, mapped and ready.
class HostWindow {
 public:
  HostWindow(int w, int h) {
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_) return;
    // Backing store keeps what was drawn even where another test's window
    // covers this one (tests run side by side on one server).
    XSetWindowAttributes a{};
    a.backing_store = Always;
    a.background_pixel = WhitePixel(dpy_, DefaultScreen(dpy_));
    win_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, w, h, 0, CopyFromParent,
                         InputOutput, CopyFromParent, CWBackingStore | CWBackPixel, &a);
    XSelectInput(dpy_, win_, StructureNotifyMask);
    XMapWindow(dpy_, win_);
    XEvent e;
    do XNextEvent(dpy_, &e);
    while (e.type != MapNotify);
    XSync(dpy_, False);
  }
  ~HostWindow() {
    if (!dpy_) return;
    XDestroyWindow(dpy_, win_);
    XCloseDisplay(dpy_);
  }
  bool Ok() const { return dpy_ != nullptr; }
  unsigned long Id() const { return win_; }
  void Resize(int w, int h) {
    XResizeWindow(dpy_, win_, w, h);
    XSync(dpy_, False);
  }
  // The window's pixels, read by the test's own connection.
  void Clear() {
    XClearWindow(dpy_, win_);
    XSync(dpy_, False);
  }
  uint32_t Pixel(int x, int y) {
    XImage* img = XGetImage(dpy_, win_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xDEADBEEF;
    const uint32_t v = static_cast<uint32_t>(XGetPixel(img, 0, 0)) | 0xFF000000u;
    XDestroyImage(img);
    return v;
  }

 private:
  Display* dpy_ = nullptr;
  Window win_ = 0;
};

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

// The real program, packed as a saver from the built player.
class PlayerTest : public EmbeddedTest {
 protected:
  void SetUp() override {
    EmbeddedTest::SetUp();
    if (IsSkipped()) return;
    const std::string player = std::string(QV_BINARY_DIR) + "/StandAloneScr";
    if (!fs::exists(player)) GTEST_SKIP() << "StandAloneScr is not built";
    program = dir / "Split.scr";
    test::WriteSaver(program, player);
  }
  // Starts the saver with `args`; XDG_RUNTIME_DIR points at the test's folder.
  pid_t Start(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      unsetenv("XSCREENSAVER_WINDOW");
      std::vector<char*> argv{program.data()};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }
  int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string program;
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
    EXPECT_TRUE(fs::exists(runtime + "Split.scr." + std::to_string(host.Id())));
    // A second show for the same window is turned away at once.
    EXPECT_EQ(Wait(Start({"-window-id", std::to_string(host.Id())})), 0);
    kill(pid, sig);
    EXPECT_EQ(Wait(pid), 0) << "signal " << sig;
    // The session is gone; only the lock files (the window's guard and the
    // sound guard) stay.
    EXPECT_EQ(RuntimeEntries(), 2u) << "signal " << sig;
    EXPECT_TRUE(fs::exists(runtime + "QVStndAlneScreenSaverSemaphore.sound"));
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
  const std::string stale = runtime + "Split.scr." + std::to_string(goneId);
  const std::string waiting = runtime + "Split.scr." + std::to_string(idle.Id());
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
  EXPECT_EQ(Wait(pid), 0);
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
      {{"/c"}, 2},                   // the dialog is not built yet
  };
  for (const Case& c : cases) EXPECT_EQ(Wait(Start(c.Args)), c.ExitStatus) << c.Args[0];
}

}  // namespace
}  // namespace qv
