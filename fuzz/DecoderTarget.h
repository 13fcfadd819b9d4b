#pragma once
// The body shared by the picture decoders' fuzz targets: each decoder is fed
// the bytes and must answer with a well-formed result or a PictureError.
// Any other exception is a fault: it is named on stderr and the process
// aborts, so the fuzzer and the corpus replay both report it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <typeinfo>

#include "platform/GifDecoder.h"
#include "platform/Picture.h"

namespace qvfuzz {

inline void CheckDecoded(const qv::Picture& pic) {
  if (pic.HasAlpha() && pic.Alpha.size() != size_t(pic.Image.Width()) * pic.Image.Height())
    __builtin_trap();
}

inline void CheckDecoded(const qv::GifImage& gif) {
  if (gif.Frames.empty() || gif.Frames.size() > qv::GifDecoder::kMaxFrames) __builtin_trap();
  for (const qv::GifFrame& f : gif.Frames)
    if (f.Indexes.size() != size_t(f.Width) * f.Height) __builtin_trap();
}

// Runs Decoder::Decode for each decoder given, each on its own.
template <class... Decoders>
int FuzzDecoders(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  auto one = [&]<class Decoder>() {
    try {
      CheckDecoded(Decoder::Decode(bytes));
    } catch (const qv::PictureError&) {
    } catch (const std::exception& e) {
      std::fprintf(stderr, "decoder threw %s: %s\n", typeid(e).name(), e.what());
      std::abort();
    }
  };
  (one.template operator()<Decoders>(), ...);
  return 0;
}

}  // namespace qvfuzz
