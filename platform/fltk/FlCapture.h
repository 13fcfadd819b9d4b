#pragma once
// Reads what a shown window displays into a 32-bit surface (opaque pixels).
// For checks and screenshots. A window just shown is first waited for (at
// most a few seconds) until the server has exposed and it has drawn itself.
#include "platform/Surface32.h"

class Fl_Window;

namespace qv {

bool CaptureWindow(Fl_Window& window, Surface32& out);

}  // namespace qv
