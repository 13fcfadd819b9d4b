#pragma once
// A horizontal slider over whole positions with a tick mark every few
// positions drawn under its track, and a thumb of a fixed length in pixels.
#include <FL/Fl_Slider.H>

namespace qv {

class FlTickSlider : public Fl_Slider {
 public:
  FlTickSlider(int x, int y, int w, int h, int maximum, int tickEvery, int thumbLength);
  int handle(int event) override;
  int Position() const { return static_cast<int>(value()); }
  // The x of the tick for `position`, in window coordinates.
  int TickX(int position) const;

 protected:
  void draw() override;

 private:
  static constexpr int kTickArea = 5;
  int maximum_, tickEvery_, thumbLength_;
};

}  // namespace qv
