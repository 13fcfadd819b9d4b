#pragma once
// The end of the X connection (server gone: log-out, X restart). Xlib ends
// the process once its I/O error handler returns, from deep inside whatever
// call noticed; no exception can cross its frames. So the clean-ups that
// must not be skipped register here, and the handler runs them (newest
// first), prints one line and ends the process with status 1.
#include <functional>

namespace qv {

class XConnectionLoss {
 public:
  // Makes ours the process's X I/O error handler. Call after every library
  // that sets its own (SDL's video start-up) has done so.
  static void Install();
  // Gives a token for Remove. Clean-ups run on the thread that saw the loss
  // and must not use the X connection.
  static int Add(std::function<void()> cleanUp);
  static void Remove(int token);
};

}  // namespace qv
