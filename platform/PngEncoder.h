#pragma once
// Writes a surface as an 8-bit RGB PNG (the alpha byte of each pixel is
// dropped). Throws std::runtime_error when encoding or writing fails and
// std::invalid_argument for an empty surface.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Surface32.h"

namespace qv {

class PngEncoder {
 public:
  static std::vector<uint8_t> Encode(const Surface32& image);
  // Encodes and writes the file `path` (replaced if it exists).
  static void Save(const Surface32& image, const std::string& path);
};

}  // namespace qv
