#pragma once
#include <span>

#include "platform/Picture.h"

namespace qv {

// Reads uncompressed Windows bitmaps: 1, 4, 8 (palette), 16, 24 and 32 bits a
// pixel, bottom-up or top-down, and RLE8/RLE4. Throws PictureError.
class BmpDecoder {
 public:
  static Picture Decode(std::span<const uint8_t> data);
};

}  // namespace qv
