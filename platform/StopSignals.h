#pragma once
// SIGTERM, SIGINT and SIGHUP as a request to stop: the handler only sets a
// flag, which the frame loop and the waits poll, so the normal close path
// (and with it the session clean-up) runs on the main thread.
namespace qv {

void InstallStopSignals();
bool StopRequested();
// The signal that asked to stop, 0 when none came.
int StopSignal();
// For tests and for modes that start over.
void ClearStopRequest();
// Once everything is cleaned up: ends the process by the signal that asked
// to stop, with its default action, so the parent sees that signal as the
// cause. Returns only when no stop signal came.
void EndByStopSignal();

}  // namespace qv
