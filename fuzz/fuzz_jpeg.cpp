// Feeds arbitrary bytes to the JPEG decoder: it must answer with a picture
// or a PictureError, never crash, hang or read out of bounds.
#include "fuzz/DecoderTarget.h"
#include "platform/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return qvfuzz::FuzzDecoders<qv::JpegDecoder>(data, size);
}
