#pragma once
// Which parts of a frame changed, kept as a grid of tiles: marking a
// rectangle marks every tile it touches, so the record stays the same size
// however much is marked, and reads back as a few rectangles of whole tiles
// (clipped to the frame). Storage is sized by Reset; marking, merging and
// reading back allocate nothing once Reserve has sized the output.
#include <cstdint>
#include <vector>

#include "platform/Surface32.h"

namespace qv {

class DirtyTiles {
 public:
  static constexpr int kTileWidth = 32;
  static constexpr int kTileHeight = 16;

  // Sizes the grid for a width x height frame and clears it.
  void Reset(int width, int height);
  void Clear();
  // Marks the whole frame.
  void MarkAll();
  // Marks every tile `r` touches (clipped to the frame).
  void Mark(Rect r);
  // Marks every tile `other` marks; both have the same size.
  void MarkFrom(const DirtyTiles& other);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const;
  bool All() const;

  // The marked area as rectangles in frame pixels: each band of tiles gives
  // one rectangle per run of marked tiles, and a run over the same columns
  // as one in the band above extends that rectangle downwards. Replaces the
  // contents of `out`.
  void Collect(std::vector<Rect>& out) const;
  // Gives `out` room for the most rectangles Collect can give.
  void Reserve(std::vector<Rect>& out) const;

 private:
  int width_ = 0, height_ = 0;
  int columns_ = 0, bands_ = 0;
  std::vector<uint8_t> tiles_;  // bands_ rows of columns_ flags
  // Collect's scratch: per column, the rectangle of the run starting there
  // in the band last read.
  mutable std::vector<int32_t> runRect_;
  bool all_ = false;
  bool any_ = false;
};

}  // namespace qv
