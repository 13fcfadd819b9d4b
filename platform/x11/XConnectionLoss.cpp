/*
 * Keeps the registered clean-ups in one function-local list of token and function pairs. Add
 * appends to it and Remove erases by token. The I/O error handler set by Install empties the list
 * from the back before it logs and ends the process.
 */
#include "platform/x11/XConnectionLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace qv {

namespace {

std::vector<std::pair<int, std::function<void()>>>& CleanUps() {
  static std::vector<std::pair<int, std::function<void()>>> list;
  return list;
}

int OnConnectionLost(Display* dpy) {
  const char* name = dpy ? DisplayString(dpy) : "";
  auto& list = CleanUps();
  while (!list.empty()) {
    // Each clean-up is taken off the list before it runs, so a clean-up that calls Add or Remove
    // cannot disturb this loop. Exceptions are swallowed so the older clean-ups still run.
    const std::function<void()> f = std::move(list.back().second);
    list.pop_back();
    try {
      f();
    } catch (...) {
    }
  }
  std::fprintf(stderr, "StandAloneScr: lost the connection to the X display %s\n", name);
  std::fflush(stderr);
  // Not exit(): object threads still run, and static destructors must not
  // race them.
  _exit(1);
}

}  // namespace

void XConnectionLoss::Install() { XSetIOErrorHandler(OnConnectionLost); }

int XConnectionLoss::Add(std::function<void()> cleanUp) {
  static int next = 0;
  CleanUps().emplace_back(++next, std::move(cleanUp));
  return next;
}

void XConnectionLoss::Remove(int token) {
  auto& list = CleanUps();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->first == token) {
      list.erase(it);
      return;
    }
}

}  // namespace qv
