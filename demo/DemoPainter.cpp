/*
 * Builds the demo background from hashed value noise. It first computes, for each column, the top
 * row of the far ridge, the top row of the near ridge and the shoreline. It then paints the sky,
 * the ridges, the pines, the lake, the meadow and the grass in that order, and later layers
 * overwrite or blend over earlier ones. The lake reads back the sky and ridges already painted, so
 * it must come after them. The mask splits the rows below the horizon using the same shoreline
 * array.
 */
#include "demo/DemoPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "package/uCommonConst.h"

namespace qvdemo {

namespace {

// Channels are doubles on a 0..255 scale, so blends keep their fractions until Pack rounds them.
struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint32_t Pack(Rgb c) {
  auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0l, 255l)); };
  return 0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

Rgb Unpack(uint32_t p) {
  return {static_cast<double>(p >> 16 & 0xFF), static_cast<double>(p >> 8 & 0xFF),
          static_cast<double>(p & 0xFF)};
}

// Deterministic value noise from an integer hash, the same on every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed) : seed_(seed) {}

  // Maps a lattice point to 0..1 from the low 24 bits of the mixed hash. The pines and grass below
  // also use it as a repeatable random source.
  double Hash(int x, int y) const {
    uint32_t h = seed_ ^ static_cast<uint32_t>(x) * 0x27d4eb2du ^ static_cast<uint32_t>(y) * 0x165667b1u;
    h ^= h >> 15;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
  }
  // Bilinear blend of the four corner hashes around (x, y), with the fractions eased by Smooth.
  // Using floor puts negative coordinates in the correct cell.
  double Value(double x, double y) const {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const double fx = Smooth(x - xi), fy = Smooth(y - yi);
    const double a = Hash(xi, yi), b = Hash(xi + 1, yi), c = Hash(xi, yi + 1), d = Hash(xi + 1, yi + 1);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
  }
  // Fractal sum of octaves, about 0..1.
  double Fbm(double x, double y, int octaves) const {
    // Each octave scales the coordinates by 2.03 and halves the weight, and dividing by norm keeps
    // the result in 0..1. With 3 octaves the sum is divided by 0.875.
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
      sum += Value(x, y) * amp;
      norm += amp;
      x *= 2.03;
      y *= 2.03;
      amp *= 0.5;
    }
    return sum / norm;
  }

 private:
  static double Smooth(double t) { return t * t * (3 - 2 * t); }
  uint32_t seed_;
};

}  // namespace

DemoScene PaintDemoScene(int width, int height, uint32_t seed) {
  const Noise noise(seed);
  // For the demo's 800x500 scene, the horizon is row 300 and the sun is centred at (560, 126) with
  // radius 20.
  const int horizon = height * 3 / 5;
  const double sunX = width * 0.70, sunY = horizon * 0.42, sunR = height * 0.04;

  std::vector<int> farRidge(width), nearRidge(width), shore(width);
  for (int x = 0; x < width; ++x) {
    const double u = static_cast<double>(x) / width;
    // Folding 2v-1 into 1-|2v-1| gives sharp crests. The six octave weights sum to about 0.98.
    double ridged = 0, amp = 0.5, f = 2.2;
    for (int o = 0; o < 6; ++o, amp *= 0.5, f *= 2.1)
      ridged += amp * (1.0 - std::fabs(2.0 * noise.Value(u * f, 11.5 + o) - 1.0));
    // Squaring steepens the peaks, and the slow sine lowers one side, so the ridge rises up to
    // about 0.35 of the height above the horizon.
    farRidge[x] = horizon - static_cast<int>(height * (0.06 + 0.30 * ridged * ridged) *
                                             (0.7 + 0.3 * std::sin(u * 2.4 + 0.5)));
    nearRidge[x] = horizon - static_cast<int>(height * (0.02 + 0.09 * noise.Fbm(u * 5.0 + 40, 3.2, 5)));
    // The shore lies near 0.83 of the height, about row 415 for 500 rows.
    shore[x] = static_cast<int>(height * 0.83 + height * 0.035 * std::sin(u * 5.5 + 1.0) +
                                height * 0.04 * (noise.Fbm(u * 4 + 90, 0.5, 4) - 0.5));
  }

  DemoScene scene;
  qv::Surface32& bg = scene.Background;
  bg.SetSize(width, height, 0xFF000000);
  const Rgb zenith{18, 22, 64}, mid{104, 74, 138}, glow{252, 176, 96}, haze{236, 150, 120};

  // Sky, sun and clouds.
  for (int y = 0; y < horizon; ++y) {
    uint32_t* row = bg.Row(y);
    const double t = static_cast<double>(y) / horizon;
    // t runs from 0 at the top to 1 at the horizon. The sky goes from zenith to mid over the first
    // 55%, then from mid to glow.
    const Rgb base = t < 0.55 ? Mix(zenith, mid, t / 0.55) : Mix(mid, glow, (t - 0.55) / 0.45);
    for (int x = 0; x < width; ++x) {
      // Scaling dy by 1.15 squashes the sun's halo vertically.
      const double dx = x - sunX, dy = (y - sunY) * 1.15;
      const double d = std::sqrt(dx * dx + dy * dy);
      Rgb c = Mix(base, Rgb{255, 214, 150}, 0.55 * std::exp(-d / (height * 0.18)));
      const double cloud = noise.Fbm(x / (width * 0.22), y / (height * 0.045), 6);
      // Only noise above 0.52 forms cloud. Clouds fade in over the top 20% of the sky and thin out
      // toward the horizon.
      const double cover = std::clamp((cloud - 0.52) * 3.2, 0.0, 1.0) * (1.0 - t * 0.6) * std::clamp(t / 0.2, 0.0, 1.0);
      const Rgb lit = Mix(Rgb{92, 60, 110}, Rgb{255, 160, 120}, t * 1.2 + 0.25 * std::exp(-d / width));
      c = Mix(c, lit, cover * 0.85);
      // Inside the disc the eighth power keeps it nearly flat: at d = sunR/2 the weight on c is
      // 1/256.
      if (d < sunR) c = Mix(Rgb{255, 246, 210}, c, std::pow(d / sunR, 8));
      row[x] = Pack(c);
    }
  }
  // Far ridge: hazy and lit from the sun's side; near hills: dark with pines.
  for (int x = 0; x < width; ++x) {
    // Faces turned to the sun catch its light; the rest falls into shadow.
    // The light fades down the slope, broken up by rock texture.
    const int a = std::max(x - 14, 0), b = std::min(x + 14, width - 1);
    // The slope is taken over ±14 columns, clipped at the image edges; at x = 0 it spans columns
    // 0..14.
    const double slope = static_cast<double>(farRidge[b] - farRidge[a]) / (b - a);
    const double side = std::tanh((x - sunX) / (width * 0.08));
    // lit rises above 0.5 where slope and side share a sign, that is where the ridge climbs toward
    // the sun.
    const double lit = std::clamp(0.5 + slope * side * 0.8, 0.0, 1.0);
    // peak is nonzero only on ridges taller than 45% of the 0.30·height range. It sets how deep
    // the pale cap drawn below reaches.
    const double peak = std::clamp((horizon - farRidge[x]) / (height * 0.30) - 0.45, 0.0, 1.0);
    for (int y = farRidge[x]; y < horizon; ++y) {
      const double depth = static_cast<double>(y - farRidge[x]) / std::max(1, horizon - farRidge[x]);
      const double rockNoise = noise.Fbm(x / 7.0 + y / 11.0, y / 9.0, 4);
      const double light = std::clamp(lit * (1.0 - depth * 0.8) + (rockNoise - 0.5) * 0.5, 0.0, 1.0);
      Rgb c = Mix(Rgb{58, 50, 100}, Rgb{200, 132, 152}, light);
      if (depth < 0.15 * peak) c = Mix(c, Rgb{240, 200, 210}, (1 - depth / (0.15 * peak)) * light * 0.8);
      c = Mix(c, haze, 0.1 + 0.6 * depth * depth);
      bg.SetPixel(x, y, Pack(c));
    }
    // The near hills are drawn after the far ridge, so they cover it wherever they are taller.
    for (int y = nearRidge[x]; y < horizon; ++y) {
      const double depth = static_cast<double>(y - nearRidge[x]) / std::max(1, horizon - nearRidge[x]);
      bg.SetPixel(x, y, Pack(Mix(Rgb{34, 44, 52}, Rgb{58, 62, 70}, depth * 0.7)));
    }
  }
  // Places width/9 pines (88 at 800 wide) at hashed columns, each rooted 3 rows below the near
  // ridge line.
  for (int i = 0; i < width / 9; ++i) {
    const int px = static_cast<int>(noise.Hash(i, 7) * width);
    const int tall = static_cast<int>(height * (0.025 + 0.04 * noise.Hash(i, 8)));
    const int base = nearRidge[px] + 3;
    for (int y = base - tall; y < base; ++y) {
      // The half-width is 1 at the tip and widens toward the base.
      const int half = std::max(1, (y - (base - tall)) * tall / 5 / tall / 2 + (y - (base - tall)) / 5);
      for (int x = px - half; x <= px + half; ++x)
        if (x >= 0 && x < width && y >= 0) bg.SetPixel(x, y, Pack(Rgb{22, 30, 36}));
    }
  }
  // Lake: the scene above mirrored, darkened and tinted, with light streaks.
  for (int x = 0; x < width; ++x)
    for (int y = horizon; y < shore[x]; ++y) {
      // Mirrors about the horizon: row 300 reads row 299 and row 301 reads row 298. max keeps very
      // deep rows on row 0.
      const int src = std::max(0, 2 * horizon - y - 1);
      // t grows toward the bottom, so the reflection darkens with depth.
      const double t = static_cast<double>(y - horizon) / (height - horizon);
      Rgb c = Mix(Unpack(bg.Pixel(x, src)), Rgb{20, 30, 60}, 0.25 + 0.5 * t);
      // Dividing x by 90 but y by only 1.6 stretches the noise into thin horizontal streaks. Only
      // values above 0.62 add light.
      const double streak = noise.Fbm(x / 90.0, y / 1.6, 3);
      c = Mix(c, Rgb{255, 200, 150}, std::max(0.0, streak - 0.62) * 0.9);
      bg.SetPixel(x, y, Pack(c));
    }
  // Meadow: ground colour, then grass blades drawn from the bottom up.
  for (int x = 0; x < width; ++x)
    for (int y = shore[x]; y < height; ++y) {
      const double t = static_cast<double>(y - shore[x]) / std::max(1, height - shore[x]);
      Rgb c = Mix(Rgb{62, 74, 34}, Rgb{28, 40, 18}, t);
      c = Mix(c, Rgb{110, 96, 40}, 0.3 * noise.Fbm(x / 25.0, y / 8.0, 3));
      bg.SetPixel(x, y, Pack(c));
    }
  // Three blades per column on average, 2400 at 800 wide. Each blade takes its values from Hash(i,
  // 21..25).
  const int blades = width * 3;
  for (int i = 0; i < blades; ++i) {
    const double bx = noise.Hash(i, 21) * width;
    const int ix = std::clamp(static_cast<int>(bx), 0, width - 1);
    // Roots can fall below the image. Such blades show only their upper part, because steps with y
    // >= height are skipped.
    const int root = shore[ix] + 4 + static_cast<int>(noise.Hash(i, 22) * (height - shore[ix]));
    // Blades rooted lower grow longer.
    const double len = height * (0.02 + 0.05 * noise.Hash(i, 23)) * (0.6 + 0.6 * (root - shore[ix]) / (height * 0.2));
    // The lean ranges from -0.28 to 0.52, so most blades bend right.
    const double lean = (noise.Hash(i, 24) - 0.35) * 0.8;
    const Rgb col = Mix(Rgb{70, 110, 40}, Rgb{190, 170, 80}, noise.Hash(i, 25) * 0.8);
    for (int s = 0; s < static_cast<int>(len); ++s) {
      const double f = s / len;
      // The sideways offset grows with s·f, which is quadratic in s, so each blade curves.
      const int x = static_cast<int>(bx + lean * s * f * 1.5), y = root - s;
      // Steps outside the image or above that column's shore are skipped, so grass never covers
      // the lake.
      if (x < 0 || x >= width || y >= height || y < shore[x]) continue;
      // The blade colour covers 85% of the pixel beneath it, and the tip is warmed by up to 35%.
      bg.SetPixel(x, y, Pack(Mix(Mix(Unpack(bg.Pixel(x, y)), col, 0.85), Rgb{240, 190, 110}, f * 0.35)));
    }
  }

  // Rows above the horizon keep this opaque black fill.
  scene.Mask.SetSize(width, height, 0xFF000000);
  for (int y = horizon; y < height; ++y) {
    uint32_t* row = scene.Mask.Row(y);
    for (int x = 0; x < width; ++x)
      row[x] = 0xFF000000u | (y < shore[x] ? qv::MaskColors[1] : qv::MaskColors[2]);
  }
  return scene;
}

}  // namespace qvdemo
