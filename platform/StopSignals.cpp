#include "platform/StopSignals.h"

#include <csignal>
#include <initializer_list>

namespace qv {

static volatile std::sig_atomic_t gStop = 0;

static void OnStopSignal(int) { gStop = 1; }

void InstallStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a sleep or wait returns early
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool StopRequested() { return gStop != 0; }

void ClearStopRequest() { gStop = 0; }

}  // namespace qv
