#pragma once
// Writes an animated GIF frame by frame: every frame gets its own palette of
// up to 256 colours (median cut over the frame), a fixed delay, and the file
// loops forever. Alpha is dropped. Throws std::runtime_error when a write
// fails and std::invalid_argument for a frame of the wrong size.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Surface32.h"

struct GifFileType;

namespace qv {

class GifEncoder {
 public:
  // Creates `path`; every frame must be width x height (1..65535 each).
  GifEncoder(const std::string& path, int width, int height, int delayMs);
  ~GifEncoder();  // closes the file if Finish was not called (errors ignored)
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  void AddFrame(const Surface32& frame);
  // Writes the trailer and closes the file.
  void Finish();

  // The delay in hundredths of a second that a delay in milliseconds gets.
  static int DelayCentiseconds(int delayMs);

 private:
  void Fail(const char* what, int error);

  GifFileType* gif_ = nullptr;
  std::string path_;
  int width_, height_;
  int delayCs_;
  std::vector<uint8_t> red_, green_, blue_, indexes_;
};

}  // namespace qv
