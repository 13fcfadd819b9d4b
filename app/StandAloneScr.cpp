// The player's entry point: one mode per process, chosen from the first
// argument and the program file's extension.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Preview.h"
#include "config/FConfig.h"
#include "config/uSettings.h"
#include "platform/InstanceLock.h"
#include "platform/RuntimeFolder.h"
#include "platform/StopSignals.h"
#include "platform/sdl/XHostScreen.h"
#include "saver/FStndAlneScr.h"
#include "saver/uSession.h"
#include "saver/uStartMode.h"

using namespace qv;

static constexpr const char* kInstanceName = "QVStndAlneScreenSaverSemaphore";

int main(int argc, char** argv) {
  std::string program = ProgramFilePath();
  if (program.empty()) program = argc > 0 ? argv[0] : "";
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const TStartRequest req = ChooseStartMode(args, program, std::getenv("XSCREENSAVER_WINDOW"));

  switch (req.Mode) {
    case TStartMode::None:
      return 0;
    case TStartMode::Password:
      return 0;  // no password-change service on this system
    default:
      break;
  }

  // The guard of a show in a host window: one per window.
  const auto hostLockName = [](uint64_t id) {
    return std::string(kInstanceName) + "." + (id ? std::to_string(id) : std::string("root"));
  };
  uint64_t hostWindow = 0;
  std::string lockName = kInstanceName;
  if (req.Mode == TStartMode::Embedded) {
    if (!req.HostWindow.empty()) {
      const auto id = ParseWindowId(req.HostWindow);
      if (!id) {
        std::fprintf(stderr, "StandAloneScr: \"%s\" is not a window id\n", req.HostWindow.c_str());
        return 1;
      }
      hostWindow = *id;
    }
    // One show per host window: XScreenSaver runs one process per monitor.
    lockName = hostLockName(hostWindow);
  }

  const std::string runtime = PrivateRuntimeFolder();
  InstanceLock guard;
  if (guard.Acquire(runtime, lockName) == InstanceLock::Result::Busy) return 0;
  InstallStopSignals();

  if (req.Mode == TStartMode::Embedded) {
    // A show killed outright leaves its session folder behind; one whose
    // window is gone is never reused, so it is removed here. A window that
    // still exists keeps its folder for its next show, which reuses it.
    TSession::RemoveStaleHostSessions(runtime, program, [&](uint64_t id) {
      if (id == hostWindow || id == 0 || XHostScreen::WindowExists(id)) return true;
      InstanceLock probe;
      return probe.Acquire(runtime, hostLockName(id)) != InstanceLock::Result::Acquired;
    });
  }

  switch (req.Mode) {
    case TStartMode::Preview:
      return RunPreview(program, req.SecondArg, runtime);
    case TStartMode::Saver:
    case TStartMode::Embedded: {
      TSaverOptions options;
      options.ProgramFile = program;
      options.Windowed = req.Windowed;
      options.Embedded = req.Mode == TStartMode::Embedded;
      options.HostWindow = hostWindow;
      options.RuntimeFolder = runtime;
      TfmStndAlneScr form(options);
      return form.Run();
    }
    case TStartMode::Config: {
      TConfigFormOptions options;
      options.Dialog.ProgramFile = program;
      options.Dialog.RuntimeFolder = runtime;
      // "/c:ID" names the window that asked for the dialog.
      const std::string first = args.empty() ? std::string() : args[0];
      if (first.size() > 3 && first[2] == ':')
        if (const auto id = ParseWindowId(first.substr(3)); id && XHostScreen::WindowExists(*id))
          options.TransientFor = *id;
      TfmCOnfig form(std::move(options));
      return form.Run();
    }
    default:
      return 0;
  }
}
