#pragma once
// A decoded still picture: the pixels as a 32-bit surface (alpha byte 0xFF
// unless the format carries alpha) and, for formats with an alpha channel,
// that channel as a plane of its own (one byte a pixel, row by row).
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Surface32.h"

namespace qv {

// Every decoder failure: a damaged, cut-short, oversized or unsupported
// picture. The message says what is wrong in plain words.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Picture {
  Surface32 Image;
  std::vector<uint8_t> Alpha;  // empty, or Width x Height bytes
  bool HasAlpha() const { return !Alpha.empty(); }
};

// Throws PictureError when width or height exceed Surface32::kMaxSide or
// their product exceeds Surface32::kMaxPixels. Decoders call it before they
// allocate.
void CheckPictureSize(int64_t width, int64_t height, const char* format);

}  // namespace qv
