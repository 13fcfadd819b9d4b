#include "platform/StopSignals.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>

namespace qv {

static volatile std::sig_atomic_t gStop = 0;

static void OnStopSignal(int sig) { gStop = sig; }

void InstallStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a sleep or wait returns early
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool StopRequested() { return gStop != 0; }

int StopSignal() { return gStop; }

void ClearStopRequest() { gStop = 0; }

void EndByStopSignal() {
  const int sig = gStop;
  if (sig == 0) return;
  std::fflush(nullptr);  // the default action ends the process without flushing
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace qv
