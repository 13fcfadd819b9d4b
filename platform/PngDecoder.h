#pragma once
#include <span>

#include "platform/Picture.h"

namespace qv {

// Decodes a PNG of any colour type and depth to 8-bit ARGB. When the file has
// an alpha channel or a tRNS chunk, Picture::Alpha holds it and the alpha
// byte of each pixel carries the same value. Throws PictureError.
class PngDecoder {
 public:
  static Picture Decode(std::span<const uint8_t> data);
};

}  // namespace qv
