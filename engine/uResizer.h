#pragma once
// Scales a project's scene to a target size in place: the background by
// bilinear resampling, the region mask by nearest neighbour, and the
// pixel-valued wave fields (Amplitude by the width ratio, Jitter by the
// height ratio). The authored size, the weather record and every other wave
// field stay as they are.
#include "package/uQVProject.h"

namespace qv {

// With `proportional` the scene keeps its proportions and fits inside
// width x height, touching two opposite sides. An empty background or a
// target of 0 (or less) in either direction leaves the project unchanged.
void ResizeScene(bool proportional, TProject& project, int width, int height);

// The size ResizeScene gives a w0 x h0 background for the target; (w0, h0)
// when it would skip.
struct SceneSize {
  int Width, Height;
};
SceneSize FitScene(bool proportional, int w0, int h0, int width, int height);

// Bilinear resampling of `src` to w x h, 15-bit fixed point per channel;
// a same-size source is copied unchanged. The alpha byte becomes 0xFF.
void ResampleBilinear(const Surface32& src, Surface32& dst, int w, int h);
// Nearest-neighbour resampling: every target pixel is one source pixel.
void ResampleNearest(const Surface32& src, Surface32& dst, int w, int h);

}  // namespace qv
