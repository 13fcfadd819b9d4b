// The picture writers used for rendered frames, read back with libpng and
// giflib directly.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/GifEncoder.h"
#include "platform/PngEncoder.h"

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

TEST(EncoderTest, GifHoldsEveryFrameWithDelayAndEndlessLoop) {
  const std::string path = TempPath("anim.gif");
  Surface32 a = SmallFrame();
  Surface32 b(5, 3, 0xFF0000FF);
  b.SetPixel(2, 1, 0xFFFFFF00);
  {
    GifEncoder gif(path, 5, 3, 32);
    gif.AddFrame(a);
    gif.AddFrame(b);
    gif.AddFrame(a);
    EXPECT_THROW(gif.AddFrame(Surface32(4, 3)), std::invalid_argument);
    gif.Finish();
  }
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, 5);
  EXPECT_EQ(gif->SHeight, 3);
  ASSERT_EQ(gif->ImageCount, 3);
  // Extensions before the first image are kept with that image.
  bool loops = false;
  const SavedImage& first = gif->SavedImages[0];
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& e = first.ExtensionBlocks[i];
    const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
    if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
        std::string(reinterpret_cast<char*>(e.Bytes), 11) == "NETSCAPE2.0")
      loops = next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0;
  }
  EXPECT_TRUE(loops);
  for (int f = 0; f < 3; ++f) {
    GraphicsControlBlock gcb;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, f, &gcb), GIF_OK);
    EXPECT_EQ(gcb.DelayTime, 3);  // 32 ms
    const SavedImage& img = gif->SavedImages[f];
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr);
    const Surface32& want = (f == 1) ? b : a;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const GifColorType c = map->Colors[img.RasterBits[y * 5 + x]];
        const uint32_t p = want.Pixel(x, y);
        // The palette is quantised to 5 bits a channel.
        EXPECT_NEAR(c.Red, int(uint8_t(p >> 16)), 8) << f << ": " << x << "," << y;
        EXPECT_NEAR(c.Green, int(uint8_t(p >> 8)), 8) << f << ": " << x << "," << y;
        EXPECT_NEAR(c.Blue, int(uint8_t(p)), 8) << f << ": " << x << "," << y;
      }
  }
  DGifCloseFile(gif, &error);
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
