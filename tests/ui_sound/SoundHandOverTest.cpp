// Two shows in host windows, as XScreenSaver runs them when it switches from
// one to the next: the old one (the real program, a process of its own)
// holds the sound; the new one is silent until the old one ends, then takes
// the sound over within a second or two. Skipped without an X display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/InstanceLock.h"
#include "saver/FStndAlneScr.h"
#include "saver/uSoundGuard.h"
#include "support/TempDir.h"
#include "support/SaverScene.h"

// Last: Xlib defines names such as Bool that the project headers use.
#include <X11/Xlib.h>

namespace qv {
namespace {

using Steady = std::chrono::steady_clock;

TEST(SoundHandOver, TheShowHoldingTheScreenGetsTheSoundWhenTheOldShowEnds) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  const std::string player = std::string(QV_BINARY_DIR) + "/StandAloneScr";
  if (!std::filesystem::exists(player)) GTEST_SKIP() << "StandAloneScr is not built";
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Display* dpy = XOpenDisplay(nullptr);
  ASSERT_NE(dpy, nullptr);
  const Window root = DefaultRootWindow(dpy);
  const Window oldWin = XCreateSimpleWindow(dpy, root, 0, 0, 120, 90, 0, 0, 0);
  const Window newWin = XCreateSimpleWindow(dpy, root, 0, 0, 120, 90, 0, 0, 0);
  XMapWindow(dpy, oldWin);
  XMapWindow(dpy, newWin);
  XSync(dpy, False);

  test::TempDir dir;
  std::string runtime = dir / "run";
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  runtime += "/";
  std::string program = dir / "Split.scr";
  test::WriteSaver(program, player);

  const pid_t old = fork();
  if (old == 0) {
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string id = std::to_string(oldWin);
    execl(program.c_str(), program.c_str(), "-window-id", id.c_str(), nullptr);
    _exit(127);
  }
  ASSERT_GT(old, 0);
  // Wait until the old show holds the sound.
  bool held = false;
  for (int i = 0; i < 200 && !held; ++i) {
    InstanceLock probe;
    held = probe.Acquire(runtime, TSoundGuard::kName) == InstanceLock::Result::Busy;
    if (!held) {
      probe.Release();
      usleep(25000);
    }
  }
  ASSERT_TRUE(held);

  TSaverOptions o;
  o.ProgramFile = program;
  o.Embedded = true;
  o.HostWindow = newWin;
  o.RuntimeFolder = runtime;
  o.MaxFrames = 300;
  TfmStndAlneScr* show = nullptr;
  bool silentAtFirst = false, playerAtTakeOver = false;
  Steady::time_point ended{}, taken{};
  o.AfterFrame = [&](int frame) {
    if (frame == 10) {
      silentAtFirst = !show->SoundOwner() && !show->SoundPlayer();
      kill(old, SIGTERM);
      int status = 0;
      waitpid(old, &status, 0);
      ended = Steady::now();
    }
    if (frame > 10 && show->SoundOwner() && taken == Steady::time_point{}) {
      taken = Steady::now();
      playerAtTakeOver = show->SoundPlayer() != nullptr;
      show->Close();
    }
  };
  TfmStndAlneScr form(o);
  show = &form;
  EXPECT_EQ(form.Run(), 0);
  EXPECT_TRUE(silentAtFirst);
  ASSERT_NE(taken, Steady::time_point{}) << "the sound was never taken over";
  EXPECT_TRUE(playerAtTakeOver);
  EXPECT_LT(taken - ended, std::chrono::seconds(2));
  XDestroyWindow(dpy, oldWin);
  XDestroyWindow(dpy, newWin);
  XCloseDisplay(dpy);
}

}  // namespace
}  // namespace qv
