#pragma once
// Writes an animated WebP with libwebp's animation encoder, which stores
// each frame as the rectangle that changed since the one before, unchanged
// pixels transparent. Lossless, or lossy at a quality from 0 to 100.
//
// Lossy: the first frame is a lossy picture. After it, a pixel whose colour
// is within a tolerance of what is shown keeps what is shown (a wide one in
// busy detail, a narrow one on smooth areas), and the pixels that did change
// are stored near-lossless: the lossless coder stores a sparse change for
// little, where the lossy one pays for every 16 x 16 block a change touches
// (swaying rows touch nearly all of them). A frame in which many pixels
// change is stored lossy again.
//
// Frames are kept by the encoder and the file is written by Finish. The file
// loops forever; alpha is dropped. Throws std::runtime_error when encoding or
// the write fails and std::invalid_argument for a frame of the wrong size.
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
  // Updates shown_ from `frame` and returns how many pixels changed.
  int64_t Hold(const Surface32& frame);
  void Encode(const uint32_t* pixels, bool lossless, int nearLossless, int quality);

  WebPAnimEncoder* encoder_ = nullptr;
  std::FILE* file_ = nullptr;
  std::string path_;
  int width_, height_, delayMs_, quality_;
  int64_t timestamp_ = 0;
  int tolerance_ = 0;  // lossy: how far a busy pixel may drift before it is stored
  Surface32 shown_;    // lossy: the frame as stored so far
};

}  // namespace qv
