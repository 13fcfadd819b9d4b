// Drawing 20 animated objects of 256 x 256 over a 1920 x 1080 frame: half
// still pictures with a soft alpha channel, half GIF frames with keyed-out
// pixels, some mirrored, half stretched by 1.5 with nearest sampling. The
// same 20 draws are also made with pixman (OVER, a constant mask of the
// master alpha, nearest filter where scaled) in the same iterations; the
// counter "ratio" is our time over pixman's; "x_memcpy" is ours over one
// 1920 x 1080 frame memcpy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/MemcpyBaseline.h"
#include "objects/DrawAnimObject.h"
#include "objects/uGifObject.h"
#include "objects/uImgObject.h"

#if defined(QV_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace {

constexpr int kW = 1920, kH = 1080, kSide = 256, kCount = 20;

using qvbench::ThreadSeconds;

// The objects and the frame they draw onto; the frame is never cleared, so draws pile up across
// iterations.
struct Scene {
  std::vector<std::unique_ptr<qv::TAnimImgObject>> objects;
  qv::Surface32 frame{kW, kH, 0xFF336699u};
};

// Object i: even ones are PNG-alpha pictures, odd ones GIF frames; every
// third is mirrored; the second half is stretched by 1.5.
void Place(qv::TAnimObject& o, int i) {
  o.ImageWidth = o.ImageHeight = kSide;
  o.ScaleX = 1.0;
  o.ScaleY = 1.0;
  // Objects 10 to 19 get 150 against 100 for the first ten: the 1.5 stretch.
  o.WidthSize = o.HeightSize = i >= kCount / 2 ? 150 : 100;
  // Two rows of five, 400 apart; the second ten sit 60 left and 60 lower. For example, i = 7 lands
  // at 920, 570, and i = 13 at 1260, 210.
  o.SetX(120 + (i % 5) * 400 - (i / 10) * 60);
  o.SetY(150 + (i / 5 % 2) * 420 + (i / 10) * 60);
  o.Showing = true;
  o.Flipped = i % 3 == 0;
  o.MasterAlpha = 200;
}

std::unique_ptr<Scene> MakeScene() {
  auto scene = std::make_unique<Scene>();
  for (int i = 0; i < kCount; ++i) {
    if (i % 2 == 0) {
      auto img = std::make_unique<qv::TImgObject>();
      img->MainSurface.SetSize(kSide, kSide);
      std::vector<uint8_t> plane(kSide * kSide);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          // This is the distance from the centre over 128. Alpha is 255 inside 0.7, falls linearly
          // to 0 at 1, and is 0 outside. For example, d = 0.85 gives 255 * 0.15 / 0.3 = 127.
          const double d = std::hypot(x - 127.5, y - 127.5) / 128.0;
          const int a = d >= 1 ? 0 : d < 0.7 ? 255 : int(255 * (1 - d) / 0.3);
          plane[y * kSide + x] = uint8_t(a);
          img->MainSurface.SetPixel(x, y, uint32_t(a) << 24 | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40);
        }
      img->SetAlphaPlane(std::move(plane));
      img->FlipSurface.SetSize(kSide, kSide);
      img->HasAlpha = img->AlphaLoaded = img->Transparent = true;
      img->TransparentType = 0;
      Place(*img, i);
      scene->objects.push_back(std::move(img));
    } else {
      auto gif = std::make_unique<qv::TGifObject>();
      gif->MainSurface.SetSize(kSide, kSide, qv::TGifObject::kKeyColor);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
          if ((x / 16 + y / 16) % 3 != 0) gif->MainSurface.SetPixel(x, y, 0xFF000000u | uint32_t(x * y));
      gif->FlipSurface.SetSize(kSide, kSide);
      gif->KeyColor = qv::TGifObject::kKeyColor;
      Place(*gif, i);
      scene->objects.push_back(std::move(gif));
    }
  }
  return scene;
}

void DrawOurs(Scene& s) {
  for (auto& o : s.objects) qv::DrawAnimObject(*o, s.frame);
}

#if defined(QV_HAVE_PIXMAN)
struct PixmanScene {
  std::vector<pixman_image_t*> sources, masks;
  std::vector<std::vector<uint32_t>> pixels;
  std::vector<qv::Rect> rects;
  qv::Surface32 frame{kW, kH, 0xFF336699u};
  pixman_image_t* dest = nullptr;

  // Pixman copies of the same draws, composited into a frame of its own so the two results never
  // mix.
  explicit PixmanScene(Scene& s) {
    dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, frame.Bits(), kW * 4);
    for (auto& o : s.objects) {
      // Premultiplied pixels: the alpha plane, or 0 for keyed-out pixels.
      std::vector<uint32_t> px(kSide * kSide);
      auto* img = dynamic_cast<qv::TImgObject*>(o.get());
      for (int i = 0; i < kSide * kSide; ++i) {
        const uint32_t p = o->MainSurface.Bits()[i];
        // Pictures take their alpha plane; GIF pixels are 0 where they hold the key colour and 255
        // elsewhere.
        const uint32_t a = img ? img->AlphaPlane[i] : (p == o->KeyColor ? 0 : 255);
        // This premultiplies each channel: red 200 at alpha 128 gives 200 * 128 / 255 = 100.
        const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                       b = (p & 0xFF) * a / 255;
        px[i] = a << 24 | r << 16 | g << 8 | b;
      }
      // Moving the inner vector keeps its heap buffer, so the pointer handed to pixman stays valid
      // when the outer vector grows.
      pixels.push_back(std::move(px));
      pixman_image_t* src =
          pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, pixels.back().data(), kSide * 4);
      const qv::Rect r = o->ScreenRect();
      // Pixman's transform maps destination to source, so the factor is the source side over the
      // on-screen width. A 384-wide rect would give 2/3.
      const double scale = double(kSide) / r.Width();
      if (scale != 1.0 || o->Flipped) {
        pixman_f_transform ft;
        pixman_f_transform_init_identity(&ft);
        // A negative x scale plus a shift of kSide mirrors the picture horizontally within its 256
        // columns.
        ft.m[0][0] = o->Flipped ? -scale : scale;
        ft.m[0][2] = o->Flipped ? kSide : 0;
        ft.m[1][1] = scale;
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &ft);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
      }
      // This widens 8-bit alpha to pixman's 16-bit colour: 200 * 257 = 51400, and 255 becomes
      // 65535.
      const uint16_t m = uint16_t(o->MasterAlpha.Get() * 257);
      const pixman_color_t colour{0, 0, 0, m};
      sources.push_back(src);
      masks.push_back(pixman_image_create_solid_fill(&colour));
      rects.push_back(r);
    }
  }
  // The pixel buffers are members, so they are freed only after these images are released.
  ~PixmanScene() {
    for (auto* i : sources) pixman_image_unref(i);
    for (auto* i : masks) pixman_image_unref(i);
    pixman_image_unref(dest);
  }
  void Draw() {
    for (size_t i = 0; i < sources.size(); ++i) {
      const qv::Rect& r = rects[i];
      // The whole source from 0,0 is drawn into the object's screen rect, through the constant
      // master-alpha mask.
      pixman_image_composite32(PIXMAN_OP_OVER, sources[i], masks[i], dest, 0, 0, 0, 0, r.Left, r.Top,
                               r.Width(), r.Height());
    }
  }
};
#endif

void BM_DrawObjects20(benchmark::State& state) {
  auto scene = MakeScene();
#if defined(QV_HAVE_PIXMAN)
  PixmanScene pix(*scene);
#endif
  double ours = 0, theirs = 0;
  // Both renderers run in every iteration, each on its own frame, so they share the same machine
  // conditions.
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    DrawOurs(*scene);
    benchmark::DoNotOptimize(scene->frame.Bits());
    ours += ThreadSeconds() - t0;
#if defined(QV_HAVE_PIXMAN)
    t0 = ThreadSeconds();
    pix.Draw();
    benchmark::DoNotOptimize(pix.frame.Bits());
    theirs += ThreadSeconds() - t0;
#endif
  }
  const double n = double(state.iterations());
  state.counters["ours_ms"] = ours / n * 1e3;
  qvbench::ReportRatio(state, ours, kW, kH);
#if defined(QV_HAVE_PIXMAN)
  state.counters["pixman_ms"] = theirs / n * 1e3;
  // Above 1 means our draws took longer than pixman's.
  state.counters["ratio"] = ours / theirs;
#endif
}
BENCHMARK(BM_DrawObjects20)->Unit(benchmark::kMillisecond);

// Each kind alone, ours only, for finding where the time goes.
void BM_DrawKind(benchmark::State& state) {
  auto scene = MakeScene();
  const int kind = int(state.range(0));
  for (auto _ : state)
    for (size_t i = kind; i < scene->objects.size(); i += 2) qv::DrawAnimObject(*scene->objects[i], scene->frame);
  state.SetItemsProcessed(int64_t(state.iterations()) * kCount / 2);
}
BENCHMARK(BM_DrawKind)->ArgName("gif")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
