/*
 * Builds small encoded pictures in memory for tests. WritePng and WriteGif each take a layout
 * struct describing the header, palette, transparency and pixels. They drive the library's encoder
 * through a callback that appends every output block to a byte vector, then return the finished
 * file. WriteWithLibjpeg does the same through libjpeg's memory destination, and MakeBmp assembles
 * a bitmap byte by byte. PngOf fills the common PngLayout fields in one call, and RowOrder gives
 * the interlace pass order that WriteGif feeds GIF rows in.
 */
#pragma once
// Writers for small test pictures, built with libpng's and giflib's own
// encoders: the decoder tests and the seed corpus use them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <cstdio>
#include <cstdlib>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "platform/LittleEndian.h"

namespace qv::fixtures {

// Describes a PNG for libpng's writer: rows are given as packed sample bytes
// exactly as the format stores them (big-endian 16-bit samples).
struct PngLayout {
  // colorType and depth go to png_set_IHDR unchanged, so they take PNG_COLOR_TYPE_* values and a
  // bit depth the format allows for that colour type.
  int width = 0, height = 0, colorType = 0, depth = 8;
  // One vector per row, height of them, each holding the full packed row without a filter byte;
  // for example, 4 pixels at 2 bits fill 1 byte.
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;  // tRNS for palette pictures
  // -1 leaves the grey tRNS out; any value from 0 up is written as the grey level keyed
  // transparent.
  int transparentGrey = -1;           // tRNS for grey pictures
  bool interlaced = false;
};

// Palette, transparency and interlacing stay at their defaults for the caller to set afterwards.
inline PngLayout PngOf(int w, int h, int colorType, int depth, std::vector<std::vector<uint8_t>> rows) {
  PngLayout s;
  s.width = w, s.height = h, s.colorType = colorType, s.depth = depth, s.rows = std::move(rows);
  return s;
}

// Write callback for png_set_write_fn: the io pointer is WritePng's output vector, and each block
// libpng emits is appended in order.
inline void AppendPng(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// The order is fixed: IHDR, PLTE and tRNS go into the info struct before png_write_info emits
// them, then the rows follow, then png_write_end writes IEND.
inline std::vector<uint8_t> WritePng(const PngLayout& s) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, s.width, s.height, s.depth, s.colorType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // PLTE and palette tRNS are written only when they are given, so a palette picture with an empty
  // palette gets no PLTE chunk.
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
  if (!s.paletteAlpha.empty())
    png_set_tRNS(png, info, s.paletteAlpha.data(), int(s.paletteAlpha.size()), nullptr);
  if (s.transparentGrey >= 0) {
    png_color_16 grey{};
    grey.gray = png_uint_16(s.transparentGrey);
    // Grey tRNS passes no alpha array, only the key level in the gray field.
    png_set_tRNS(png, info, nullptr, 0, &grey);
  }
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  // png_write_image takes non-const row pointers, hence the cast; it needs one pointer per row,
  // height in all.
  for (const auto& r : s.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// One GIF image block, plus the optional graphic control extension written ahead of it; left, top,
// width and height place it on the logical screen.
struct FrameLayout {
  int left = 0, top = 0, width = 1, height = 1;
  bool interlaced = false;
  std::vector<GifColorType> local;
  std::vector<uint8_t> indexes;  // row by row, top-down
  bool control = false;          // write a graphic control extension
  // Disposal and delay go into the control block unchanged; transparent is a colour index or
  // NO_TRANSPARENT_COLOR.
  int delay = 0, disposal = 0, transparent = NO_TRANSPARENT_COLOR;
  int storedIndex = -1;  // >= 0: index byte written behind a clear transparency flag
};

struct GifLayout {
  int width = 1, height = 1, background = 0;
  std::vector<GifColorType> global;
  int loop = -1;  // -1: no loop extension
  std::vector<FrameLayout> frames;
};

// giflib output callback: UserData is the vector given to EGifOpen, and returning n reports the
// whole block as written.
inline int AppendGif(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// Rows of an interlaced frame are written in the file's pass order.
inline std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> order;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  // Passes take every 8th row from 0, every 8th from 4, every 4th from 2, then every 2nd from 1;
  // for height 9 the order is 0 8, 4, 2 6, 1 3 5 7.
  const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int p = 0; p < 4; ++p)
    for (int y = start[p]; y < height; y += step[p]) order.push_back(y);
  return order;
}

// Writes the screen descriptor, the optional loop extension, then for each frame its control
// extension, image descriptor and rows; EGifCloseFile writes the trailer.
inline std::vector<uint8_t> WriteGif(const GifLayout& s) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGif, &error);
  EGifSetGifVersion(gif, true);
  ColorMapObject* global =
      s.global.empty() ? nullptr : GifMakeMapObject(int(s.global.size()), s.global.data());
  EGifPutScreenDesc(gif, s.width, s.height, 8, s.background, global);
  GifFreeMapObject(global);
  if (s.loop >= 0) {
    // Sub-block id 1, then the repeat count low byte first: loop 3 gives {1, 3, 0}.
    const GifByteType loop[3] = {1, GifByteType(s.loop & 0xFF), GifByteType(s.loop >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  for (const FrameLayout& f : s.frames) {
    if (f.control) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = f.disposal;
      gcb.DelayTime = f.delay;
      gcb.TransparentColor = f.transparent;
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      // With no transparency the flag bit stays clear; a set storedIndex replaces the index byte
      // ext[3], so a decoder has to ignore that byte.
      if (f.transparent == NO_TRANSPARENT_COLOR && f.storedIndex >= 0) ext[3] = GifByteType(f.storedIndex);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    ColorMapObject* local = f.local.empty() ? nullptr : GifMakeMapObject(int(f.local.size()), f.local.data());
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local);
    GifFreeMapObject(local);
    // One buffer is reused for every line; indexes must hold width * height entries, with row y
    // starting at y * width.
    std::vector<GifPixelType> row(f.width);
    // Rows leave in RowOrder's sequence, so an interlaced frame stores them in pass order.
    for (int y : RowOrder(f.height, f.interlaced)) {
      std::copy_n(f.indexes.begin() + y * f.width, f.width, row.begin());
      EGifPutLine(gif, row.data(), f.width);
    }
  }
  EGifCloseFile(gif, &error);
  return out;
}

// Writes a JPEG straight with libjpeg, for colour spaces our encoder does not
// produce (grey, CMYK) and for progressive and arithmetic-coded streams.
inline std::vector<uint8_t> WriteWithLibjpeg(int w, int h, int components, J_COLOR_SPACE space,
                                      const std::vector<uint8_t>& samples, bool progressive,
                                      bool arithmetic = false) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates buf itself; size holds the stream length once jpeg_finish_compress has
  // run.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = components;
  c.in_color_space = space;
  // jpeg_set_defaults reads in_color_space, so it comes after it; quality, progression and
  // arithmetic coding are set after the defaults, which would reset them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  c.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // samples holds h rows of w * components bytes, and next_scanline advances by one with each
    // row written.
    auto* row = const_cast<JSAMPROW>(&samples[size_t(c.next_scanline) * w * components]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out(buf, buf + size);
  std::free(buf);
  return out;
}

// Builds a bitmap with the given header size (12, 40 or 124), bits, compression,
// colour masks (written after a 40-byte header or inside a larger one),
// palette (0x00RRGGBB) and raw pixel bytes.
inline std::vector<uint8_t> MakeBmp(uint32_t headerSize, int width, int height, int bits, uint32_t compression,
              const std::vector<uint32_t>& masks, const std::vector<uint32_t>& palette, const std::vector<uint8_t>& data) {
  // 14-byte file header: the file size is left 0, and the pixel offset at bytes 10..13 is filled
  // in below.
  std::vector<uint8_t> out = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  auto u16 = [&](uint32_t v) { qv::AppendLE16(out, v); };
  auto u32 = [&](uint32_t v) { qv::AppendLE32(out, v); };
  u32(headerSize);
  // The 12-byte core header holds only 16-bit width and height, planes and bits.
  if (headerSize == 12) {
    u16(width), u16(height), u16(1), u16(bits);
  } else {
    // Height goes out as its 32-bit two's-complement pattern, so a negative (top-down) height
    // survives; the image size field is data's byte count.
    u32(width), u32(uint32_t(height)), u16(1), u16(bits), u32(compression), u32(uint32_t(data.size()));
    u32(0), u32(0), u32(uint32_t(palette.size())), u32(0);
    // Masks follow the 40 fixed bytes; with a 124-byte header the padding loop then fills the
    // rest, so four masks sit at header bytes 40..55.
    for (uint32_t m : masks) u32(m);
    while (headerSize > 40 && out.size() < 14 + headerSize) out.push_back(0);
  }
  // Entries are stored blue, green, red, plus a zero byte except after a core header: 0x102030
  // becomes 30 20 10 00.
  for (uint32_t c : palette) {
    out.push_back(uint8_t(c)), out.push_back(uint8_t(c >> 8)), out.push_back(uint8_t(c >> 16));
    if (headerSize != 12) out.push_back(0);
  }
  // Pixel data starts right after the palette; a 40-byte header with no masks and two colours
  // gives 14 + 40 + 8 = 62.
  const uint32_t offset = uint32_t(out.size());
  for (int i = 0; i < 4; ++i) out[10 + i] = uint8_t(offset >> (8 * i));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace qv::fixtures
