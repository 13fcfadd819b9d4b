#pragma once
// Reads a GIF frame by frame (giflib's record interface) into the raw form
// the animated object needs: logical screen, global colour table, and each
// frame's rectangle, colour indexes and graphic control values. Nothing is
// composed here; disposal and transparency are the caller's business.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Picture.h"

namespace qv {

struct GifFrame {
  int Left = 0, Top = 0, Width = 0, Height = 0;  // as stored in the file
  std::vector<uint32_t> LocalColors;             // 0x00RRGGBB; empty if none
  std::vector<uint8_t> Indexes;                  // Width x Height, de-interlaced
  int DelayCs = 0;                               // delay in hundredths of a second
  int Disposal = 0;                              // 0..7 as stored
  int TransparentIndex = -1;                     // -1 when the frame has none
  bool HasControl = false;                       // a graphic control extension preceded it
  int StoredTransparentIndex = -1;               // its index byte, flag set or not; -1 without one
};

struct GifImage {
  int ScreenWidth = 0, ScreenHeight = 0;
  std::vector<uint32_t> GlobalColors;  // 0x00RRGGBB; empty if none
  int BackgroundIndex = 0;
  int LoopCount = -1;  // -1: no loop extension (plays once); 0: forever; n
  std::vector<GifFrame> Frames;
};

class GifDecoder {
 public:
  static constexpr size_t kMaxFrames = 4096;
  static constexpr int64_t kMaxTotalPixels = 256ll * 1024 * 1024;  // over all frames
  static GifImage Decode(std::span<const uint8_t> data);
};

}  // namespace qv
