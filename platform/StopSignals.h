#pragma once
// SIGTERM, SIGINT and SIGHUP as a request to stop: the handler only sets a
// flag, which the frame loop and the waits poll, so the normal close path
// (and with it the session clean-up) runs on the main thread.
namespace qv {

void InstallStopSignals();
bool StopRequested();
// For tests and for modes that start over.
void ClearStopRequest();

}  // namespace qv
