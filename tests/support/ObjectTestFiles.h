#pragma once
// Small picture files written by the tests themselves: a 24-bit BMP laid out
// by hand, RGBA PNGs through libpng, GIFs through giflib's encoder.
#include <gif_lib.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/LittleEndian.h"
#include "platform/Surface32.h"
#include "platform/TempFolder.h"

namespace qvtest {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir : public qv::TempFolder {
 public:
  TempDir() : TempFolder("qvobj.") {}
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline void Put16(std::vector<uint8_t>& b, uint32_t v) { qv::AppendLE16(b, v); }
inline void Put32(std::vector<uint8_t>& b, uint32_t v) { qv::AppendLE32(b, v); }

// A 24-bit bottom-up BMP of the surface's colours.
inline std::vector<uint8_t> MakeBmp24(const qv::Surface32& s) {
  const int w = s.Width(), h = s.Height();
  const int stride = (w * 3 + 3) & ~3;
  std::vector<uint8_t> b;
  b.push_back('B');                 // signature
  b.push_back('M');
  Put32(b, 54 + stride * h);        // file size
  Put32(b, 0);                      // reserved
  Put32(b, 54);                     // offset of the pixels
  Put32(b, 40);                     // info header size
  Put32(b, w);                      // width
  Put32(b, h);                      // height (positive: bottom-up)
  Put16(b, 1);                      // planes
  Put16(b, 24);                     // bits a pixel
  Put32(b, 0);                      // no compression
  Put32(b, stride * h);             // image size
  Put32(b, 2835);                   // 72 dpi horizontally
  Put32(b, 2835);                   // and vertically
  Put32(b, 0);                      // colours used
  Put32(b, 0);                      // important colours
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = s.Pixel(x, y);
      b.push_back(p & 0xFF);
      b.push_back((p >> 8) & 0xFF);
      b.push_back((p >> 16) & 0xFF);
    }
    for (int pad = w * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

// An 8-bit RGBA PNG whose alpha is each pixel's high byte.
inline std::vector<uint8_t> MakePngRgba(const qv::Surface32& s) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const uint32_t p = s.Pixel(x, y);
      rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = s.Width();
  img.height = s.Height();
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error("png size");
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error("png write");
  out.resize(size);
  return out;
}

struct GifFrameSpec {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<uint8_t> Indexes;  // Width x Height
  int DelayCs = 0;
  int Disposal = 0;
  int TransparentIndex = -1;
  bool Control = true;  // false: no graphic control block before the frame
  int StoredIndex = -1;  // >= 0: index byte written behind a clear transparency flag
};

// A GIF with a global table (size a power of two, 2..256), the frames with
// a graphic control block each (unless told otherwise), and a loop block
// when loopCount >= 0.
inline void WriteGif(const std::string& path, int w, int h, const std::vector<uint32_t>& colours,
                     const std::vector<GifFrameSpec>& frames, int loopCount) {
  int err = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
  if (!gif) throw std::runtime_error("EGifOpenFileName");
  std::vector<GifColorType> cols;
  for (uint32_t c : colours) cols.push_back({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(cols.size()), cols.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, w, h, 8, 0, map);
  if (loopCount >= 0) {
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    const uint8_t sub[3] = {1, uint8_t(loopCount & 0xFF), uint8_t(loopCount >> 8)};
    EGifPutExtensionBlock(gif, 3, sub);
    EGifPutExtensionTrailer(gif);
  }
  for (const GifFrameSpec& f : frames) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = f.Disposal;
    gcb.DelayTime = f.DelayCs;
    gcb.TransparentColor = f.TransparentIndex;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    if (f.TransparentIndex < 0 && f.StoredIndex >= 0) ext[3] = GifByteType(f.StoredIndex);
    if (f.Control) EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, false, nullptr);
    std::vector<GifPixelType> row(f.Width);
    for (int y = 0; y < f.Height; ++y) {
      for (int x = 0; x < f.Width; ++x) row[x] = f.Indexes[static_cast<size_t>(y) * f.Width + x];
      EGifPutLine(gif, row.data(), f.Width);
    }
  }
  GifFreeMapObject(map);
  EGifCloseFile(gif, &err);
}

}  // namespace qvtest
