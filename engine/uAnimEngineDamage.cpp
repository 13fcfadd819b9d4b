// What changes from one frame of TAnimEngine to the next. The waves write
// only inside their layers' region boxes; objects, flakes, drops and the
// clock are drawn over a copy of the waves' surface. So a frame restores
// only the tiles the waves may have changed and those the overlays covered
// the frame before, and tells its owner which tiles may differ from the
// frame before, so that the window is updated there only.
#include <algorithm>

#include "engine/uAnimEngine.h"

namespace qv {

void TAnimEngine::ResetChanges() {
  for (DirtyTiles* t : {&waveTiles_, &drawnTiles_, &drawnBefore_, &changed_}) t->Reset(Width, Height);
  changed_.Reserve(restore_);
  changed_.Reserve(changes_);
  MarkWaveAreas();
  composed_ = false;
  frameOpen_ = false;
  lastFrame_ = nullptr;
}

// A layer writes row y of its region only, at columns its region holds on
// some row; a column offset moves the row within the region's rows. So the
// layer's bounding box holds every write.
void TAnimEngine::MarkWaveAreas() {
  for (int i = 0; i < kLayers; ++i) {
    if (RegionTop[i] > RegionBottom[i]) continue;
    int left = Width, right = 0;
    for (int y = RegionTop[i]; y <= RegionBottom[i]; ++y) {
      if (rowFragmented_[y]) {
        left = 0;
        right = Width;
        break;
      }
      for (uint32_t k = rowFirstSpan_[y]; k < rowFirstSpan_[y + 1]; ++k)
        if (spans_[k].Layer == i) {
          left = std::min(left, int(spans_[k].Left));
          right = std::max(right, int(spans_[k].Right));
        }
    }
    waveTiles_.Mark(Rect{left, RegionTop[i], right, RegionBottom[i] + 1});
  }
}

void TAnimEngine::RestoreComposition() {
  changed_.Clear();
  drawnTiles_.Clear();
  if (!composed_ || composeWhole_) {
    Composition.CopyFrom(WaveSurface, 0, 0);
    changed_.MarkAll();
    return;
  }
  changed_.MarkFrom(waveTiles_);
  changed_.MarkFrom(drawnBefore_);
  changed_.Collect(restore_);
  for (const Rect& r : restore_) Composition.CopyRect(WaveSurface, r, r.Left, r.Top);
}

void TAnimEngine::MarkWeather() {
  if (Snow)
    for (const TFlake& f : Snow->Flakes) drawnTiles_.Mark(Snow->FlakeBounds(f));
  if (Rain)
    for (const TDrop& d : Rain->Drops) drawnTiles_.Mark(Rain->DropBounds(d));
}

void TAnimEngine::FinishChanges(bool composed) {
  if (composed) {
    changed_.MarkFrom(drawnTiles_);
    std::swap(drawnTiles_, drawnBefore_);
  } else {
    changed_.Clear();
    changed_.MarkFrom(waveTiles_);
  }
  composed_ = composed;
  // The frame is another surface than last time: all of it is new.
  const Surface32* frame = &GetFrame();
  if (frame != lastFrame_) changed_.MarkAll();
  lastFrame_ = frame;
  changedWhole_ = changed_.All();
  changed_.Collect(changes_);
  ++serial_;
}

}  // namespace qv
