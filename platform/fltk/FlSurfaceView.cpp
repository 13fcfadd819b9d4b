/*
 * Keeps an RGB byte buffer of the widget's size, white at first. Update copies the overlapping
 * part of a surface into it, dropping alpha, and draw paints the buffer.
 */
#include "platform/fltk/FlSurfaceView.h"

#include <FL/fl_draw.H>

namespace qv {

FlSurfaceView::FlSurfaceView(int x, int y, int w, int h)
    : Fl_Widget(x, y, w, h), rgb_(static_cast<size_t>(w) * h * 3, 0xFF) {
  box(FL_NO_BOX);
  clear_visible_focus();
}

void FlSurfaceView::Update(const Surface32& surface) {
  // Only the area both share is copied: a 100x50 surface on a 120x60 view leaves the right 20
  // columns and the bottom 10 rows as they were.
  const int cw = surface.Width() < w() ? surface.Width() : w();
  const int ch = surface.Height() < h() ? surface.Height() : h();
  for (int y = 0; y < ch; ++y) {
    const uint32_t* src = surface.Row(y);
    uint8_t* dst = rgb_.data() + static_cast<size_t>(y) * w() * 3;
    for (int x = 0; x < cw; ++x) {
      dst[3 * x] = static_cast<uint8_t>(src[x] >> 16);
      dst[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
      dst[3 * x + 2] = static_cast<uint8_t>(src[x]);
    }
  }
  redraw();
}

void FlSurfaceView::draw() { fl_draw_image(rgb_.data(), x(), y(), w(), h(), 3); }

}  // namespace qv
