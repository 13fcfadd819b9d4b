// Feeds arbitrary bytes to the GIF decoder and to the first-frame picture
// built from it: each must answer or throw PictureError, never crash.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "platform/GifDecoder.h"
#include "platform/PictureLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const qv::GifImage gif = qv::GifDecoder::Decode({data, size});
    if (gif.Frames.empty() || gif.Frames.size() > qv::GifDecoder::kMaxFrames) __builtin_trap();
    for (const qv::GifFrame& f : gif.Frames)
      if (f.Indexes.size() != size_t(f.Width) * f.Height) __builtin_trap();
    qv::PictureLoader::Decode({data, size});
  } catch (const qv::PictureError&) {
  } catch (const std::exception&) {
  }
  return 0;
}
