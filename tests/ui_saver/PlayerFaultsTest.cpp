// The built player where things go wrong around it: no display, a display
// that goes away, several screens and displays, bad arguments, odd files
// beside it. Each test starts X servers of its own (Xvfb).
#include <algorithm>
#include <fstream>

// The player's headers come before Xlib's macros (None, Status).
#include "platform/x11/XHostScreen.h"
#include "Player.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

constexpr const char* kGuard = "QVStndAlneScreenSaverSemaphore";
constexpr const char* kSoundGuard = "QVStndAlneScreenSaverSemaphore.sound";

class PlayerFaultsTest : public test::PlayerTest {
 protected:
  // The environment of a show on `display` through SDL's X11 driver.
  static Env On(const std::string& display) {
    return {{"DISPLAY", display}, {"SDL_VIDEODRIVER", std::nullopt}};
  }
  bool SessionRuns(const std::string& name) const { return fs::exists(runtime + name + "/project.qvp"); }
  // The session folder of the show on the root window of screen `s`.
  std::string RootSession(const test::XServer& x, int s) const {
    Display* dpy = test::OpenDisplay(x.Name().c_str());
    const unsigned long root = dpy ? RootWindow(dpy, s) : 0;
    if (dpy) XCloseDisplay(dpy);
    return "Split.scr." + XHostScreen::DisplayKey(x.Name()) + "." + std::to_string(s) + "." +
           std::to_string(root);
  }
};

// Without a display there is nothing to show and no input to end the show:
// the player ends at once and leaves no session and no guard behind, so a
// later start on a working display is not turned away.
TEST_F(PlayerFaultsTest, NoUsableDisplayEndsAtOnceLeavingNothing) {
  test::XServer gone({"320x240x24"});
  ASSERT_TRUE(gone.Ok());
  gone.Stop();  // a display name that no server answers
  struct Case {
    std::optional<std::string> Display;
    Names Args;
  };
  const Case cases[] = {
      {std::nullopt, {"/s"}},         {gone.Name(), {"/s"}},
      {std::nullopt, {"-root"}},      {gone.Name(), {"-window-id", "0x400001"}},
  };
  for (const Case& c : cases) {
    ClearErrors();
    const pid_t pid = Start(c.Args, {{"DISPLAY", c.Display}, {"SDL_VIDEODRIVER", std::nullopt}});
    EXPECT_EQ(WaitAtMost(pid, 5000), 1) << c.Args[0] << " " << c.Display.value_or("(unset)");
    const std::string errors = Errors();
    EXPECT_NE(errors.find("X display"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(RuntimeEntries(), Names{}) << c.Args[0];
  }
}

// A folder named like the settings file is an unreadable settings file:
// the show runs with the defaults and ends cleanly.
TEST_F(PlayerFaultsTest, ASettingsFolderBesideTheSaverMeansDefaults) {
  ASSERT_EQ(mkdir((dir / "Split.ini").c_str(), 0700), 0);
  const pid_t pid = Start({"/s"}, {{"SDL_VIDEODRIVER", "dummy"}});
  EXPECT_TRUE(Eventually([&] { return SessionRuns("Split.scr"); }));
  EXPECT_TRUE(StillRunsAfter(pid, 300));
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitAtMost(pid, 5000), 128 + SIGTERM);
  EXPECT_EQ(RuntimeEntries(), Names{kGuard});
  EXPECT_EQ(Errors(), "");
}

// The X server going away (log-out, X restart) ends the show, session and
// window guard removed, with one line and status 1.
TEST_F(PlayerFaultsTest, AServerThatGoesAwayEndsTheShowCleanly) {
  struct Case {
    Names Args;
    Names Left;  // what stays in the runtime folder
  };
  const Case cases[] = {
      {{"-root"}, {kSoundGuard}},
      {{"/s"}, {kGuard}},
  };
  for (const Case& c : cases) {
    for (const std::string& name : RuntimeEntries()) fs::remove(runtime + name);
    test::XServer x({"320x240x24"});
    ASSERT_TRUE(x.Ok());
    ClearErrors();
    const pid_t pid = Start(c.Args, On(x.Name()));
    const std::string session = c.Args[0] == "/s" ? "Split.scr" : RootSession(x, 0);
    EXPECT_TRUE(Eventually([&] { return SessionRuns(session); })) << session;
    x.Stop();
    EXPECT_EQ(WaitAtMost(pid, 5000), 1) << c.Args[0];
    EXPECT_NE(Errors().find("lost the connection to the X display"), std::string::npos) << Errors();
    EXPECT_EQ(RuntimeEntries(), c.Left) << c.Args[0];
  }
}

// The same for a preview still waiting for its window to be shown: one
// line, status 1, nothing left but the guard's file.
TEST_F(PlayerFaultsTest, AServerThatGoesAwayEndsAWaitingPreviewCleanly) {
  test::XServer x({"320x240x24"});
  ASSERT_TRUE(x.Ok());
  // A window never mapped, kept when this connection closes.
  Display* dpy = test::OpenDisplay(x.Name().c_str());
  ASSERT_NE(dpy, nullptr);
  const Window win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 160, 120, 0, 0, 0);
  XSetCloseDownMode(dpy, RetainPermanent);
  XCloseDisplay(dpy);
  const pid_t pid = Start({"/p", std::to_string(win)}, On(x.Name()));
  // The preview has the window once it listens to its structure events.
  const auto previewHasWindow = [&] {
    Display* d = test::OpenDisplay(x.Name().c_str());
    XWindowAttributes a{};
    const bool has = d && XGetWindowAttributes(d, win, &a) && (a.all_event_masks & StructureNotifyMask);
    if (d) XCloseDisplay(d);
    return has;
  };
  ASSERT_TRUE(Eventually(previewHasWindow));
  x.Stop();
  EXPECT_EQ(WaitAtMost(pid, 5000), 1);
  const std::string errors = Errors();
  EXPECT_NE(errors.find("lost the connection to the X display"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(RuntimeEntries(), Names{kGuard});
}

// XScreenSaver runs one show per screen, each on its screen's root window;
// two displays may have windows of the same id. None turns another away.
TEST_F(PlayerFaultsTest, EachScreenAndEachDisplayGetsItsOwnShow) {
  test::XServer two({"320x240x24", "200x150x24"});
  test::XServer other({"320x240x24"});
  ASSERT_TRUE(two.Ok() && other.Ok());
  const std::string displays[] = {two.Screen(0), two.Screen(1), other.Name()};
  std::vector<pid_t> shows;
  for (const std::string& d : displays) shows.push_back(Start({"-root"}, On(d)));
  for (const std::string& s : {RootSession(two, 0), RootSession(two, 1), RootSession(other, 0)})
    EXPECT_TRUE(Eventually([&] { return SessionRuns(s); })) << s;
  for (pid_t pid : shows) EXPECT_TRUE(StillRunsAfter(pid, 200));
  EXPECT_TRUE(Eventually([&] { return test::RootShows(two.Name(), 1, 5, 75, test::kRed); }));
  EXPECT_TRUE(test::RootShows(two.Name(), 1, 195, 75, test::kBlue));
  EXPECT_TRUE(test::RootShows(two.Name(), 0, 5, 120, test::kRed));
  EXPECT_TRUE(test::RootShows(other.Name(), 0, 315, 120, test::kBlue));
  // A second show for a screen that has one is still turned away.
  EXPECT_EQ(WaitAtMost(Start({"-root"}, On(two.Screen(1))), 5000), 0);
  for (pid_t pid : shows) {
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitAtMost(pid, 5000), 128 + SIGTERM);
  }
  EXPECT_EQ(RuntimeEntries(), Names{kSoundGuard});
  EXPECT_EQ(Errors(), "");
}

// A window that does not exist takes no guard and leaves no file.
TEST_F(PlayerFaultsTest, ARefusedWindowLeavesNoLockFile) {
  test::XServer x({"320x240x24"});
  ASSERT_TRUE(x.Ok());
  EXPECT_EQ(WaitAtMost(Start({"-window-id", "0x7"}, On(x.Name())), 5000), 1);
  EXPECT_NE(Errors().find("no window with id 0x7"), std::string::npos) << Errors();
  EXPECT_EQ(RuntimeEntries(), Names{});
}

// Full screen is the display's default screen: ":N.1" shows on screen 1.
TEST_F(PlayerFaultsTest, FullScreenCoversTheDefaultScreenOfTheDisplay) {
  test::XServer x({"640x480x24", "320x240x24"});
  ASSERT_TRUE(x.Ok());
  const pid_t pid = Start({"/s"}, On(x.Screen(1)));
  EXPECT_TRUE(Eventually([&] { return test::RootShows(x.Name(), 1, 5, 120, test::kRed); }));
  EXPECT_TRUE(test::RootShows(x.Name(), 1, 315, 120, test::kBlue));
  EXPECT_FALSE(test::RootShows(x.Name(), 0, 5, 240, test::kRed));
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitAtMost(pid, 5000), 128 + SIGTERM);
}

// A missing or malformed window id is answered with the expected form.
TEST_F(PlayerFaultsTest, WindowIdMistakesAreExplained) {
  struct Case {
    Names Args;
    const char* Says;
  };
  const Case cases[] = {
      {{"/p:1234"}, "\"/p\" needs a window id as the next argument"},
      {{"-window-id"}, "\"-window-id\" needs a window id as the next argument"},
      {{"-window-id", "12ab"}, "\"12ab\" is not a window id"},
      {{"/p", "x1"}, "\"X1\" is not a window id"},
  };
  for (const Case& c : cases) {
    ClearErrors();
    EXPECT_EQ(WaitAtMost(Start(c.Args), 5000), 1) << c.Args[0];
    EXPECT_NE(Errors().find(c.Says), std::string::npos) << Errors();
    EXPECT_NE(Errors().find("\"0x\" and hex digits"), std::string::npos) << Errors();
  }
}

// The pids of the processes that `parent` started.
Names ChildrenOf(pid_t parent) {
  std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  Names pids;
  for (std::string p; in >> p;) pids.push_back(p);
  return pids;
}

// With no session bus, the window library would start one through
// dbus-launch, whose daemon outlives the show. The show runs no program.
TEST_F(PlayerFaultsTest, NoProgramIsStarted) {
  if (system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no usable strace";
  test::XServer x({"320x240x24"});
  ASSERT_TRUE(x.Ok());
  const std::string trace = dir / "trace";
  const pid_t strace = fork();
  if (strace == 0) {
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("DISPLAY", x.Name().c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("SDL_VIDEODRIVER");
    execlp("strace", "strace", "-f", "-qq", "-e", "trace=execve", "-o", trace.c_str(),
           program.c_str(), "/s", static_cast<char*>(nullptr));
    _exit(127);
  }
  EXPECT_TRUE(Eventually([&] { return SessionRuns("Split.scr"); }, 10000));
  usleep(500000);
  const Names shows = ChildrenOf(strace);
  ASSERT_EQ(shows.size(), 1u);
  kill(std::stoi(shows[0]), SIGTERM);
  Wait(strace);
  std::ifstream in(trace);
  Names execs;
  for (std::string line; std::getline(in, line);)
    if (line.find("execve(") != std::string::npos) execs.push_back(line);
  ASSERT_EQ(execs.size(), 1u) << execs.back();
  EXPECT_NE(execs[0].find(program), std::string::npos);
}

}  // namespace
}  // namespace qv
