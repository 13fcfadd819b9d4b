/*
 * Encodes a surface as an in-memory JPEG through libjpeg. Compressor owns both the library object
 * and the output buffer, so they are released on every path out of Encode, including the failure
 * path that longjmps back into Guarded.
 */
#include "platform/JpegEncoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/JpegLibError.h"
#include "platform/Picture.h"

namespace qv {
namespace {

// Reads each 0xAARRGGBB word as bytes, ignoring the alpha byte.
constexpr J_COLOR_SPACE kArgbWord =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

struct Compressor {
  jpeg_compress_struct cinfo{};
  jpegio::ErrorManager error{};
  // libjpeg's memory destination allocates and grows this buffer and stores its length in size;
  // free on a null pointer does nothing.
  unsigned char* buffer = nullptr;  // grown by libjpeg with malloc
  unsigned long size = 0;
  bool created = false;
  ~Compressor() {
    if (created) jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
};

}  // namespace

std::vector<uint8_t> JpegEncoder::Encode(const Surface32& image, int quality) {
  if (image.Empty()) throw PictureError("JPEG: cannot encode an empty picture");
  // Out-of-range quality is clamped to 1..100 instead of rejected.
  quality = std::clamp(quality, 1, 100);

  Compressor c;
  c.cinfo.err = jpegio::Install(c.error);
  jpeg_compress_struct* cinfo = &c.cinfo;
  const Surface32* src = &image;
  if (!jpegio::Guarded(c.error, [&] {
        jpeg_create_compress(cinfo);
        // Set right after creation, so the destructor only destroys a libjpeg object that exists.
        c.created = true;
        jpeg_mem_dest(cinfo, &c.buffer, &c.size);
        cinfo->image_width = static_cast<JDIMENSION>(src->Width());
        cinfo->image_height = static_cast<JDIMENSION>(src->Height());
        cinfo->input_components = 4;
        // The colour space is set before jpeg_set_defaults, which chooses its defaults from it.
        cinfo->in_color_space = kArgbWord;
        jpeg_set_defaults(cinfo);
        // TRUE forces baseline-compatible quantization tables.
        jpeg_set_quality(cinfo, quality, TRUE);
        jpeg_start_compress(cinfo, TRUE);
        while (cinfo->next_scanline < cinfo->image_height) {
          // libjpeg only reads the row; its API has no const row type.
          auto* row = reinterpret_cast<JSAMPROW>(
              const_cast<uint32_t*>(src->Row(static_cast<int>(cinfo->next_scanline))));
          jpeg_write_scanlines(cinfo, &row, 1);
        }
        jpeg_finish_compress(cinfo);
      }))
    throw PictureError(std::string("JPEG: ") + c.error.message);
  // Copies the malloc'd output into a vector before the destructor frees it.
  return std::vector<uint8_t>(c.buffer, c.buffer + c.size);
}

}  // namespace qv
