// The region waves and the reflection of TAnimEngine: the region map, the
// column offsets and the mirrored picture built once in Prepare, and the
// per-frame start values, row values, row copy and phase advance.
//
// Values from hand-made files are kept inside safe bounds: a Period of 0 or
// below counts as 360 (the record's default), a Jitter of 0 or below gives
// no column offsets, and every real-to-integer conversion saturates instead
// of overflowing. Mask pixels outside the mask's own size are no region.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "effects/WaveDispatch.h"
#include "engine/uAnimEngine.h"

namespace qv {

namespace {

inline int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline int64_t PeriodOf(const TWaveParam& p) { return p.Period > 0 ? p.Period : 360; }

}  // namespace

int64_t TAnimEngine::PixelShift(int r, int y, int x) const {
  const PixelWaveRow wave{Freq[r], Height - y / 2.0, static_cast<double>(Height),
                          static_cast<double>(Phase[r]), Amp[r], layers_[r].Period,
                          CosTable.data()};
  return wave(layers_[r].FromRight ? Width - 1 - x : x);
}

double TAnimEngine::TableCos(int64_t v) const { return CosTable[TableIndex(v, 360)]; }

// Mask pixels outside the mask's own size are no region. Masks come in
// long runs of one colour, so a colour is looked up only where it changes.
void TAnimEngine::BuildRegionMap() {
  RegionTop.fill(50000);
  RegionBottom.fill(0);
  RegionIndex.resize(static_cast<size_t>(Width) * Height);
  const int maskW = Mask ? std::min(Mask->Width(), Width) : 0;
  const int maskH = Mask ? std::min(Mask->Height(), Height) : 0;
  for (int y = 0; y < Height; ++y) {
    int16_t* row = RegionIndex.data() + static_cast<size_t>(y) * Width;
    int x = 0;
    unsigned seen = 0;  // bit c: colour index c occurs on this row
    if (y < maskH) {
      const uint32_t* m = Mask->Row(y);
      uint32_t last = 0;
      int c = ColorToIndex(last);
      for (; x < maskW; ++x) {
        if (m[x] != last) {
          last = m[x];
          c = ColorToIndex(last);
        }
        seen |= 1u << c;
        row[x] = static_cast<int16_t>(c - 1);
      }
    }
    std::fill(row + x, row + Width, int16_t{-1});
    for (int c = 1; c <= 6; ++c)
      if (seen & (1u << c)) {
        RegionTop[c - 1] = std::min(RegionTop[c - 1], y);
        RegionBottom[c - 1] = std::max(RegionBottom[c - 1], y);
      }
  }
}

void TAnimEngine::BuildColumnOffsets() {
  for (int i = 0; i < kLayers; ++i) {
    std::vector<int32_t>& offsets = ColumnOffsets[i];
    offsets.assign(Width, 0);
    const int32_t jitter = (*WaveParams)[i].Jitter;
    bool any = false;
    if (jitter > 0)
      for (int x = 0; x < Width; ++x) {
        offsets[x] = random_.Random(jitter);
        any = any || offsets[x] != 0;
      }
    hasOffsets_[i] = any;
  }
}

// A reflecting layer mirrors the picture above its region's first row into
// the region: row y takes row 2 top - y - 1 where that lies in the picture.
void TAnimEngine::BuildReflection() {
  std::array<const uint32_t*, kLayers> from{};
  for (int y = 0; y < Height; ++y) {
    bool any = false;
    for (int i = 0; i < kLayers; ++i) {
      from[i] = nullptr;
      if (!(*WaveParams)[i].Reflection || y < RegionTop[i] || y > RegionBottom[i]) continue;
      const int m = 2 * RegionTop[i] - y - 1;
      if (m >= 0) from[i] = Background->Row(m);
      any = any || from[i];
    }
    if (!any) continue;
    const int16_t* region = RegionIndex.data() + static_cast<size_t>(y) * Width;
    uint32_t* out = ReflectionPicture.Row(y);
    for (int x = 0; x < Width; ++x) {
      const int r = region[x];
      if (r >= 0 && from[r]) out[x] = from[r][x];
    }
  }
}

void TAnimEngine::BuildRowSpans() {
  spans_.clear();
  angleScratch_.assign(Width, 0);
  rowFirstSpan_.assign(static_cast<size_t>(Height) + 1, 0);
  rowFragmented_.assign(Height, 0);
  const size_t maxRuns = static_cast<size_t>(Width) / 8 + 1;
  for (int y = 0; y < Height; ++y) {
    const size_t start = spans_.size();
    const int16_t* row = RegionIndex.data() + static_cast<size_t>(y) * Width;
    for (int x = 0; x < Width;) {
      const int16_t r = row[x];
      int end = x + 1;
      while (end < Width && row[end] == r) ++end;
      if (r >= 0) spans_.push_back(RowSpan{x, end, r});
      x = end;
    }
    if (spans_.size() - start > maxRuns) {
      spans_.resize(start);
      rowFragmented_[y] = 1;
    }
    rowFirstSpan_[y + 1] = static_cast<uint32_t>(spans_.size());
  }
}

void TAnimEngine::StartValues() {
  angleTableRow_.fill(-1);
  for (int i = 0; i < kLayers; ++i) {
    const TWaveParam& p = (*WaveParams)[i];
    const int64_t period = PeriodOf(p);
    Amp[i] = p.Amplitude;
    Freq[i] = p.Frequency / (360.0 / static_cast<double>(period));
    RampStart(i);
    const int32_t m = p.WaveMode;
    LayerFrame& L = layers_[i];
    L.Mode = m;
    L.Period = period;
    L.Vert = p.VertWave != 0;
    L.Horz = p.HorzWave != 0;
    L.Perspective = p.Perspective != 0;
    L.Jitter = m < 2;
    L.PixelWave = L.Vert && m >= 2 && m <= 5;
    L.FromRight = m == 2 || m == 5;
  }
}

void TAnimEngine::RampStart(int i) {
  const TWaveParam& p = (*WaveParams)[i];
  if (!p.Perspective) return;
  Amp[i] = 0;
  if (RegionTop[i] != RegionBottom[i]) {
    AmpStep[i] = p.Amplitude / static_cast<double>(RegionBottom[i] - RegionTop[i]);
    FreqStep[i] = Freq[i] / static_cast<double>(RegionBottom[i] - RegionTop[i]);
  } else {
    AmpStep[i] = p.Amplitude;
    FreqStep[i] = Freq[i];
  }
}

void TAnimEngine::RowValues(int i, int y) {
  if (layers_[i].Perspective) {
    Amp[i] = Amp[i] + AmpStep[i];
    Freq[i] = Freq[i] - 0.8 * FreqStep[i];
  }
  const double h = Height;
  const int64_t t = RoundEven((h - y) * Freq[i] * 360 / h + static_cast<double>(Phase[i]));
  RowShift[i] = RoundEven(CosTable[TableIndex(t, layers_[i].Period)] * Amp[i]);
  ColShift[i] = RoundEven(std::cos(static_cast<double>(t % 360) * std::numbers::pi / 180) * Amp[i]);
}

// The per-pixel rule for any layer settings: source row and column from the
// wave, the column offset and the sideways wave; destination row moved by
// the column offset in modes below 2; copied only when both the destination
// and the source position lie in the layer's own region.
void TAnimEngine::WavePixel(int y, int x, int r) {
  const LayerFrame& L = layers_[r];
  const int64_t w = Width, h = Height;
  const int64_t j = L.Jitter ? ColumnOffsets[r][x] : 0;
  int64_t sy;
  if (L.Vert)
    sy = y + (L.PixelWave ? PixelShift(r, y, x) : RowShift[r]) - j;
  else
    sy = y - ColumnOffsets[r][x];
  sy = Clamp(sy, 0, h - 1);
  const int64_t dy = Clamp(y - j, 0, h - 1);
  const int64_t sx = L.Horz ? Clamp(x - ColShift[r], 0, w - 1) : x;
  const int16_t* ri = RegionIndex.data();
  if (ri[dy * w + sx] == r && ri[sy * w + sx] == r)
    WaveSurface.Bits()[dy * w + x] = WaveSource->Bits()[sy * w + sx];
}

// Whether one run of `row` holds all of [left, right) for layer r.
bool TAnimEngine::RowCovers(int row, int left, int right, int r) const {
  if (rowFragmented_[row]) return false;
  for (uint32_t k = rowFirstSpan_[row]; k < rowFirstSpan_[row + 1]; ++k) {
    const RowSpan& s = spans_[k];
    if (s.Left > left) return false;
    if (right <= s.Right) return s.Layer == r;
  }
  return false;
}

// One run of layer r in row y. The common settings get loops of their own;
// all give the same pixels as WavePixel.
void TAnimEngine::WaveSpan(int y, int left, int right, int r) {
  const LayerFrame& L = layers_[r];
  const int64_t w = Width, h = Height;
  const int16_t* ri = RegionIndex.data();
  const uint32_t* src = WaveSource->Bits();
  uint32_t* dst = WaveSurface.Row(y);
  const bool offsets = hasOffsets_[r];

  if (!L.PixelWave && !(L.Jitter && offsets) && (L.Vert || !offsets)) {
    // Source row, and thus the whole copy, is the same for every column.
    const int64_t sy = Clamp(L.Vert ? y + RowShift[r] : y, 0, h - 1);
    const int16_t* riY = ri + y * w;
    const int16_t* riS = ri + sy * w;
    const uint32_t* s = src + sy * w;
    if (L.Horz) {
      const int64_t shift = ColShift[r];
      for (int x = left; x < right; ++x) {
        const int64_t sx = Clamp(x - shift, 0, w - 1);
        if (riY[sx] == r && riS[sx] == r) dst[x] = s[sx];
      }
    } else if (sy == y || RowCovers(int(sy), left, right, r)) {
      std::memcpy(dst + left, s + left, static_cast<size_t>(right - left) * sizeof(uint32_t));
    } else {
      for (int x = left; x < right; ++x)
        if (riS[x] == r) dst[x] = s[x];
    }
    return;
  }

  if (L.PixelWave && !L.Horz) {
    // Modes 2..5: no column offset on the destination, source column x.
    // First the table angle of every column, then the copies.
    const PixelWaveRow wave{Freq[r], Height - y / 2.0, static_cast<double>(Height),
                            static_cast<double>(Phase[r]), Amp[r], L.Period, CosTable.data()};
    const int n = right - left;
    const int first = L.FromRight ? Width - 1 - left : left, step = L.FromRight ? -1 : 1;
    int32_t* angle = angleScratch_.data();
    const double amp = Amp[r];
    const WaveLevel level = ActiveWaveLevel();
    if (n < 64) {
      WaveAngles(wave, first, step, n, angle, level);
      for (int k = 0; k < n; ++k) {
        const int64_t x = left + k;
        const int64_t sy = Clamp(y + RoundEven(CosTable[angle[k]] * amp), 0, h - 1);
        if (ri[sy * w + x] == r) dst[x] = src[sy * w + x];
      }
      return;
    }
    // Wide runs: the source row of each of the 360 table angles, once per
    // row and layer, with the lowest and highest of those rows.
    std::array<int64_t, 360>& rowOffset = angleRowOffset_[r];
    if (angleTableRow_[r] != y) {
      angleTableRow_[r] = y;
      int64_t lowest = h, highest = -1;
      for (int i = 0; i < 360; ++i) {
        const int64_t sy = Clamp(y + RoundEven(CosTable[i] * amp), 0, h - 1);
        lowest = std::min(lowest, sy);
        highest = std::max(highest, sy);
        rowOffset[i] = sy * w;
      }
      angleRowSpan_[r] = {int32_t(lowest), int32_t(highest)};
    }
    // When every row the wave can reach holds the whole run in this layer,
    // every source pixel lies in the region and needs no test.
    bool covered = true;
    for (int32_t sy = angleRowSpan_[r][0]; covered && sy <= angleRowSpan_[r][1]; ++sy)
      covered = RowCovers(sy, left, right, r);
    if (covered) {
      // Where the level allows, angles and copies go in one pass.
      const int done = WaveCopy(wave, first, step, n, rowOffset.data(), src + left, dst + left, level);
      WaveAngles(wave, first + done * step, step, n - done, angle, level);
      for (int k = done; k < n; ++k) dst[left + k] = src[rowOffset[angle[k - done]] + left + k];
    } else {
      WaveAngles(wave, first, step, n, angle, level);
      for (int k = 0; k < n; ++k) {
        const int64_t at = rowOffset[angle[k]] + left + k;
        if (ri[at] == r) dst[left + k] = src[at];
      }
    }
    return;
  }

  for (int x = left; x < right; ++x) WavePixel(y, x, r);
}

void TAnimEngine::WaveRow(int y) {
  if (rowFragmented_[y]) {
    const int16_t* row = RegionIndex.data() + static_cast<size_t>(y) * Width;
    for (int x = 0; x < Width; ++x)
      if (row[x] >= 0) WavePixel(y, x, row[x]);
    return;
  }
  for (uint32_t k = rowFirstSpan_[y]; k < rowFirstSpan_[y + 1]; ++k) {
    const RowSpan& s = spans_[k];
    WaveSpan(y, s.Left, s.Right, s.Layer);
  }
}

void TAnimEngine::AdvancePhases(uint32_t dt) {
  for (int i = 0; i < kLayers; ++i) {
    const TWaveParam& p = (*WaveParams)[i];
    // The speed times the elapsed time wraps like a 32-bit product.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(p.Speed) * dt);
    const int64_t delta = RoundEven(product / 50.0 * SpeedPercent / 100);
    const bool backwards = p.WaveMode == 0 || p.WaveMode == 4 || p.WaveMode == 5;
    const uint64_t phase = static_cast<uint64_t>(Phase[i]);
    Phase[i] = static_cast<int64_t>(backwards ? phase - static_cast<uint64_t>(delta)
                                              : phase + static_cast<uint64_t>(delta));
  }
}

}  // namespace qv
