/*
 * Keeps a GIF's logical-screen canvas in step with the frames painted on it. Reset blanks it, and
 * each Paint first undoes the previous frame as its disposal asks, then writes the new frame's
 * visible pixels through its colour table. The previous frame's index, clipped rectangle, disposal
 * and backup are the state one Paint leaves for the next.
 */
#include "objects/GifComposer.h"

namespace qv {

void GifComposer::Reset(Surface32& canvas) {
  canvas.Fill(kKeyColor);
  previous_ = -1;
  previousDisposal_ = 0;
}

void GifComposer::Paint(Surface32& canvas, const GifImage& gif, int index) {
  if (index < 0 || index >= static_cast<int>(gif.Frames.size())) return;
  if (previous_ >= 0 && !previousRect_.Empty()) {
    if (previousDisposal_ == 2) canvas.FillRect(previousRect_, kKeyColor);
    if (previousDisposal_ == 3)
      canvas.CopyRect(backup_, previousRect_, previousRect_.Left, previousRect_.Top);
  }

  const GifFrame& f = gif.Frames[index];
  const Rect area{f.Left, f.Top, f.Left + f.Width, f.Top + f.Height};
  const Rect clip = ClipRect(area, canvas.Width(), canvas.Height());
  previous_ = index;
  previousRect_ = clip;
  previousDisposal_ = f.Disposal;
  // The frame becomes the previous one before this check, so its disposal still applies next time
  // even when nothing of it is painted.
  if (clip.Empty() || f.Indexes.size() != static_cast<size_t>(f.Width) * f.Height) return;

  if (f.Disposal == 3) {
    if (backup_.Width() != canvas.Width() || backup_.Height() != canvas.Height())
      backup_.SetSize(canvas.Width(), canvas.Height());
    backup_.CopyRect(canvas, clip, clip.Left, clip.Top);
  }
  const std::vector<uint32_t>& table = f.LocalColors.empty() ? gif.GlobalColors : f.LocalColors;
  const size_t colours = table.size();
  for (int y = clip.Top; y < clip.Bottom; ++y) {
    const uint8_t* idx = f.Indexes.data() + static_cast<size_t>(y - f.Top) * f.Width + (clip.Left - f.Left);
    uint32_t* row = canvas.Row(y);
    for (int x = clip.Left; x < clip.Right; ++x, ++idx) {
      const int i = *idx;
      if (i == f.TransparentIndex || static_cast<size_t>(i) >= colours) continue;
      row[x] = 0xFF000000u | table[i];
    }
  }
}

}  // namespace qv
