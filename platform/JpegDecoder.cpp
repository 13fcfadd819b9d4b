#include "platform/JpegDecoder.h"

#include <bit>
#include <vector>

#include "platform/JpegLibError.h"

namespace qv {
namespace {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
// The byte order that puts 0xAARRGGBB into one native 32-bit word.
constexpr J_COLOR_SPACE kArgbWord =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// A progressive stream may hold any number of scans, each a full pass over
// the picture; real files have a dozen or so.
constexpr int kMaxScans = 1000;
// Coefficient buffers of progressive streams live in libjpeg's own pools.
constexpr long kMaxLibraryMemory = 1024l * 1024 * 1024;

void LimitScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) jpegio::FailWith(cinfo, "too many progressive scans");
}

struct Decompressor {
  jpeg_decompress_struct cinfo{};
  jpegio::ErrorManager error{};
  jpeg_progress_mgr progress{};
  bool created = false;
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
  [[noreturn]] void Fail() const { throw PictureError(std::string("JPEG: ") + error.message); }
};

// Adobe CMYK files store the inks inverted (255 = no ink).
inline uint32_t CmykToArgb(const uint8_t* p, bool inverted) {
  uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
  if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
  const uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

}  // namespace

Picture JpegDecoder::Decode(std::span<const uint8_t> data) {
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
    throw PictureError("JPEG: no start-of-image marker");

  Decompressor d;
  d.cinfo.err = jpegio::Install(d.error);
  d.progress.progress_monitor = LimitScans;
  jpeg_decompress_struct* cinfo = &d.cinfo;
  if (!jpegio::Guarded(d.error, [&] {
        jpeg_create_decompress(cinfo);
        d.created = true;
        cinfo->progress = &d.progress;
        cinfo->mem->max_memory_to_use = kMaxLibraryMemory;
        jpeg_mem_src(cinfo, data.data(), static_cast<unsigned long>(data.size()));
        jpeg_read_header(cinfo, TRUE);
      }))
    d.Fail();

  const int64_t width = cinfo->image_width, height = cinfo->image_height;
  CheckPictureSize(width, height, "JPEG");
  // In a Huffman-coded stream every MCU costs at least one bit, so the
  // stream's length bounds the picture before the surface is allocated.
  // Arithmetic coding has no such floor (a calm picture takes a few hundred
  // bytes); those pictures are held to the size caps alone.
  const int64_t mcuW = 8 * cinfo->max_h_samp_factor, mcuH = 8 * cinfo->max_v_samp_factor;
  const int64_t mcus = ((width + mcuW - 1) / mcuW) * ((height + mcuH - 1) / mcuH);
  if (!cinfo->arith_code && static_cast<int64_t>(data.size()) * 8 < mcus)
    throw PictureError("JPEG: stream too short for a " + std::to_string(width) + " x " +
                       std::to_string(height) + " picture");

  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  const bool inverted = cinfo->saw_Adobe_marker;
  cinfo->out_color_space = cmyk ? JCS_CMYK : kArgbWord;

  Picture pic;
  pic.Image.SetSize(static_cast<int>(width), static_cast<int>(height));
  std::vector<uint8_t> cmykRow(cmyk ? static_cast<size_t>(width) * 4 : 0);
  Surface32* image = &pic.Image;

  if (!jpegio::Guarded(d.error, [&] {
        jpeg_start_decompress(cinfo);
        while (cinfo->output_scanline < cinfo->output_height) {
          const int y = static_cast<int>(cinfo->output_scanline);
          uint32_t* out = image->Row(y);
          JSAMPROW row = cmyk ? cmykRow.data() : reinterpret_cast<JSAMPROW>(out);
          if (jpeg_read_scanlines(cinfo, &row, 1) != 1) break;
          if (cmyk)
            for (int64_t x = 0; x < width; ++x) out[x] = CmykToArgb(&cmykRow[x * 4], inverted);
        }
        jpeg_finish_decompress(cinfo);
      }))
    d.Fail();
  if (cinfo->output_width != width || cinfo->output_height != height)
    throw PictureError("JPEG: output size differs from the header");
  return pic;
}

}  // namespace qv
