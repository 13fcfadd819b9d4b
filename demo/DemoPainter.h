#pragma once
// Paints the demo scene procedurally: an evening sky with a low sun and
// clouds, two mountain ridges, a lake that mirrors them and a meadow in
// front. Also paints the colour-coded mask of the lake and the meadow.
#include <cstdint>

#include "platform/Surface32.h"

namespace qvdemo {

struct DemoScene {
  qv::Surface32 Background;
  qv::Surface32 Mask;  // lake: region 1 (blue), meadow: region 2 (magenta)
};

DemoScene PaintDemoScene(int width, int height, uint32_t seed);

}  // namespace qvdemo
