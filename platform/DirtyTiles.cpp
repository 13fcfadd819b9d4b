/*
 * Records changed areas of a frame as one flag per tile. Reset sizes the flag grid and Collect's
 * scratch. Mark, MarkAll and MarkFrom set flags, Collect turns them into rectangles, and Clear
 * empties the record. all_ overrides the flags whenever it is set, and any_ lets Clear and Collect
 * skip work when nothing is marked.
 */
#include "platform/DirtyTiles.h"

#include <algorithm>
#include <cstring>

namespace qv {

void DirtyTiles::Reset(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Rounded up so a partial tile at the edge still counts: width 100 gives 4 columns and height 40
  // gives 3 bands.
  columns_ = (width_ + kTileWidth - 1) / kTileWidth;
  bands_ = (height_ + kTileHeight - 1) / kTileHeight;
  tiles_.assign(static_cast<size_t>(columns_) * bands_, 0);
  runRect_.assign(static_cast<size_t>(columns_), 0);
  all_ = false;
  any_ = false;
}

void DirtyTiles::Clear() {
  // The flags are only cleared when something could have set them.
  if (any_ || all_) std::fill(tiles_.begin(), tiles_.end(), uint8_t{0});
  all_ = false;
  any_ = false;
}

void DirtyTiles::MarkAll() {
  all_ = true;
  // A 0-size frame has no tiles, so it stays Empty even after MarkAll.
  any_ = !tiles_.empty();
}

void DirtyTiles::Mark(Rect r) {
  r = ClipRect(r, width_, height_);
  // Under all_ the flags are not updated, because Collect ignores them then.
  if (r.Empty() || all_) return;
  // Right and Bottom are exclusive ends. Left 30 with Right 70 gives columns 0 up to 3, not
  // including 3.
  const int c0 = r.Left / kTileWidth, c1 = (r.Right - 1) / kTileWidth + 1;
  const int b0 = r.Top / kTileHeight, b1 = (r.Bottom - 1) / kTileHeight + 1;
  for (int b = b0; b < b1; ++b)
    std::memset(tiles_.data() + static_cast<size_t>(b) * columns_ + c0, 1, static_cast<size_t>(c1 - c0));
  any_ = true;
}

void DirtyTiles::MarkFrom(const DirtyTiles& other) {
  if (other.all_) return MarkAll();
  // A grid of another size is ignored rather than merged.
  if (!other.any_ || all_ || other.tiles_.size() != tiles_.size()) return;
  for (size_t i = 0; i < tiles_.size(); ++i) tiles_[i] |= other.tiles_[i];
  any_ = true;
}

bool DirtyTiles::Empty() const { return !any_; }

bool DirtyTiles::All() const { return all_; }

void DirtyTiles::Reserve(std::vector<Rect>& out) const {
  // Runs in one band are separated by unmarked tiles, so each band holds at most half its columns
  // rounded up; the extra slot covers the single rectangle returned under all_.
  out.reserve(static_cast<size_t>(bands_) * ((columns_ + 1) / 2) + 1);
}

void DirtyTiles::Collect(std::vector<Rect>& out) const {
  out.clear();
  if (!any_) return;
  if (all_) {
    out.push_back(Rect{0, 0, width_, height_});
    return;
  }
  for (int b = 0; b < bands_; ++b) {
    const uint8_t* row = tiles_.data() + static_cast<size_t>(b) * columns_;
    const uint8_t* above = b > 0 ? row - columns_ : nullptr;
    const int top = b * kTileHeight, bottom = std::min(top + kTileHeight, height_);
    for (int c = 0; c < columns_;) {
      if (!row[c]) {
        ++c;
        continue;
      }
      const int start = c;
      while (c < columns_ && row[c]) ++c;
      // The band above had exactly this run: its rectangle, noted at the
      // run's first column, grows down.
      const bool same = above && (start == 0 || !above[start - 1]) && (c == columns_ || !above[c]) &&
                        std::all_of(above + start, above + c, [](uint8_t t) { return t != 0; });
      if (same) {
        // runRect_[start] was set in the band above for the same run, so the rectangle it names is
        // grown downwards instead of adding a new one.
        out[runRect_[start]].Bottom = bottom;
      } else {
        runRect_[start] = static_cast<int32_t>(out.size());
        // The right edge is clipped, since the last column of tiles can reach past the frame's
        // width.
        out.push_back(Rect{start * kTileWidth, top, std::min(c * kTileWidth, width_), bottom});
      }
    }
  }
}

}  // namespace qv
