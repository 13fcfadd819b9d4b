// The picture writers used for rendered frames, read back with libpng and
// giflib directly.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/GifEncoder.h"
#include "platform/PngEncoder.h"
#include "platform/WebpEncoder.h"

namespace qv::test {
namespace {

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("qv_enc_") + std::to_string(::getpid()) + "_" + name))
      .string();
}

// A 5 x 3 frame whose pixels all differ; the alpha bytes vary too and must
// not reach the file.
Surface32 SmallFrame() {
  Surface32 s(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      s.SetPixel(x, y, (uint32_t(x * 50) << 24) | (uint32_t(x * 60) << 16) |
                           (uint32_t(y * 100) << 8) | uint32_t(x * 10 + y * 7));
  return s;
}

TEST(EncoderTest, PngHoldsTheRgbOfEveryPixel) {
  const Surface32 frame = SmallFrame();
  const std::vector<uint8_t> bytes = PngEncoder::Encode(frame);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  EXPECT_EQ(image.width, 5u);
  EXPECT_EQ(image.height, 3u);
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);  // stored without alpha
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const uint32_t p = frame.Pixel(x, y);
      const uint8_t* q = &rgb[(y * 5 + x) * 3];
      EXPECT_EQ(q[0], uint8_t(p >> 16));
      EXPECT_EQ(q[1], uint8_t(p >> 8));
      EXPECT_EQ(q[2], uint8_t(p));
    }
}

TEST(EncoderTest, PngRefusesEmptyPicturesAndBadPaths) {
  EXPECT_THROW(PngEncoder::Encode(Surface32()), std::invalid_argument);
  EXPECT_THROW(PngEncoder::Save(SmallFrame(), "/nonexistent-dir/x.png"), std::runtime_error);
}

// A GIF as a viewer shows it: every frame drawn over the one before.
struct ShownGif {
  std::vector<Surface32> Frames;
  std::vector<GifImageDesc> Rects;
  std::vector<bool> OwnPalette;
  bool Loops = false;
  int Delay = -1;  // of the last frame, centiseconds
};

ShownGif ShowGif(const std::string& path) {
  ShownGif out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return out;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return out;
  }
  const SavedImage& first = gif->SavedImages[0];
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& e = first.ExtensionBlocks[i];
    const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
    if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
        std::string(reinterpret_cast<char*>(e.Bytes), 11) == "NETSCAPE2.0")
      out.Loops = next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0;
  }
  Surface32 screen(gif->SWidth, gif->SHeight, 0);
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& img = gif->SavedImages[f];
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, f, &gcb);
    EXPECT_TRUE(gcb.DisposalMode == DISPOSE_DO_NOT || gcb.DisposalMode == DISPOSAL_UNSPECIFIED);
    out.Delay = gcb.DelayTime;
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = img.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = img.RasterBits[y * d.Width + x];
        if (index == gcb.TransparentColor) continue;
        const GifColorType c = map->Colors[index];
        screen.SetPixel(d.Left + x, d.Top + y,
                        0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue);
      }
    out.Frames.push_back(screen);
    out.Rects.push_back(d);
    out.OwnPalette.push_back(img.ImageDesc.ColorMap != nullptr);
  }
  DGifCloseFile(gif, &error);
  return out;
}

double Psnr(const Surface32& a, const Surface32& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int shift : {16, 8, 0}) {
        const double d = double((a.Pixel(x, y) >> shift) & 0xFF) - double((b.Pixel(x, y) >> shift) & 0xFF);
        sum += d * d;
      }
  const double mse = sum / (3.0 * a.Width() * a.Height());
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Writes `frames` (with a first pass over them when `shared`) and reads the
// file back as shown.
ShownGif RoundTrip(const std::vector<Surface32>& frames, bool shared) {
  const std::string path = TempPath("anim.gif");
  {
    GifEncoder gif(path, frames[0].Width(), frames[0].Height(), 32);
    if (shared)
      for (const Surface32& f : frames) gif.AddToPalette(f);
    for (const Surface32& f : frames) gif.AddFrame(f);
    gif.Finish();
  }
  ShownGif shown = ShowGif(path);
  std::filesystem::remove(path);
  return shown;
}

TEST(EncoderTest, GifShowsEveryFrameWithDelayAndEndlessLoop) {
  Surface32 a = SmallFrame();
  Surface32 b(5, 3, 0xFF0000FF);
  b.SetPixel(2, 1, 0xFFFFFF00);
  const std::vector<Surface32> frames = {a, b, a, a};
  for (bool shared : {false, true}) {
    const ShownGif gif = RoundTrip(frames, shared);
    ASSERT_EQ(gif.Frames.size(), 4u);
    EXPECT_TRUE(gif.Loops);
    EXPECT_EQ(gif.Delay, 3);  // 32 ms
    // Few colours: each kept exactly.
    for (size_t f = 0; f < 4; ++f)
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
          EXPECT_EQ(gif.Frames[f].Pixel(x, y) & 0xFFFFFF, frames[f].Pixel(x, y) & 0xFFFFFF)
              << shared << " frame " << f << " at " << x << "," << y;
    // A frame like the one before stores one transparent pixel.
    EXPECT_EQ(gif.Rects[3].Width * gif.Rects[3].Height, 1);
  }
  GifEncoder gif(TempPath("bad.gif"), 5, 3, 32);
  EXPECT_THROW(gif.AddFrame(Surface32(4, 3)), std::invalid_argument);
  gif.AddFrame(a);
  EXPECT_THROW(gif.AddToPalette(a), std::logic_error);
  gif.Finish();
  std::filesystem::remove(TempPath("bad.gif"));
}

// A sky of slow gradients with a rippling band across it: banding or lost
// detail shows as a low PSNR against the true frames.
std::vector<Surface32> SkyScene(int count) {
  std::vector<Surface32> frames;
  for (int f = 0; f < count; ++f) {
    Surface32 s(96, 64);
    for (int y = 0; y < 64; ++y) {
      uint32_t* row = s.Row(y);
      for (int x = 0; x < 96; ++x) {
        double r = 40 + y * 1.3 + x * 0.2, g = 90 + y * 1.1, b = 170 + y * 0.9 - x * 0.15;
        if (y >= 40) {  // the lake: moves every frame
          const double w = 18 * std::sin(x * 0.35 + y * 0.7 + f * 0.9);
          r = 20 + w + y * 0.5;
          g = 60 + w + x * 0.3;
          b = 110 + w;
        }
        row[x] = 0xFF000000u | uint32_t(std::lround(r)) << 16 | uint32_t(std::lround(g)) << 8 |
                 uint32_t(std::lround(b));
      }
    }
    frames.push_back(s);
  }
  return frames;
}

TEST(EncoderTest, GifStaysCloseToTheTrueFramesAndStoresOnlyWhatChanged) {
  const std::vector<Surface32> frames = SkyScene(10);
  for (bool shared : {true, false}) {
    const ShownGif gif = RoundTrip(frames, shared);
    ASSERT_EQ(gif.Frames.size(), frames.size());
    double total = 0;
    for (size_t f = 0; f < frames.size(); ++f) total += Psnr(gif.Frames[f], frames[f]);
    EXPECT_GE(total / double(frames.size()), 35.0) << "shared " << shared;
    // The sky stays; only the lake rows are stored after the first frame.
    for (size_t f = 1; f < frames.size(); ++f) {
      EXPECT_GE(gif.Rects[f].Top, 40) << f;
      EXPECT_EQ(gif.OwnPalette[f], !shared) << f;
    }
  }
}

// Scenes whose colours change completely from frame to frame do not fit one
// palette: those frames get their own and still look right.
TEST(EncoderTest, GifFramesThatTheSharedPaletteShowsBadlyGetTheirOwn) {
  std::vector<Surface32> frames;
  for (int f = 0; f < 8; ++f) {
    Surface32 s(120, 32);  // 240 colours, a blue of its own each frame
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 120; ++x)
        s.SetPixel(x, y, 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y / 16 * 200) << 8 |
                             uint32_t(f * 32));
    frames.push_back(s);
  }
  const ShownGif gif = RoundTrip(frames, true);
  ASSERT_EQ(gif.Frames.size(), frames.size());
  int own = 0;
  for (size_t f = 0; f < frames.size(); ++f) {
    own += gif.OwnPalette[f];
    EXPECT_GE(Psnr(gif.Frames[f], frames[f]), 35.0) << f;
  }
  EXPECT_GT(own, 0);
}

struct ShownWebp {
  std::vector<Surface32> Frames;
  std::vector<int> Timestamps;
  uint32_t Loops = 1;
};

ShownWebp ShowWebp(const std::string& path) {
  ShownWebp out;
  const std::vector<uint8_t> bytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_BGRA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return out;
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  out.Loops = info.loop_count;
  uint8_t* pixels = nullptr;
  int timestamp = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder) &&
         WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) {
    Surface32 s(int(info.canvas_width), int(info.canvas_height));
    std::memcpy(s.Row(0), pixels, size_t(s.Width()) * s.Height() * 4);
    out.Frames.push_back(s);
    out.Timestamps.push_back(timestamp);
  }
  WebPAnimDecoderDelete(decoder);
  return out;
}

// Lossless keeps every pixel; lossy stays close; both loop and keep the pace.
TEST(EncoderTest, WebpShowsEveryFrame) {
  const std::vector<Surface32> frames = SkyScene(4);
  const std::string path = TempPath("anim.webp");
  for (int quality : {WebpEncoder::kLossless, 80}) {
    {
      WebpEncoder webp(path, 96, 64, 40, quality);
      for (const Surface32& f : frames) webp.AddFrame(f);
      EXPECT_THROW(webp.AddFrame(Surface32(4, 3)), std::invalid_argument);
      webp.Finish();
    }
    const ShownWebp shown = ShowWebp(path);
    ASSERT_EQ(shown.Frames.size(), frames.size()) << quality;
    EXPECT_EQ(shown.Loops, 0u);
    for (size_t f = 0; f < frames.size(); ++f) {
      EXPECT_EQ(shown.Timestamps[f], int(40 * (f + 1)));
      if (quality == WebpEncoder::kLossless) {
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 96; ++x)
            ASSERT_EQ(shown.Frames[f].Pixel(x, y) & 0xFFFFFF, frames[f].Pixel(x, y) & 0xFFFFFF)
                << f << " at " << x << "," << y;
      } else {
        EXPECT_GE(Psnr(shown.Frames[f], frames[f]), 30.0) << f;
      }
    }
  }
  std::filesystem::remove(path);
  EXPECT_THROW(WebpEncoder(path, 5, 5, 40, 101), std::invalid_argument);
  EXPECT_THROW(WebpEncoder("/nonexistent-dir/x.webp", 5, 5, 40, 80), std::runtime_error);
}

// A meadow whose rows sway sideways by up to two pixels, a few rows at a time,
// under a still sky with a few falling flakes: little of each frame changes,
// but the changes reach nearly every 16 x 16 block of the meadow.
std::vector<Surface32> SwayScene(int count) {
  constexpr int kW = 128, kH = 96;
  // Blades: each column its own shade, changing slowly down the column.
  auto grass = [](int x, int y) {
    const double phase = double((uint32_t(x) * 2654435761u) >> 20) / 4096.0 * 6.283;
    const uint32_t n = uint32_t(std::lround(32 + 24 * std::sin(y * 0.15 + phase)));
    return 0xFF000000u | (40 + n / 2) << 16 | (100 + n) << 8 | (30 + n / 3);
  };
  std::vector<Surface32> frames;
  for (int f = 0; f < count; ++f) {
    Surface32 s(kW, kH);
    for (int y = 0; y < kH; ++y) {
      uint32_t* row = s.Row(y);
      const int sway = int(std::lround(2 * std::sin(y * 0.3 + f * 0.15)));
      for (int x = 0; x < kW; ++x) {
        const uint32_t sky = 0xFF000000u | uint32_t(60 + y) << 16 | uint32_t(50 + y) << 8 | uint32_t(140 + x / 4);
        row[x] = y < kH / 2 ? sky : grass(x + sway + 2, y);
      }
    }
    for (int flake = 0; flake < 6; ++flake)
      s.FillRect({flake * 20 + 7, (flake * 13 + f * 2) % kH, flake * 20 + 9, (flake * 13 + f * 2) % kH + 2},
                 0xFFFFFFFF);
    frames.push_back(s);
  }
  return frames;
}

// A frame stored alone as a lossy picture: its size, and its PSNR decoded.
std::pair<size_t, double> LossyStill(const Surface32& frame, int quality) {
  uint8_t* out = nullptr;
  const size_t size = WebPEncodeBGRA(reinterpret_cast<const uint8_t*>(frame.Row(0)), frame.Width(),
                                     frame.Height(), frame.Width() * 4, float(quality), &out);
  Surface32 decoded(frame.Width(), frame.Height());
  WebPDecodeBGRAInto(out, size, reinterpret_cast<uint8_t*>(decoded.Row(0)),
                     size_t(frame.Width()) * frame.Height() * 4, frame.Width() * 4);
  WebPFree(out);
  return {size, Psnr(decoded, frame)};
}

// Lossy frames store a little change for much less than the whole picture
// and look better than the frames stored alone as lossy pictures; a scene
// that changes everywhere costs about what those pictures cost, and loses
// a little to libwebp's own reuse of blocks that changed only a little.
TEST(EncoderTest, WebpStoresLittleChangesForLittle) {
  struct Case {
    const char* Name;
    std::vector<Surface32> Frames;
    double MaxShareOfStills;
    double MaxPsnrLoss;  // dB, on average, against the stills
  };
  const Surface32 first = SwayScene(1)[0];
  std::vector<Surface32> shifting;  // every pixel changes by far every frame
  for (int f = 0; f < 12; ++f) {
    Surface32 s(128, 96);
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 128; ++x) s.SetPixel(x, y, first.Pixel((x + 5 * f) % 128, (y + 3 * f) % 96));
    shifting.push_back(s);
  }
  const Case cases[] = {{"sway", SwayScene(24), 0.5, 0.0}, {"shifting", shifting, 1.1, 2.0}};
  const std::string path = TempPath("small.webp");
  for (const Case& c : cases) {
    {
      WebpEncoder webp(path, 128, 96, 40, 80);
      for (const Surface32& f : c.Frames) webp.AddFrame(f);
      webp.Finish();
    }
    size_t stills = 0;
    double stillPsnr = 0, psnr = 0;
    for (const Surface32& f : c.Frames) {
      const auto [size, quality] = LossyStill(f, 80);
      stills += size;
      stillPsnr += quality;
    }
    const size_t size = std::filesystem::file_size(path);
    EXPECT_LT(double(size), c.MaxShareOfStills * double(stills)) << c.Name << ": " << size << " of " << stills;
    const ShownWebp shown = ShowWebp(path);
    ASSERT_EQ(shown.Frames.size(), c.Frames.size()) << c.Name;
    for (size_t f = 0; f < c.Frames.size(); ++f) psnr += Psnr(shown.Frames[f], c.Frames[f]);
    const double frames = double(c.Frames.size());
    EXPECT_GE(psnr / frames, stillPsnr / frames - c.MaxPsnrLoss) << c.Name;
  }
  std::filesystem::remove(path);
}

TEST(EncoderTest, GifDelayRoundsToCentiseconds) {
  const std::pair<int, int> cases[] = {{32, 3}, {35, 4}, {45, 4}, {0, 0}, {1000, 100}, {-5, 0}};
  for (auto [ms, cs] : cases) EXPECT_EQ(GifEncoder::DelayCentiseconds(ms), cs) << ms;
  EXPECT_THROW(GifEncoder(TempPath("none.gif"), 0, 5, 32), std::invalid_argument);
  EXPECT_THROW(GifEncoder("/nonexistent-dir/x.gif", 5, 5, 32), std::runtime_error);
}

}  // namespace
}  // namespace qv::test
