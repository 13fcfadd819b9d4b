#pragma once
// A plain rectangle: an optional fill and a one-pixel outline, both inside
// the widget's box. It takes no input.
#include <FL/Enumerations.H>
#include <FL/Fl_Widget.H>
#include <cstdint>
#include <optional>

namespace qv {

// An FLTK colour from 0xRRGGBB.
inline Fl_Color FlRgb(uint32_t rgb) {
  return fl_rgb_color(static_cast<uchar>(rgb >> 16), static_cast<uchar>(rgb >> 8),
                      static_cast<uchar>(rgb));
}

class FlShape : public Fl_Widget {
 public:
  // `fill` empty: outline only.
  FlShape(int x, int y, int w, int h, std::optional<uint32_t> fill, uint32_t outline);

 protected:
  void draw() override;

 private:
  std::optional<uint32_t> fill_;
  uint32_t outline_;
};

}  // namespace qv
