/*
 * Draws an optional filled rectangle and then its one-pixel outline, so the outline stays on top
 * of the fill.
 */
#include "platform/fltk/FlShape.h"

#include <FL/fl_draw.H>

namespace qv {

FlShape::FlShape(int x, int y, int w, int h, std::optional<uint32_t> fill, uint32_t outline)
    : Fl_Widget(x, y, w, h), fill_(fill), outline_(outline) {
  box(FL_NO_BOX);
  clear_visible_focus();
}

void FlShape::draw() {
  if (fill_) fl_rectf(x(), y(), w(), h(), FlRgb(*fill_));
  fl_color(FlRgb(outline_));
  fl_rect(x(), y(), w(), h());
}

}  // namespace qv
