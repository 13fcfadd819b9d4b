#pragma once
#include <span>
#include <string>

#include "platform/Picture.h"

namespace qv {

// Picks the decoder by the content's signature (JPEG, PNG, GIF first frame,
// BMP). Throws PictureError for unknown or bad content.
class PictureLoader {
 public:
  static Picture Decode(std::span<const uint8_t> data);
  static Picture LoadFile(const std::string& path);
};

}  // namespace qv
