// Feeds arbitrary bytes to the GIF decoder and to the first-frame picture
// built from it: each must answer or throw PictureError, never crash.
#include "fuzz/DecoderTarget.h"
#include "platform/GifDecoder.h"
#include "platform/PictureLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return qvfuzz::FuzzDecoders<qv::GifDecoder, qv::PictureLoader>(data, size);
}
