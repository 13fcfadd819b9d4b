// The player's entry point: one mode per process, chosen from the first
// argument and the program file's extension.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/Preview.h"
#ifndef QV_NO_DIALOG
#include "config/FConfig.h"
#endif
#include "config/uSettings.h"
#include "platform/Clock.h"
#include "platform/InstanceLock.h"
#include "platform/RuntimeFolder.h"
#include "platform/ScreenSaverSystem.h"
#include "platform/StopSignals.h"
#include "platform/sdl/SdlScreen.h"
#include "saver/FStndAlneScr.h"
#include "saver/uSession.h"
#include "saver/uStartMode.h"
#ifdef _WIN32
#include "platform/win32/WinHostScreen.h"
#else
#include "platform/sdl/SessionBus.h"
#include "platform/x11/XConnectionLoss.h"
#include "platform/x11/XHostScreen.h"
#endif

using namespace qv;

// Windows hands a saver its windows as HWNDs and knows nothing of
// XScreenSaver's host windows.
#ifdef _WIN32
using HostScreen = WinHostScreen;
static constexpr bool kHostWindowForms = false;
#else
using HostScreen = XHostScreen;
static constexpr bool kHostWindowForms = true;
#endif

static constexpr const char* kInstanceName = "QVStndAlneScreenSaverSemaphore";
// How long a show in a host window waits for the one before it to end.
static constexpr int kHandOverWaitMs = 2000;

static int Fail(const std::string& message) {
  std::fprintf(stderr, "StandAloneScr: %s\n", message.c_str());
  return 1;
}

static int Start(const std::vector<std::string>& args, std::string program) {
  const TStartRequest req =
      ChooseStartMode(args, program, std::getenv("XSCREENSAVER_WINDOW"), kHostWindowForms);
  switch (req.Mode) {
    case TStartMode::None:
      return 0;
    case TStartMode::Password: {
      // Silent when the system has no such service.
      PasswordChangeService service;
      if (!service.Available()) return 0;
      const auto parent = ParseWindowId(req.SecondArg);
      if (!parent) return Fail(WindowIdMessage("/a", req.SecondArg));
      service.Change(*parent);
      return 0;
    }
    default:
      break;
  }

  std::string error;
  std::string lockName = kInstanceName;
  uint64_t hostWindowId = 0;  // the show's host window, and what keeps its
  std::string hostKey;        // session apart from other host windows'
#ifndef _WIN32
  PreventSessionBusLaunch();
  // A show in a host window is guarded per window: XScreenSaver runs one
  // process per screen. The guard is keyed by display, screen and window,
  // taken only once the window is known to exist, and its file goes with
  // the show.
  XHostScreen::Key host;
  if (req.Mode == TStartMode::Embedded) {
    uint64_t id = 0;
    if (req.HostWindowMissing) return Fail(WindowIdMessage(req.HostWindowFrom, ""));
    if (!req.HostWindow.empty()) {
      const auto parsed = ParseWindowId(req.HostWindow);
      if (!parsed) return Fail(WindowIdMessage(req.HostWindowFrom, req.HostWindow));
      id = *parsed;
    }
    if (!XHostScreen::Locate(id, host, error)) return Fail(error);
    lockName += "." + host.Text();
    hostWindowId = host.Window;
    hostKey = host.Text();
  }
#endif
  if (req.Mode == TStartMode::Saver && !SdlScreen::DisplayUsable(error)) return Fail(error);

  // Whoever owns a host window (XScreenSaver, a settings program) ends the
  // show in it and starts the next one at once, so the guard may still be
  // held by a show that is just ending: it is waited for, briefly.
  const std::string runtime = PrivateRuntimeFolder();
  const bool hostWindow = req.Mode == TStartMode::Embedded || req.Mode == TStartMode::Preview;
  InstanceLock guard;
  if (guard.Acquire(runtime, lockName, hostWindow ? kHandOverWaitMs : 0) ==
      InstanceLock::Result::Busy)
    return 0;
  InstallStopSignals();

#ifndef _WIN32
  if (req.Mode == TStartMode::Embedded) {
    guard.RemoveFileOnRelease();
    // A show killed outright leaves its session folder (and guard file)
    // behind; one whose window is gone is never reused, so it is removed
    // here, under that window's guard. A window that still exists keeps
    // its folder for its next show, which reuses it.
    TSession::RemoveStaleHostSessions(
        runtime, program, host.Display, [&](int screen, uint64_t id) {
          if (id == host.Window || XHostScreen::WindowExists(id)) return true;
          XHostScreen::Key gone{host.Display, screen, id};
          InstanceLock probe;
          if (probe.Acquire(runtime, std::string(kInstanceName) + "." + gone.Text()) !=
              InstanceLock::Result::Acquired)
            return true;
          probe.RemoveFileOnRelease();
          return false;
        });
  }
  const int lossToken = XConnectionLoss::Add([&guard] { guard.Release(); });
#endif

  int status = 0;
  switch (req.Mode) {
    case TStartMode::Preview:
      status = req.SecondArg.empty() ? Fail(WindowIdMessage("/p", ""))
                                     : RunPreview(program, req.SecondArg, runtime);
      break;
    case TStartMode::Saver:
    case TStartMode::Embedded: {
      TSaverOptions options;
      options.ProgramFile = program;
      options.Windowed = req.Windowed;
      options.Embedded = req.Mode == TStartMode::Embedded;
      options.HostWindow = hostWindowId;
      options.HostKey = hostKey;
      options.RuntimeFolder = runtime;
      // QV_FRAME_REPORT=1 (bench/saver-cpu.sh): on the way out, one line on
      // stderr with the frames shown and the milliseconds from the first,
      // and the wall-clock time (Unix seconds) the first was on screen.
      const bool report = std::getenv("QV_FRAME_REPORT") != nullptr;
      int frames = 0;
      uint32_t firstTick = 0, lastTick = 0;
      timespec firstShown{};
      if (report)
        options.AfterFrame = [&](int n) {
          lastTick = SystemClock::Instance().Ticks();
          if (n == 1) {
            firstTick = lastTick;
            clock_gettime(CLOCK_REALTIME, &firstShown);
          }
          frames = n;
        };
      TfmStndAlneScr form(options);
      status = form.Run();
      if (report)
        std::fprintf(stderr, "frames %d ms %u first %lld.%09ld\n", frames > 0 ? frames - 1 : 0,
                     lastTick - firstTick, static_cast<long long>(firstShown.tv_sec), firstShown.tv_nsec);
      break;
    }
    case TStartMode::Config: {
#ifdef QV_NO_DIALOG
      status = Fail("this build has no configuration dialog");
#else
      TConfigFormOptions options;
      options.Dialog.ProgramFile = program;
      options.Dialog.RuntimeFolder = runtime;
      // "/c:ID" names the window that asked for the dialog.
      if (const auto id = ConfigOwnerWindow(args.empty() ? std::string() : args[0]);
          id && HostScreen::WindowExists(*id))
        options.TransientFor = *id;
      TfmCOnfig form(std::move(options));
      status = form.Run();
#endif
      break;
    }
    default:
      break;
  }
#ifndef _WIN32
  XConnectionLoss::Remove(lossToken);
#endif
  return status;
}

int main(int argc, char** argv) {
  std::string program = ProgramFilePath();
  if (program.empty()) program = argc > 0 ? argv[0] : "";
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int status = 1;
  // Whatever escapes a mode still ends here, after the mode's clean-up ran
  // on the way out: one line, status 1.
  try {
    status = Start(args, program);
  } catch (const std::exception& e) {
    status = Fail(e.what());
  } catch (...) {
    status = Fail("unexpected failure");
  }
  // A show ended by a stop signal ends by that signal, so whoever started
  // it sees why.
  EndByStopSignal();
  return status;
}
