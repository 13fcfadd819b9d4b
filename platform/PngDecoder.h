#pragma once
#include <span>

#include "platform/Picture.h"

namespace qv {

// Decodes a PNG of any colour type and depth to 8-bit ARGB. When the file has
// an alpha channel (grey+alpha, RGBA), Picture::Alpha holds it and the alpha
// byte of each pixel carries the same value; other files are opaque, a tRNS
// chunk included. Throws PictureError.
class PngDecoder {
 public:
  static Picture Decode(std::span<const uint8_t> data);
};

}  // namespace qv
