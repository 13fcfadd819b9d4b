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
    for (int y = 0; y < h; ++y) {
      const Sample row = SampleAt(y, h, h0);
      const uint32_t* top = src.Row(row.Index);
      const uint32_t* bottom = src.Row(row.Next);
      const int64_t fy = row.Frac, gy = kOne - fy;
      uint32_t* o = out.Row(y);
      for (int x = 0; x < w; ++x) {
        const Sample& c = cols[x];
        const int64_t fx = c.Frac, gx = kOne - fx;
        const uint32_t p00 = top[c.Index], p10 = top[c.Next];
        const uint32_t p01 = bottom[c.Index], p11 = bottom[c.Next];
        uint32_t pixel = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
          // (1-fx)(1-fy) p00 + fx(1-fy) p10 + (1-fx)fy p01 + fx fy p11, in
          // 30 fractional bits, rounded to the nearest level.
          const int64_t upper = ((p00 >> shift) & 0xFF) * gx + ((p10 >> shift) & 0xFF) * fx;
          const int64_t lower = ((p01 >> shift) & 0xFF) * gx + ((p11 >> shift) & 0xFF) * fx;
          const int64_t sum = upper * gy + lower * fy;
          pixel |= static_cast<uint32_t>((sum + (kOne * kOne / 2)) >> (2 * kFracBits)) << shift;
        }
        o[x] = pixel;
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
