/*
 * Converts a surface to an 8-bit RGB PNG held in memory. Each 32-bit pixel is split into red,
 * green and blue bytes taken from bits 16, 8 and 0, and the rows are laid out in one buffer with a
 * row-pointer table for libpng. libpng's output is appended to a byte vector through a write
 * callback. Any libpng error jumps back to the setjmp in RunPng, which returns false. Encode then
 * frees the libpng structs and throws std::bad_alloc when the sink ran out of memory, or
 * std::runtime_error otherwise. Save encodes completely before it opens the file.
 */
#include "platform/PngEncoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>

namespace qv {

namespace {

// Reaches WriteData through libpng's io pointer, so Encode can tell a memory failure apart from
// other encoder errors.
struct Sink {
  std::vector<uint8_t>* Out;
  bool OutOfMemory;
};

void WriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    sink->Out->insert(sink->Out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  // png_error is called after the try block, not inside the handler, so the jump never leaves an
  // active catch clause.
  if (failed) {
    sink->OutOfMemory = true;
    png_error(png, "out of memory");
  }
}

// The output is an in-memory vector, so there is nothing to flush.
void FlushData(png_structp) {}

// libpng needs an error handler that does not return; jumping to RunPng's setjmp makes it return
// false. The message is dropped.
void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Runs libpng over prepared rows. Only plain values live in this frame, so
// the error jump skips no destructor.
bool RunPng(png_structp png, png_infop info, Sink* sink, png_bytep* rows, uint32_t width,
            uint32_t height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, WriteData, FlushData);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

std::vector<uint8_t> PngEncoder::Encode(const Surface32& image) {
  if (image.Empty()) throw std::invalid_argument("cannot write an empty picture as PNG");
  const int w = image.Width();
  const int h = image.Height();
  // The size_t cast comes before the multiply so the product cannot overflow int; for example, 640
  // × 480 gives 921600 bytes.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  std::vector<png_bytep> rows(h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = image.Row(y);
    uint8_t* dst = rgb.data() + static_cast<size_t>(y) * w * 3;
    rows[y] = dst;
    for (int x = 0; x < w; ++x) {
      const uint32_t p = src[x];
      dst[3 * x] = static_cast<uint8_t>(p >> 16);
      dst[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      dst[3 * x + 2] = static_cast<uint8_t>(p);
    }
  }
  std::vector<uint8_t> out;
  // A guess at the compressed size to limit regrowth; insert still grows the vector past it.
  out.reserve(rgb.size() / 2 + 1024);
  Sink sink{&out, false};

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) throw std::runtime_error("PNG encoder could not start");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("PNG encoder could not start");
  }
  const bool ok = RunPng(png, info, &sink, rows.data(), static_cast<uint32_t>(w),
                         static_cast<uint32_t>(h));
  // Runs on both success and failure, before any throw, so the libpng structs are always freed.
  png_destroy_write_struct(&png, &info);
  // Checked before ok so a memory failure surfaces as std::bad_alloc and not as a generic encoding
  // error.
  if (sink.OutOfMemory) throw std::bad_alloc();
  if (!ok) throw std::runtime_error("PNG encoding failed");
  return out;
}

void PngEncoder::Save(const Surface32& image, const std::string& path) {
  const std::vector<uint8_t> bytes = Encode(image);
  // The deleter closes the file on the throwing paths below.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) throw std::runtime_error("cannot create " + path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
    throw std::runtime_error("cannot write " + path);
  // release hands the FILE to an explicit fclose, so an error while flushing buffered data is
  // reported and the deleter does not close the file a second time.
  if (std::fclose(f.release()) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace qv
