#include "platform/fltk/FlTransient.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace qv {

void SetTransientFor(Fl_Window& window, uint64_t owner) {
  if (!window.shown() || !owner) return;
  XSetTransientForHint(fl_display, fl_xid(&window), static_cast<::Window>(owner));
}

}  // namespace qv
