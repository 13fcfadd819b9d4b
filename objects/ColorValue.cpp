#include "objects/ColorValue.h"

#include <array>

namespace qv {

// Classic desktop scheme, 0x00RRGGBB, by system colour index.
static constexpr std::array<uint32_t, 31> kSystemColors = {
    0xC0C0C0,  // scroll bar
    0x008080,  // desktop
    0x000080,  // active caption
    0x808080,  // inactive caption
    0xC0C0C0,  // menu
    0xFFFFFF,  // window
    0x000000,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0xFFFFFF,  // caption text
    0xC0C0C0,  // active border
    0xC0C0C0,  // inactive border
    0x808080,  // application workspace
    0x000080,  // highlight
    0xFFFFFF,  // highlight text
    0xC0C0C0,  // button face
    0x808080,  // button shadow
    0x808080,  // grey text
    0x000000,  // button text
    0xC0C0C0,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x000000,  // 3-D dark shadow
    0xC0C0C0,  // 3-D light
    0x000000,  // tooltip text
    0xFFFFE1,  // tooltip background
    0x000000,  // (unused)
    0x0000FF,  // hot-tracked item
    0x1084D0,  // active caption gradient
    0xB5B5B5,  // inactive caption gradient
    0x000080,  // menu highlight
    0xC0C0C0,  // menu bar
};

uint32_t ColorValueToRgb(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  if (value < 0) {
    const uint32_t index = bits & 0xFF;
    return index < kSystemColors.size() ? kSystemColors[index] : 0;
  }
  const uint32_t r = bits & 0xFF, g = (bits >> 8) & 0xFF, b = (bits >> 16) & 0xFF;
  return (r << 16) | (g << 8) | b;
}

}  // namespace qv
