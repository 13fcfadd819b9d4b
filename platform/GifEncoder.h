#pragma once
// Writes an animated GIF frame by frame. Colours are quantised and dithered
// with libimagequant. Frames offered to AddToPalette first (a first pass over
// the animation) give one palette for the whole file; a frame that palette
// shows badly, or every frame when there was no first pass, gets a palette
// of its own. After the first frame only the rectangle that changed is
// stored, with the pixels that stay as they are shown transparent. The file
// loops forever; alpha is dropped. Throws std::runtime_error when a write
// fails and std::invalid_argument for a frame of the wrong size.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Surface32.h"

struct GifFileType;
struct liq_attr;
struct liq_histogram;
struct liq_palette;

namespace qv {

class GifEncoder {
 public:
  // Creates `path`; every frame must be width x height (1..65535 each).
  GifEncoder(const std::string& path, int width, int height, int delayMs);
  ~GifEncoder();  // closes the file if Finish was not called (errors ignored)
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // First pass, before the first AddFrame: the frame's colours count
  // towards the shared palette.
  void AddToPalette(const Surface32& frame);
  void AddFrame(const Surface32& frame);
  // Writes the trailer and closes the file.
  void Finish();

  // Frames stored so far with the shared palette and with their own.
  int SharedPaletteFrames() const { return sharedFrames_; }
  int OwnPaletteFrames() const { return ownFrames_; }

  // The delay in hundredths of a second that a delay in milliseconds gets.
  static int DelayCentiseconds(int delayMs);

 private:
  struct Rect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
  };
  void Fail(const char* what, int error);
  void CheckSize(const Surface32& frame) const;
  void ToRgba(const Surface32& frame);
  void WriteHeader();
  Rect FindChanges(bool first);
  // Remaps the rectangle to `palette` colours (the shared ones when
  // `shared`), dithered; returns the mean squared error of its changed
  // pixels. `palette` gets the colours the indexes refer to.
  double Remap(const Rect& r, bool shared, std::vector<uint8_t>& indexes,
               std::vector<uint32_t>& palette);
  void WriteImage(const Rect& r, bool first, bool shared);

  GifFileType* gif_ = nullptr;
  std::string path_;
  int width_, height_;
  int delayCs_;
  bool started_ = false;
  int sharedFrames_ = 0, ownFrames_ = 0;
  liq_attr* attr_ = nullptr;
  liq_histogram* histogram_ = nullptr;
  std::vector<uint32_t> shared_;      // the shared palette, 0x00RRGGBB; empty: none
  std::vector<uint8_t> rgba_;         // this frame, R G B A bytes
  std::vector<uint32_t> source_;      // the last frame given, 0x00RRGGBB
  std::vector<uint32_t> shown_;       // what a viewer shows now
  std::vector<uint8_t> changed_;      // 1 where this frame must be stored
  std::vector<uint8_t> indexes_, ownIndexes_;
  std::vector<uint32_t> palette_, ownPalette_;
  std::vector<void*> rows_;
};

}  // namespace qv
