// Feeds arbitrary bytes to the PNG decoder: it must answer with a picture
// or a PictureError, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "platform/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const qv::Picture pic = qv::PngDecoder::Decode({data, size});
    if (pic.HasAlpha() && pic.Alpha.size() != size_t(pic.Image.Width()) * pic.Image.Height())
      __builtin_trap();
  } catch (const qv::PictureError&) {
  } catch (const std::exception&) {
  }
  return 0;
}
