#pragma once
// Paints the frames of a decoded GIF, one after another, onto a canvas of
// the logical screen's size: the previous frame's disposal first (2 clears
// its area to the key colour, 3 restores what was under it), then the
// frame's own pixels. A frame's transparent index and colour indexes outside
// its colour table are not painted; the parts of a frame outside the canvas
// are clipped. Painted pixels are opaque.
#include <cstdint>

#include "platform/GifDecoder.h"
#include "platform/Surface32.h"

namespace qv {

class GifComposer {
 public:
  // The colour of everything no frame has painted (alpha 0, yellow); it is
  // never drawn.
  static constexpr uint32_t kKeyColor = 0x00FFFF00u;

  // Clears the canvas to the key colour and forgets the previous frame.
  void Reset(Surface32& canvas);
  void Paint(Surface32& canvas, const GifImage& gif, int index);

 private:
  int previous_ = -1;
  Rect previousRect_;
  int previousDisposal_ = 0;
  Surface32 backup_;  // canvas-sized; holds the area under a disposal-3 frame
};

}  // namespace qv
