#pragma once
// Keeps a shown FLTK window above another X11 window (the window that
// asked for it).
#include <cstdint>

class Fl_Window;

namespace qv {

void SetTransientFor(Fl_Window& window, uint64_t owner);

}  // namespace qv
