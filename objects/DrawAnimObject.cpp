#include "objects/DrawAnimObject.h"

#include <algorithm>

namespace qv {

namespace {

// FlipSurface := MainSurface mirrored left to right, in one pass; resized
// only when the picture's size changed. Done only when the picture changed
// since the last mirror, so a still picture facing left costs one copy.
void CopyMirrored(const Surface32& src, Surface32& dst) {
  if (dst.Width() != src.Width() || dst.Height() != src.Height())
    dst.SetSize(src.Width(), src.Height());
  dst.Mode = src.Mode;
  const int w = src.Width();
  for (int y = 0; y < src.Height(); ++y) {
    const uint32_t* s = src.Row(y);
    uint32_t* d = dst.Row(y) + w;
    for (int x = 0; x < w; ++x) *--d = s[x];
  }
}

template <typename Kernel>
Rect Draw(TAnimObject& object, Surface32& target, Kernel kernel) {
  if (!object.Showing) return Rect{};
  const bool flipped = object.Flipped;
  if (flipped && (object.FlipStale || object.FlipSurface.Width() != object.MainSurface.Width() ||
                  object.FlipSurface.Height() != object.MainSurface.Height())) {
    CopyMirrored(object.MainSurface, object.FlipSurface);
    object.FlipStale = false;
  }
  BlendRule rule;
  if (!object.GetBlendRule(flipped, rule)) return Rect{};
  if (flipped) object.FlipSurface.MasterAlpha = rule.Master;
  const Rect at = object.ScreenRect();
  kernel(target, at, rule);
  return at;
}

}  // namespace

Rect DrawAnimObject(TAnimObject& object, Surface32& target) { return Draw(object, target, StretchBlend); }

Rect DrawAnimObjectReference(TAnimObject& object, Surface32& target) {
  return Draw(object, target, StretchBlendReference);
}

}  // namespace qv
