/*
 * Validates a picture's width and height before a decoder allocates. It throws PictureError naming
 * the format and the offending size.
 */
#include "platform/Picture.h"

namespace qv {

void CheckPictureSize(int64_t width, int64_t height, const char* format) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  // Checks in order: non-positive sides, then either side over the cap, then the total pixel
  // count.
  if (width <= 0 || height <= 0)
    throw PictureError(std::string(format) + ": empty or negative picture size " + size);
  if (width > Surface32::kMaxSide || height > Surface32::kMaxSide)
    throw PictureError(std::string(format) + ": picture side too large (" + size + ", at most " +
                       std::to_string(Surface32::kMaxSide) + ")");
  if (width * height > Surface32::kMaxPixels)
    throw PictureError(std::string(format) + ": picture has too many pixels (" + size + ")");
}

}  // namespace qv
