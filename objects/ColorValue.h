#pragma once
// Colour values as object descriptions store them: red in the low byte, then
// green, then blue; a negative value names a system colour by its low byte.
#include <cstdint>

namespace qv {

// The colour as 0x00RRGGBB. System colours resolve to the classic desktop
// scheme (there is no system palette to ask on this platform); an unknown
// system colour index gives black.
uint32_t ColorValueToRgb(int32_t value);

// The same colour as an opaque 32-bit pixel (alpha 255).
inline uint32_t ColorValueToPixel(int32_t value) { return 0xFF000000u | ColorValueToRgb(value); }

}  // namespace qv
