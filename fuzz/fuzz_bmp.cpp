// Feeds arbitrary bytes to the BMP decoder: it must answer with a picture
// or a PictureError, never crash, hang or read out of bounds.
#include "fuzz/DecoderTarget.h"
#include "platform/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return qvfuzz::FuzzDecoders<qv::BmpDecoder>(data, size);
}
