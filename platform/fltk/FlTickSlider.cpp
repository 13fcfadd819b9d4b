/*
 * A slider whose track takes all but the bottom kTickArea pixels. Draw puts the ticks in that
 * strip at TickX, and handle limits events to the track.
 */
#include "platform/fltk/FlTickSlider.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace qv {

FlTickSlider::FlTickSlider(int x, int y, int w, int h, int maximum, int tickEvery,
                           int thumbLength)
    : Fl_Slider(x, y, w, h), maximum_(maximum), tickEvery_(tickEvery), thumbLength_(thumbLength) {
  type(FL_HOR_NICE_SLIDER);
  box(FL_FLAT_BOX);
  bounds(0, maximum);
  step(1);
  // slider_size takes a fraction of the width, which gives the thumb a fixed length in pixels.
  slider_size(static_cast<double>(thumbLength) / w);
}

int FlTickSlider::TickX(int position) const {
  const int travel = w() - thumbLength_;
  // The thumb's centre travels w minus thumbLength: with x 10, w 200, thumb 20 and maximum 9,
  // position 3 gives 10 + 10 + 180 * 3 / 9 = 80.
  return x() + thumbLength_ / 2 + (maximum_ > 0 ? travel * position / maximum_ : 0);
}

void FlTickSlider::draw() {
  // Filling the whole widget first gives the tick strip its background.
  fl_rectf(x(), y(), w(), h(), color());
  Fl_Slider::draw(x(), y(), w(), h() - kTickArea);
  fl_color(FL_DARK3);
  for (int p = 0; p <= maximum_; p += tickEvery_) {
    const int tx = TickX(p);
    fl_yxline(tx, y() + h() - kTickArea + 1, y() + h() - 1);
  }
  if (Fl::focus() == this) draw_focus(FL_FLAT_BOX, x(), y(), w(), h() - kTickArea);
}

int FlTickSlider::handle(int event) {
  return Fl_Slider::handle(event, x(), y(), w(), h() - kTickArea);
}

}  // namespace qv
