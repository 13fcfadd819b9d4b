/*
 * A plain per-pixel model of the region waves that the engine's frames are compared against. The
 * constructor builds the region map, the source picture (mirrored inside reflecting regions) and a
 * `surface` that starts as the background. Each `Frame(dt)` first sets each layer's amplitude and
 * frequency, then for every row updates the shift values of the regions covering it before
 * `WaveRow` writes that row's pixels, and finally advances `phase` by speed and dt. Callers read
 * `surface`, `phase` and `Source()` after construction or after a frame.
 */
#pragma once
// A plain per-pixel rendition of the region waves, written straight from
// their rules (region map, reflection, start values, row values, the pixel
// loop with a region test on every pixel, phase advance). The engine's row
// loop must give the same surface, pixel for pixel, frame after frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "package/uCommonConst.h"
#include "platform/Round.h"
#include "platform/Surface32.h"

namespace qv::test {

class WaveReference {
 public:
  // `offsets` are the engine's column offsets (drawn at random in Prepare).
  WaveReference(const Surface32& background, const Surface32& mask,
                const std::array<TWaveParam, 8>& params, int speedPercent,
                std::array<std::vector<int32_t>, 8> offsets)
      : bg_(background), mask_(mask), p_(params), speed_(speedPercent),
        offsets_(std::move(offsets)) {
    W = bg_.Width();
    H = bg_.Height();
    // Entries 0..360 degrees; `TableCos` reads them through |v mod 360|.
    for (int i = 0; i <= 360; ++i) cosTable_[i] = std::cos(i * std::numbers::pi / 180);
    BuildRegionMap();
    source_ = bg_;
    bool reflect = false;
    for (const TWaveParam& p : p_) reflect = reflect || p.Reflection;
    // Regions without Reflection keep the plain background in `source_`.
    if (reflect) BuildReflection();
    surface = bg_;
  }

  void Frame(uint32_t dt) {
    for (int i = 0; i < 8; ++i) {
      const TWaveParam& p = p_[i];
      amp_[i] = p.Amplitude;
      // Frequency is scaled by the period: Frequency 17 with Period 180 gives 17 / 2 = 8.5.
      freq_[i] = p.Frequency / (360.0 / static_cast<double>(Period(i)));
      if (p.Perspective) {
        amp_[i] = 0;
        if (top_[i] != bottom_[i]) {
          // Perspective starts Amp at 0 and adds one step per region row. A one-row region (top ==
          // bottom) takes the whole step, so Amp = Amplitude and Freq = 0.2 x start.
          ampStep_[i] = p.Amplitude / double(bottom_[i] - top_[i]);
          freqStep_[i] = freq_[i] / double(bottom_[i] - top_[i]);
        } else {
          ampStep_[i] = p.Amplitude;
          freqStep_[i] = freq_[i];
        }
      }
    }
    for (int y = 0; y < H; ++y) {
      for (int i = 0; i < 8; ++i) {
        // Rows outside the region are skipped, so the perspective ramp only advances on the
        // region's own rows.
        if (!(top_[i] <= y && y <= bottom_[i])) continue;
        if (p_[i].Perspective) {
          amp_[i] = amp_[i] + ampStep_[i];
          freq_[i] = freq_[i] - 0.8 * freqStep_[i];
        }
        const int64_t t = Round((H - y) * freq_[i] * 360 / H + double(phase[i]));
        rowShift_[i] = Round(TableCos(t % Period(i)) * amp_[i]);
        colShift_[i] = Round(std::cos(double(t % 360) * std::numbers::pi / 180) * amp_[i]);
      }
      WaveRow(y);
    }
    for (int i = 0; i < 8; ++i) {
      const TWaveParam& p = p_[i];
      // Example: Speed 15, dt 50, speed 200 % gives 750 / 50 x 2 = 30. Modes 0, 4 and 5 subtract
      // the step.
      const int32_t product = int32_t(uint32_t(p.Speed) * dt);
      const int64_t delta = Round(product / 50.0 * speed_ / 100);
      if (p.WaveMode == 0 || p.WaveMode == 4 || p.WaveMode == 5)
        phase[i] -= delta;
      else
        phase[i] += delta;
    }
  }

  const Surface32& Source() const { return source_; }
  int Index(int x, int y) const { return ri_[size_t(y) * W + x]; }

  Surface32 surface;
  std::array<int64_t, 8> phase{};

 private:
  // A Period of 0 or below counts as 360, so the modulo never takes zero.
  int64_t Period(int i) const { return p_[i].Period > 0 ? p_[i].Period : 360; }
  double TableCos(int64_t v) const { return cosTable_[std::abs(v % 360)]; }
  int MaskIndex(int x, int y) const {
    // Pixels beyond a smaller mask count as index 0, which is no region.
    if (x >= mask_.Width() || y >= mask_.Height()) return 0;
    return ColorToIndex(mask_.Pixel(x, y));
  }
  static int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return std::clamp(v, lo, hi); }

  void BuildRegionMap() {
    // An absent region keeps top 50000 and bottom 0, so no row passes `top <= y <= bottom`.
    top_.fill(50000);
    bottom_.fill(0);
    ri_.assign(size_t(W) * H, -1);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int c = MaskIndex(x, y);
        if (c > 0) {
          top_[c - 1] = std::min(top_[c - 1], y);
          bottom_[c - 1] = std::max(bottom_[c - 1], y);
        }
        // Stores colour index minus one: -1 is no region, 0..7 is a layer.
        ri_[size_t(y) * W + x] = int16_t(c - 1);
      }
  }

  void BuildReflection() {
    int first[9];
    std::fill(first, first + 9, -1);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int c = MaskIndex(x, y);
        if (c == 0 || !p_[c - 1].Reflection) continue;
        if (first[c] == -1) first[c] = y;
        // Mirror row: with first row 30, row 30 reads 29 and row 39 reads 20. A negative m keeps
        // the background.
        const int m = 2 * first[c] - y - 1;
        if (m >= 0) source_.SetPixel(x, y, bg_.Pixel(x, m));
      }
  }

  void WaveRow(int y) {
    for (int x = 0; x < W; ++x) {
      const int r = Index(x, y);
      if (r < 0) continue;
      const TWaveParam& p = p_[r];
      const int m = p.WaveMode;
      // Column offsets move the destination only in modes 0 and 1.
      const int64_t j = m < 2 ? offsets_[r][x] : 0;
      int64_t sy;
      if (p.VertWave) {
        if (m == 3 || m == 4)
          rowShift_[r] = Round(
              TableCos(Round(x * freq_[r] / 2 * (H - y / 2.0) / H + double(phase[r])) % Period(r)) *
              amp_[r]);
        if (m == 2 || m == 5)
          rowShift_[r] = Round(TableCos(Round((W - 1 - x) * freq_[r] / 2 * (H - y / 2.0) / H +
                                              double(phase[r])) %
                                        Period(r)) *
                               amp_[r]);
        sy = y + rowShift_[r] - j;
      } else {
        // Without VertWave, the source row sits the column offset higher. In modes 0 and 1 the
        // destination row moves by the same offset.
        sy = y - offsets_[r][x];
      }
      sy = Clamp(sy, 0, H - 1);
      const int64_t dy = Clamp(y - j, 0, H - 1);
      int64_t sx = x;
      if (p.HorzWave) sx = Clamp(x - colShift_[r], 0, W - 1);
      // The pixel is written only when destination and source both lie in region r, so no colour
      // is pulled across a region's border.
      if (Index(int(sx), int(dy)) == r && Index(int(sx), int(sy)) == r)
        surface.SetPixel(x, int(dy), source_.Pixel(int(sx), int(sy)));
    }
  }

  // These are held by reference, so background, mask and params must outlive the object.
  const Surface32& bg_;
  const Surface32& mask_;
  const std::array<TWaveParam, 8>& p_;
  int speed_;
  std::array<std::vector<int32_t>, 8> offsets_;
  int W = 0, H = 0;
  Surface32 source_;
  std::vector<int16_t> ri_;
  std::array<int32_t, 8> top_{}, bottom_{};
  std::array<double, 361> cosTable_{};
  std::array<double, 8> amp_{}, freq_{}, ampStep_{}, freqStep_{};
  std::array<int64_t, 8> rowShift_{}, colShift_{};
};

}  // namespace qv::test
