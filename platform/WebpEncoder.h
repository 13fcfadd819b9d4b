#pragma once
// Writes an animated WebP with libwebp's animation encoder, which stores
// each frame as what changed since the one before. Lossless, or lossy at a
// quality from 0 to 100. Frames are kept by the encoder and the file is
// written by Finish. The file loops forever; alpha is dropped. Throws
// std::runtime_error when encoding or the write fails and
// std::invalid_argument for a frame of the wrong size.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Surface32.h"

struct WebPAnimEncoder;

namespace qv {

class WebpEncoder {
 public:
  static constexpr int kLossless = -1;

  // Creates `path`; every frame must be width x height (1..16383 each).
  // `quality`: kLossless or 0..100.
  WebpEncoder(const std::string& path, int width, int height, int delayMs, int quality);
  ~WebpEncoder();  // leaves an empty file if Finish was not called
  WebpEncoder(const WebpEncoder&) = delete;
  WebpEncoder& operator=(const WebpEncoder&) = delete;

  void AddFrame(const Surface32& frame);
  // Assembles the animation, writes it and closes the file.
  void Finish();

 private:
  void Fail(const std::string& what);

  WebPAnimEncoder* encoder_ = nullptr;
  std::FILE* file_ = nullptr;
  std::string path_;
  int width_, height_, delayMs_, quality_;
  int64_t timestamp_ = 0;
};

}  // namespace qv
