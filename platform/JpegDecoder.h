#pragma once
#include <span>

#include "platform/Picture.h"

namespace qv {

// Decodes one complete JPEG (JFIF) stream at full size. Grey and colour
// streams both give opaque pixels (alpha byte 0xFF). Throws PictureError.
class JpegDecoder {
 public:
  static Picture Decode(std::span<const uint8_t> data);
};

}  // namespace qv
