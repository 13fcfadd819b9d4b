#include "platform/PngDecoder.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

namespace qv {
namespace {

// Ancillary chunks kept in memory at once, and the largest one; our reader
// needs none of them, so both limits are small.
constexpr png_uint_32 kMaxCachedChunks = 256;
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
// Ancillary chunks that libpng reads whole into memory. The reader uses none
// of them, and libpng 1.6 allocates them at their stated length even past
// kMaxChunkBytes (it only warns): a 60-byte file whose pCAL chunk claims
// 2 GB got 2 GB. They are skipped unread.
constexpr png_byte kSkippedChunks[] = "eXIf\0iCCP\0iTXt\0pCAL\0sCAL\0sPLT\0tEXt\0zTXt";
// Deflate turns one input byte into at most 1032 output bytes.
constexpr int64_t kMaxInflateRatio = 1032;

struct Reader {
  std::span<const uint8_t> data;
  size_t pos = 0;
  char message[256] = {};
};

// libpng must not return from its error function: we keep the text and
// longjmp back to the guard. Only libpng frames lie in between.
[[noreturn]] void OnError(png_structp png, png_const_charp text) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  std::snprintf(r->message, sizeof r->message, "%s", text ? text : "unknown error");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, size_t count) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (count > r->data.size() - r->pos) png_error(png, "file ends early");
  std::memcpy(out, r->data.data() + r->pos, count);
  r->pos += count;
}

template <class Body>
bool Guarded(png_structp png, Body&& body) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  body();
  return true;
}

struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Reader reader;
  ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  [[noreturn]] void Fail() const { throw PictureError(std::string("PNG: ") + reader.message); }
};

}  // namespace

Picture PngDecoder::Decode(std::span<const uint8_t> data) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0)
    throw PictureError("PNG: no PNG signature");

  // The size is checked here, before libpng sees it, for a clear message.
  if (data.size() >= 24 && std::memcmp(data.data() + 12, "IHDR", 4) == 0) {
    auto be32 = [&](size_t at) {
      return int64_t(data[at]) << 24 | int64_t(data[at + 1]) << 16 | int64_t(data[at + 2]) << 8 | data[at + 3];
    };
    CheckPictureSize(be32(16), be32(20), "PNG");
  }

  PngRead r;
  r.reader.data = data;
  r.reader.pos = 8;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.reader, OnError, OnWarning);
  if (!r.png) throw PictureError("PNG: cannot create reader");
  r.info = png_create_info_struct(r.png);
  if (!r.info) throw PictureError("PNG: cannot create reader");

  png_structp png = r.png;
  png_infop info = r.info;
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  bool hasAlpha = false;
  if (!Guarded(png, [&] {
        png_set_read_fn(png, &r.reader, ReadBytes);
        png_set_sig_bytes(png, 8);
        png_set_user_limits(png, Surface32::kMaxSide, Surface32::kMaxSide);
        png_set_chunk_cache_max(png, kMaxCachedChunks);
        png_set_chunk_malloc_max(png, kMaxChunkBytes);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                    sizeof kSkippedChunks / 5);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        // Mutated files almost never carry a right CRC or Adler-32; fuzz
        // builds read past both so that the mutations reach the decoder.
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
        png_read_info(png, info);
        png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
      }))
    r.Fail();

  CheckPictureSize(width, height, "PNG");
  const int64_t channels = png_get_channels(png, info);
  const int64_t rawBytes = static_cast<int64_t>(height) * (1 + (width * channels * depth + 7) / 8);
  const int64_t left = static_cast<int64_t>(data.size() - r.reader.pos);
  if (left * kMaxInflateRatio < rawBytes)
    throw PictureError("PNG: file too short for a " + std::to_string(width) + " x " +
                       std::to_string(height) + " picture");

  Picture pic;
  Surface32* image = &pic.Image;
  if (!Guarded(png, [&] {
        // Only grey+alpha and RGBA carry an alpha channel. A tRNS chunk in any
        // other type names a transparent colour; that is left to the object's
        // key colour, so the expanded alpha it would give is dropped again.
        hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
        // Everything becomes 8-bit RGBA, stored so that each pixel reads as
        // one native 0xAARRGGBB word.
        png_set_expand(png);
        if (!hasAlpha) png_set_strip_alpha(png);
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        if (std::endian::native == std::endian::little) {
          png_set_bgr(png);
          png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        } else {
          png_set_swap_alpha(png);
          png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
        }
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
          png_error(png, "unexpected row layout");
        image->SetSize(static_cast<int>(width), static_cast<int>(height));
        for (int pass = 0; pass < passes; ++pass)
          for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(image->Row(static_cast<int>(y))), nullptr);
        png_read_end(png, nullptr);
      }))
    r.Fail();

  if (hasAlpha) {
    pic.Alpha.resize(static_cast<size_t>(width) * height);
    uint8_t* plane = pic.Alpha.data();
    for (png_uint_32 y = 0; y < height; ++y) {
      const uint32_t* row = image->Row(static_cast<int>(y));
      for (png_uint_32 x = 0; x < width; ++x) *plane++ = static_cast<uint8_t>(row[x] >> 24);
    }
  }
  return pic;
}

}  // namespace qv
