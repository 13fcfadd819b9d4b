#include "engine/uResizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Round.h"

namespace qv {

namespace {

constexpr int kFracBits = 15;
constexpr int64_t kOne = int64_t{1} << kFracBits;

// Source position of target index i of n over a source of `size`, as an
// integer part and a 15-bit fraction: i * (size - 1) / n in fixed point.
struct Sample {
  int Index, Next;
  int64_t Frac;
};

Sample SampleAt(int i, int n, int size) {
  const int64_t pos = (static_cast<int64_t>(i) * (size - 1) * kOne) / n;
  Sample s;
  s.Index = static_cast<int>(pos >> kFracBits);
  s.Frac = pos & (kOne - 1);
  // A source one pixel wide or high has no next pixel; its weight is 0.
  s.Next = std::min(s.Index + 1, size - 1);
  return s;
}

}  // namespace

SceneSize FitScene(bool proportional, int w0, int h0, int width, int height) {
  if (w0 <= 0 || h0 <= 0 || width <= 0 || height <= 0) return {w0, h0};
  int nw = width, nh = height;
  if (proportional) {
    const double ratio = static_cast<double>(w0) / h0;
    if (w0 > (static_cast<int64_t>(h0) * nw) / nh)
      nh = RoundToInt32(nw / ratio);
    else
      nw = RoundToInt32(nh * ratio);
    // A very thin picture could round to nothing; keep one pixel.
    nw = std::max(nw, 1);
    nh = std::max(nh, 1);
  }
  return {nw, nh};
}

// One source row resampled across: per target column and channel,
// (1-fx) p0 + fx p1 in 15 fractional bits, one plane per channel (blue,
// green, red) of w entries each.
static void BlendAcross(const uint32_t* in, const std::vector<Sample>& cols, uint32_t* out) {
  const size_t w = cols.size();
  for (size_t x = 0; x < w; ++x) {
    const Sample& c = cols[x];
    const uint32_t fx = static_cast<uint32_t>(c.Frac), gx = static_cast<uint32_t>(kOne) - fx;
    const uint32_t p0 = in[c.Index], p1 = in[c.Next];
    for (size_t k = 0; k < 3; ++k)
      out[k * w + x] = ((p0 >> (8 * k)) & 0xFF) * gx + ((p1 >> (8 * k)) & 0xFF) * fx;
  }
}

void ResampleBilinear(const Surface32& src, Surface32& dst, int w, int h) {
  const int w0 = src.Width(), h0 = src.Height();
  if (w == w0 && h == h0) {
    if (&dst != &src) dst = src;
    return;
  }
  Surface32 out(w, h);
  if (!src.Empty()) {
    std::vector<Sample> cols(w);
    for (int x = 0; x < w; ++x) cols[x] = SampleAt(x, w, w0);
    // Each source row is resampled across once and kept while target rows
    // still fall between it and the next.
    const size_t n = static_cast<size_t>(w);
    std::vector<uint32_t> upper(3 * n), lower(3 * n);
    int upperRow = -1, lowerRow = -1;
    for (int y = 0; y < h; ++y) {
      const Sample row = SampleAt(y, h, h0);
      if (row.Index != upperRow) {
        if (row.Index == lowerRow) {
          upper.swap(lower);
          lowerRow = -1;
        } else {
          BlendAcross(src.Row(row.Index), cols, upper.data());
        }
        upperRow = row.Index;
      }
      if (row.Next != lowerRow) {
        BlendAcross(src.Row(row.Next), cols, lower.data());
        lowerRow = row.Next;
      }
      // (1-fy) upper + fy lower, in 30 fractional bits, rounded to the
      // nearest level; all terms are unsigned and below 2^39.
      const uint64_t fy = static_cast<uint64_t>(row.Frac), gy = kOne - fy;
      const uint32_t *ub = upper.data(), *ug = ub + n, *ur = ug + n;
      const uint32_t *lb = lower.data(), *lg = lb + n, *lr = lg + n;
      constexpr uint64_t kHalf = uint64_t{1} << (2 * kFracBits - 1);
      uint32_t* o = out.Row(y);
      for (size_t x = 0; x < n; ++x) {
        const uint64_t b = (ub[x] * gy + lb[x] * fy + kHalf) >> (2 * kFracBits);
        const uint64_t g = (ug[x] * gy + lg[x] * fy + kHalf) >> (2 * kFracBits);
        const uint64_t r = (ur[x] * gy + lr[x] * fy + kHalf) >> (2 * kFracBits);
        o[x] = 0xFF000000u | static_cast<uint32_t>(b | (g << 8) | (r << 16));
      }
    }
  }
  dst = std::move(out);
}

void ResampleNearest(const Surface32& src, Surface32& dst, int w, int h) {
  const int w0 = src.Width(), h0 = src.Height();
  if (src.Empty()) {
    dst.Clear();
    return;
  }
  Surface32 out(w, h);
  std::vector<int> cols(w);
  for (int x = 0; x < w; ++x) cols[x] = static_cast<int>(static_cast<int64_t>(x) * w0 / w);
  for (int y = 0; y < h; ++y) {
    const uint32_t* in = src.Row(static_cast<int>(static_cast<int64_t>(y) * h0 / h));
    uint32_t* o = out.Row(y);
    for (int x = 0; x < w; ++x) o[x] = in[cols[x]];
  }
  dst = std::move(out);
}

void ResizeScene(bool proportional, TProject& project, int width, int height) {
  const int w0 = project.Background.Width(), h0 = project.Background.Height();
  if (w0 <= 0 || h0 <= 0 || width <= 0 || height <= 0) return;
  const SceneSize size = FitScene(proportional, w0, h0, width, height);
  const int nw = size.Width, nh = size.Height;

  for (TWaveParam& p : project.WaveParams) {
    p.Amplitude = RoundToInt32(p.Amplitude * (static_cast<double>(nw) / w0));
    p.Jitter = RoundToInt32(p.Jitter * (static_cast<double>(nh) / h0));
  }
  ResampleBilinear(project.Background, project.Background, nw, nh);
  ResampleNearest(project.Mask, project.Mask, nw, nh);
}

}  // namespace qv
