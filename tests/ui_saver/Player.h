#pragma once
// What the tests of the built player share: host windows of the test's own,
// X servers of the test's own (Xvfb), and the player started as a process.
#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status) come after the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/SaverScene.h"
#include "support/TempDir.h"

namespace qv::test {

// A connection to `name` (null: $DISPLAY), tried a few times: a server
// whose last client just left refuses connections while it resets.
inline Display* OpenDisplay(const char* name) {
  for (int tries = 0; tries < 20; ++tries) {
    if (Display* dpy = XOpenDisplay(name)) return dpy;
    usleep(100000);
  }
  return nullptr;
}

// A plain window of the test's own, mapped and ready, on `display` (null:
// $DISPLAY) and its default screen.
class HostWindow {
 public:
  HostWindow(int w, int h, const char* display = nullptr) {
    dpy_ = OpenDisplay(display);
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
  void Clear() {
    XClearWindow(dpy_, win_);
    XSync(dpy_, False);
  }
  // The window's pixels, read by the test's own connection.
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

// An Xvfb server of the test's own on a free display number, with one
// screen per entry of `screens` ("WxHx24").
class XServer {
 public:
  explicit XServer(const std::vector<std::string>& screens) {
    // Display numbers well away from those xvfb-run and others pick.
    static int next = 300 + getpid() % 2000 * 8;
    for (int tries = 0; tries < 20 && name_.empty(); ++tries) Launch(next++, screens);
  }
  ~XServer() { Stop(); }
  bool Ok() const { return !name_.empty(); }
  // ":N"; ":N.S" names screen S.
  const std::string& Name() const { return name_; }
  std::string Screen(int s) const { return name_ + "." + std::to_string(s); }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  void Launch(int number, const std::vector<std::string>& screens) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 2);
      // -noreset: a server with no clients left resets and refuses
      // connections meanwhile; the player opens and closes its own.
      std::vector<std::string> args{"Xvfb", ":" + std::to_string(number), "-displayfd",
                                    std::to_string(fds[1]), "-nolisten", "tcp", "-noreset"};
      for (size_t i = 0; i < screens.size(); ++i) {
        args.push_back("-screen");
        args.push_back(std::to_string(i));
        args.push_back(screens[i]);
      }
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("Xvfb", argv.data());
      _exit(127);
    }
    close(fds[1]);
    std::string got;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') got.push_back(c);
    close(fds[0]);
    if (!got.empty()) {
      name_ = ":" + got;
      return;
    }
    waitpid(pid_, nullptr, 0);  // that number is taken: the server gave up
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string name_;
};

// Whether the root window of screen `s` of `display` shows `want` at (x, y).
inline bool RootShows(const std::string& display, int s, int x, int y, uint32_t want) {
  Display* dpy = OpenDisplay(display.c_str());
  if (!dpy) return false;
  XImage* img = XGetImage(dpy, RootWindow(dpy, s), x, y, 1, 1, AllPlanes, ZPixmap);
  const bool near = img && Near(static_cast<uint32_t>(XGetPixel(img, 0, 0)) | 0xFF000000u, want);
  if (img) XDestroyImage(img);
  XCloseDisplay(dpy);
  return near;
}

// The real program, packed as a saver from the built player, started as a
// process with the test's folder as its runtime folder.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string player = std::string(QV_BINARY_DIR) + "/StandAloneScr";
    if (!std::filesystem::exists(player)) GTEST_SKIP() << "StandAloneScr is not built";
    runtime = dir / "run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    runtime += "/";
    program = dir / "Split.scr";
    WriteSaver(program, player);
  }
  using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;
  // Starts the saver with `args`; `env` sets (or, without a value, unsets)
  // variables on top of the test's own. Standard error goes to Errors().
  pid_t Start(const std::vector<std::string>& args, const Env& env = {}) {
    const std::string errors = dir / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      unsetenv("XSCREENSAVER_WINDOW");
      for (const auto& [name, value] : env) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
      }
      const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (fd >= 0) dup2(fd, 2);
      std::vector<char*> argv{program.data()};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }
  // Exit status, or 128 + the signal that ended it.
  static int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return ExitCode(status);
  }
  // As Wait, at most `ms`; a process still running then is killed and -1
  // given.
  int WaitAtMost(pid_t pid, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return ExitCode(status);
      usleep(20000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  // Whether the process is still running after `ms`.
  bool StillRunsAfter(pid_t pid, int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
  }
  std::string Errors() const { return ReadFile(dir / "stderr"); }
  void ClearErrors() const { WriteFile(dir / "stderr", ""); }
  std::vector<std::string> RuntimeEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(runtime))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Waits until `pred` holds, at most `ms`.
  template <class F>
  static bool Eventually(F pred, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 50) {
      if (pred()) return true;
      usleep(50000);
    }
    return pred();
  }

  TempDir dir;
  std::string runtime, program;
};

}  // namespace qv::test
