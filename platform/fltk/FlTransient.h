#pragma once
// Keeps a shown FLTK window above another window (the window that asked
// for it): an X11 window id, or an HWND on Windows.
#include <cstdint>

class Fl_Window;

namespace qv {

void SetTransientFor(Fl_Window& window, uint64_t owner);

}  // namespace qv
