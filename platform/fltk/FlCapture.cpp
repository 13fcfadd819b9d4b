#include "platform/fltk/FlCapture.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <chrono>
#include <vector>

namespace qv {

bool CaptureWindow(Fl_Window& window, Surface32& out) {
  if (!window.shown()) return false;
  // Fl::flush() leaves a window just shown undrawn, its damage standing,
  // until the server has exposed it; on a busy server that takes a while.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (Fl::flush(); window.damage(); Fl::flush()) {
    if (std::chrono::steady_clock::now() >= deadline || !window.shown()) return false;
    Fl::wait(0.01);
  }
  window.make_current();
  const int w = window.w(), h = window.h();
  std::vector<uchar> rgb(static_cast<size_t>(w) * h * 3);
  if (!fl_read_image(rgb.data(), 0, 0, w, h)) return false;
  out.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    const uchar* src = rgb.data() + static_cast<size_t>(y) * w * 3;
    uint32_t* dst = out.Row(y);
    for (int x = 0; x < w; ++x)
      dst[x] = 0xFF000000u | uint32_t(src[3 * x]) << 16 | uint32_t(src[3 * x + 1]) << 8 |
               src[3 * x + 2];
  }
  return true;
}

}  // namespace qv
