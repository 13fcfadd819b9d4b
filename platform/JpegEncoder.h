#pragma once
#include <span>
#include <vector>

#include "platform/Surface32.h"

namespace qv {

// Encodes a surface (alpha dropped) as a baseline JPEG. quality 1..100.
class JpegEncoder {
 public:
  static std::vector<uint8_t> Encode(const Surface32& image, int quality = 90);
};

}  // namespace qv
