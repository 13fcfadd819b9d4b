#include "platform/fltk/FlTransient.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace qv {

void SetTransientFor(Fl_Window& window, uint64_t owner) {
  if (!window.shown() || !owner) return;
#ifdef _WIN32
  // An owned window stays above its owner and goes with it.
  SetWindowLongPtrW(fl_xid(&window), GWLP_HWNDPARENT, static_cast<LONG_PTR>(owner));
#else
  XSetTransientForHint(fl_display, fl_xid(&window), static_cast<::Window>(owner));
#endif
}

}  // namespace qv
