// Stop requests on Windows: Ctrl+C, Ctrl+Break and the console's close, end
// of session and shutdown, seen by the frame loop through the same flag.
#include "platform/StopSignals.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace qv {

static std::atomic<int> gStop{0};

static BOOL WINAPI OnConsoleEvent(DWORD event) {
  gStop = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
  // The console's close, log-off and shutdown end the process once this
  // returns: give the frame loop a moment to clean up first.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(2000);
  return TRUE;
}

void InstallStopSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool StopRequested() { return gStop != 0; }

int StopSignal() { return gStop; }

void ClearStopRequest() { gStop = 0; }

// Windows has no signal to end by; the exit status stands.
void EndByStopSignal() { std::fflush(nullptr); }

}  // namespace qv
