#pragma once
// Draws a picture stretched into a destination rectangle of a surface with
// nearest-pixel (draft) resampling, clipped to the surface, blending every
// drawn pixel by a weight M from 0 to 255:
//   a source pixel equal to the key colour (when keyed) is not drawn;
//   otherwise each of red, green, blue becomes (F * M + B * (255 - M)) / 255
//   (truncated) and the alpha byte becomes M.
// M is the constant Master, or, with a weight plane, plane * Master / 255.
#include <cstdint>

#include "platform/Surface32.h"

namespace qv {

struct BlendRule {
  const Surface32* Source = nullptr;
  // Optional per-pixel weights, one byte per source pixel, row by row.
  const uint8_t* WeightPlane = nullptr;
  // The plane belongs to the unmirrored picture: source column x takes the
  // weight of column (width - 1 - x).
  bool PlaneMirrored = false;
  bool Keyed = false;
  uint32_t Key = 0;
  uint8_t Master = 255;
};

// Source column (or row) of destination index i when n source pixels are
// stretched over m destination pixels: the source pixel under the centre
// of destination pixel i, floor((2i + 1) * n / (2m)).
inline int NearestSource(int64_t i, int64_t n, int64_t m) {
  return static_cast<int>((2 * i + 1) * n / (2 * m));
}

// The fast path: row pointers, packed channel arithmetic, SSE2 where the
// target has it. No allocation.
void StretchBlend(Surface32& target, Rect dest, const BlendRule& rule);

// A plain per-pixel version of the same rule; the fast path must match it
// pixel for pixel.
void StretchBlendReference(Surface32& target, Rect dest, const BlendRule& rule);

// The widest blend span in use: the best this processor has, unless a test
// lowered it. Every level gives the same pixels.
enum class BlendLevel { Scalar, Sse2, Avx2 };
const char* BlendLevelName(BlendLevel level);
// Uses this level from now on; false (and no change) when the processor
// lacks it. ResetBlendLevel goes back to the best one.
bool ForceBlendLevel(BlendLevel level);
void ResetBlendLevel();

// Blends `count` contiguous source pixels over `dst` (exposed for tests).
// `weights` may be null (constant master).
void BlendSpan(uint32_t* dst, const uint32_t* src, const uint8_t* weights, int count,
               const BlendRule& rule);

}  // namespace qv
