#pragma once
// Shows a 32-bit surface of the widget's own size. Update() copies the
// surface's pixels into the widget's buffer (made once) and asks for a
// repaint.
#include <FL/Fl_Widget.H>
#include <cstdint>
#include <vector>

#include "platform/Surface32.h"

namespace qv {

class FlSurfaceView : public Fl_Widget {
 public:
  FlSurfaceView(int x, int y, int w, int h);
  void Update(const Surface32& surface);

 protected:
  void draw() override;

 private:
  std::vector<uint8_t> rgb_;  // w x h x 3
};

}  // namespace qv
