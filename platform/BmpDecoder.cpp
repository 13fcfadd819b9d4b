/*
 * Decodes a BMP file held in memory into a Picture. ReadHeader checks the file and info headers,
 * picks or reads the colour masks, loads the palette and checks the pixel data offset. Decode then
 * passes that Header to ReadRle for RLE8/RLE4 streams, or to ReadPlain for everything else. Both
 * fill the 32-bit image top row first, whatever the stored row order. Bytes checks ranges with Has
 * or Need before they are read, and Fail turns each problem into a PictureError prefixed "BMP: ".
 * When ReadPlain reports real alpha, Decode copies each pixel's high byte into a separate alpha
 * plane.
 */
#include "platform/BmpDecoder.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "platform/LittleEndian.h"

namespace qv {
namespace {

// Values of the info header's compression field. Any other value is refused in ReadHeader's
// switch.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

// The info header starts at this offset, so its fields sit at 14 plus their offset in the info
// header; for example, the width is at 18.
constexpr size_t kFileHeader = 14;
// RLE runs hold at most 255 pixels in 2 bytes; a stream that claims far more
// pixels than that allows is refused before the picture is allocated.
constexpr int64_t kMaxRlePixelsPerByte = 255 * 2;

// Never returns, so callers can use it as the last statement of a non-void branch.
[[noreturn]] void Fail(const std::string& what) { throw PictureError("BMP: " + what); }

// Read-only view of the whole file. Offsets are absolute file positions, and U16/U32 read
// little-endian at them without checking, so callers check first with Has or Need.
class Bytes {
 public:
  explicit Bytes(std::span<const uint8_t> d) : d_(d) {}
  size_t Size() const { return d_.size(); }
  const uint8_t* At(size_t at) const { return d_.data() + at; }
  // Written so that at + n is never computed and cannot wrap. With size 10, at 8 and n 5, the test
  // is 5 <= 2, which is false.
  bool Has(size_t at, size_t n) const { return at <= d_.size() && n <= d_.size() - at; }
  void Need(size_t at, size_t n, const char* what) const {
    if (!Has(at, n)) Fail(std::string("file ends inside the ") + what);
  }
  uint32_t U16(size_t at) const { return GetLE16(At(at)); }
  uint32_t U32(size_t at) const { return GetLE32(At(at)); }

 private:
  std::span<const uint8_t> d_;
};

// One colour channel given by a contiguous bit mask, scaled to 8 bits.
struct Channel {
  // Bits of the stored pixel that hold this channel; 0 means the channel is absent.
  uint32_t mask = 0;
  // Position of the mask's lowest set bit.
  int shift = 0;
  // Largest raw value of the channel, such as 31 for a 5-bit mask; it stays 0 for an absent
  // channel.
  uint32_t max = 0;
  // A mask is contiguous when, shifted down, it has the form 2^k − 1: 0x7C00 gives 0x1F and 0x1F &
  // 0x20 == 0, while 0x5 gives 5 & 6 == 4, which is refused.
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    const uint32_t bits = m >> shift;
    if ((bits & (bits + 1)) != 0) Fail("colour mask is not contiguous");
    max = bits;
  }
  uint32_t Get(uint32_t pixel, uint32_t absent) const {
    if (!mask) return absent;
    // Rounds the raw value to the nearest 0–255 step; the 64-bit product covers a 32-bit mask. For
    // the 5-bit value 16: (16 × 255 + 15) / 31 = 4095 / 31 = 132.
    return static_cast<uint32_t>((uint64_t((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

// Everything the pixel readers need from the headers, already checked against the file's size.
struct Header {
  int64_t width = 0, height = 0;  // height > 0 after the top-down flag is taken out
  bool topDown = false;
  uint32_t bits = 0, compression = kRgb, headerSize = 0, dataOffset = 0;
  // Red, green, blue and alpha masks, in that order; all zero for palette and 24-bit data.
  uint32_t masks[4] = {};
  bool hasAlphaMask = false;
  std::vector<uint32_t> palette;  // opaque 0xFFRRGGBB
};

// Throws through Fail on anything it cannot use, so a returned Header always has a supported depth
// and compression and an in-file data offset.
Header ReadHeader(const Bytes& b) {
  Header h;
  // 18 bytes: the file header plus the info header's size field, which picks the layout.
  b.Need(0, kFileHeader + 4, "file header");
  if (b.At(0)[0] != 'B' || b.At(0)[1] != 'M') Fail("no BM signature");
  // Offset of the pixel data from the start of the file.
  h.dataOffset = b.U32(10);
  h.headerSize = b.U32(14);
  // Palette entries are blue, green, red and one spare byte, except in the core header.
  size_t paletteEntry = 4;
  if (h.headerSize == 12) {  // the old core header: 16-bit sizes, 3-byte palette
    b.Need(kFileHeader, 12, "info header");
    // Core header sizes are unsigned 16-bit, so they are never negative and the rows are always
    // bottom-up.
    h.width = b.U16(18);
    h.height = b.U16(20);
    h.bits = b.U16(24);
    paletteEntry = 3;
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24) Fail("unsupported bit depth " + std::to_string(h.bits));
  } else if (h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56 || h.headerSize == 108 ||
             h.headerSize == 124) {
    b.Need(kFileHeader, h.headerSize, "info header");
    // Read as signed 32-bit so that a negative height, which marks top-down rows, shows up. In 64
    // bits even INT32_MIN negates without overflow.
    h.width = static_cast<int32_t>(b.U32(18));
    h.height = static_cast<int32_t>(b.U32(22));
    h.bits = b.U16(28);
    h.compression = b.U32(30);
    if (h.height < 0) h.topDown = true, h.height = -h.height;
  } else {
    Fail("unsupported info header size " + std::to_string(h.headerSize));
  }
  // Size is checked before any mask, palette or pixel is read or allocated.
  CheckPictureSize(h.width, h.height, "BMP");

  size_t after = kFileHeader + h.headerSize;  // where masks or the palette follow
  switch (h.compression) {
    case kRgb:
      if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
        Fail("unsupported bit depth " + std::to_string(h.bits));
      // Uncompressed 16-bit pixels use a fixed 5-5-5 layout with no alpha mask, so they decode
      // opaque.
      if (h.bits == 16) h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
      break;
    case kRle8:
    case kRle4:
      // RLE8 requires 8 bits a pixel and RLE4 requires 4.
      if (h.bits != (h.compression == kRle8 ? 8u : 4u)) Fail("RLE with bit depth " + std::to_string(h.bits));
      break;
    case kBitfields:
    case kAlphaBitfields: {
      if (h.bits != 16 && h.bits != 32) Fail("bit fields with bit depth " + std::to_string(h.bits));
      // The masks sit right after the 40-byte part of the header: inside
      // the larger headers, or appended to the 40-byte one.
      const bool alpha = h.compression == kAlphaBitfields || h.headerSize >= 56;
      // Reads a fourth mask, for alpha, for compression 6 or for headers of 56 bytes and up.
      const size_t count = alpha ? 4 : 3;
      // The masks start at file offset 54 (14 + 40).
      b.Need(kFileHeader + 40, count * 4, "colour masks");
      for (size_t i = 0; i < count; ++i) h.masks[i] = b.U32(kFileHeader + 40 + i * 4);
      // An alpha mask of zero counts as no alpha, so such pixels decode opaque.
      h.hasAlphaMask = alpha && h.masks[3] != 0;
      // Appended masks push the palette and the earliest legal data offset 12 or 16 bytes further
      // on.
      if (h.headerSize == 40) after += count * 4;
      break;
    }
    default:
      Fail("unsupported compression " + std::to_string(h.compression));
  }

  if (h.bits <= 8) {
    // The palette can have at most one entry per possible index, for example 256 at 8 bits.
    const uint32_t full = 1u << h.bits;
    // The colours-used field at offset 46 (14 + 32); the core header has none.
    const uint32_t used = h.headerSize >= 40 ? b.U32(46) : 0;
    uint32_t count = used == 0 || used > full ? full : used;
    // Old writers store fewer entries than the depth allows; the palette
    // never reaches into the pixel data.
    if (h.dataOffset >= after)
      count = static_cast<uint32_t>(std::min<size_t>(count, (h.dataOffset - after) / paletteEntry));
    // With dataOffset 1078, after 54 and 4 bytes an entry, the cap above is (1078 − 54) / 4 = 256
    // entries. Need then throws if even these run past the end of the file.
    b.Need(after, size_t(count) * paletteEntry, "palette");
    h.palette.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* p = b.At(after + i * paletteEntry);
      // Stored blue first. The entry is made opaque, and the fourth byte of a 4-byte entry is
      // ignored.
      h.palette.push_back(0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
  }
  // Checked last because `after` can grow with appended masks. This also keeps ReadRle's size
  // minus offset from going below zero.
  if (h.dataOffset < after || h.dataOffset > b.Size()) Fail("pixel data offset outside the file");
  return h;
}

// Palettes can be shorter than the depth allows, so an index past the end throws instead of
// reading outside the vector.
uint32_t PaletteColor(const Header& h, uint32_t index) {
  if (index >= h.palette.size())
    Fail("palette index " + std::to_string(index) + " beyond a palette of " +
         std::to_string(h.palette.size()) + " colours");
  return h.palette[index];
}

// Uncompressed rows, each padded to a multiple of 4 bytes.
bool ReadPlain(const Bytes& b, const Header& h, Surface32& image) {
  // Bits per row rounded up to whole 32-bit words. For example, width 3 at 24 bits gives (72 + 31)
  // / 32 × 4 = 12 bytes.
  const size_t stride = static_cast<size_t>((h.width * h.bits + 31) / 32 * 4);
  // The whole pixel area is checked before SetSize allocates, so a short file is refused without
  // allocating the picture.
  if (!b.Has(h.dataOffset, stride * static_cast<size_t>(h.height))) Fail("file ends inside the pixel data");
  const int w = static_cast<int>(h.width), rows = static_cast<int>(h.height);
  image.SetSize(w, rows);
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  // In uncompressed 32-bit data, the fourth byte is taken as alpha as it stands, with no mask.
  const bool rawAlpha = h.bits == 32 && h.compression == kRgb;
  bool anyRawAlpha = false;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* src = b.At(h.dataOffset + static_cast<size_t>(r) * stride);
    // Stored row r lands on image row r for top-down files and on the mirrored row for bottom-up
    // ones, so the image is always top row first.
    uint32_t* out = image.Row(h.topDown ? r : rows - 1 - r);
    switch (h.bits) {
      case 1:
      case 4:
      case 8: {
        const int perByte = 8 / static_cast<int>(h.bits);
        const uint32_t mask = (1u << h.bits) - 1;
        for (int x = 0; x < w; ++x) {
          // The leftmost pixel sits in the byte's high bits. At 4 bits, x = 0 shifts by 4 and x =
          // 1 shifts by 0.
          const int shift = 8 - static_cast<int>(h.bits) * (x % perByte + 1);
          out[x] = PaletteColor(h, src[x / perByte] >> shift & mask);
        }
        break;
      }
      case 16:
        for (int x = 0; x < w; ++x) {
          // Little-endian 16-bit pixel.
          const uint32_t p = src[2 * x] | src[2 * x + 1] << 8;
          // A missing alpha mask gives 255 (opaque), and a missing colour mask gives 0.
          out[x] = alpha.Get(p, 255) << 24 | red.Get(p, 0) << 16 | green.Get(p, 0) << 8 | blue.Get(p, 0);
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x, src += 3)
          out[x] = 0xFF000000u | uint32_t(src[2]) << 16 | uint32_t(src[1]) << 8 | src[0];
        break;
      case 32:
        for (int x = 0; x < w; ++x, src += 4) {
          // The top byte is widened first so that shifting it by 24 stays unsigned.
          const uint32_t p = src[0] | src[1] << 8 | src[2] << 16 | uint32_t(src[3]) << 24;
          if (rawAlpha) {
            // Copied as stored. Whether the fourth bytes mean anything is only known once every
            // row has been read.
            out[x] = p;
            anyRawAlpha |= src[3] != 0;
          } else {
            out[x] = alpha.Get(p, 255) << 24 | red.Get(p, 0) << 16 | green.Get(p, 0) << 8 | blue.Get(p, 0);
          }
        }
        break;
    }
  }
  // A plain 32-bit bitmap whose fourth bytes are all zero carries no alpha.
  if (rawAlpha && !anyRawAlpha)
    for (int y = 0; y < rows; ++y) {
      // Second pass that forces every pixel opaque, because all the fourth bytes were zero.
      uint32_t* row = image.Row(y);
      for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
    }
  // True only when there is an alpha channel to keep: raw fourth bytes that are not all zero, or a
  // nonzero alpha mask.
  return (rawAlpha && anyRawAlpha) || h.hasAlphaMask;
}

// RLE8 / RLE4: runs, end-of-line, end-of-bitmap, deltas and absolute runs.
// Pixels no code reaches stay opaque black; pixels past a row's end are
// dropped.
void ReadRle(const Bytes& b, const Header& h, Surface32& image) {
  // Cannot wrap below zero, because ReadHeader refused data offsets past the end of the file.
  const size_t left = b.Size() - h.dataOffset;
  // A cheap bound before allocating. For example, 100 bytes left allow at most 51,000 pixels, so a
  // 300 x 200 picture is refused.
  if (int64_t(left) * kMaxRlePixelsPerByte < h.width * h.height)
    Fail("RLE data too short for a " + std::to_string(h.width) + " x " + std::to_string(h.height) + " picture");
  const int w = static_cast<int>(h.width), rows = static_cast<int>(h.height);
  // Opaque black fill, which pixels skipped by deltas or early line ends keep.
  image.SetSize(w, rows, 0xFF000000u);
  const bool four = h.compression == kRle4;
  size_t pos = h.dataOffset;
  int x = 0, r = 0;  // r counts stored rows (bottom-up unless top-down)
  // Row that stored row 0 lands on: the top row for top-down files, otherwise the bottom row.
  uint32_t* out = image.Row(h.topDown ? 0 : rows - 1);
  // Each byte is checked as it is taken, so a stream without an end-of-bitmap code throws instead
  // of reading on.
  auto next = [&]() -> uint32_t {
    if (pos >= b.Size()) Fail("RLE data ends before the end-of-bitmap code");
    return *b.At(pos++);
  };
  auto setRow = [&] {
    // Once r passes the last row, `out` is left where it was and put stops writing.
    if (r < rows) out = image.Row(h.topDown ? r : rows - 1 - r);
  };
  auto put = [&](uint32_t index) {
    // The palette lookup comes before the bounds test, so a bad index throws even for a pixel that
    // will be dropped.
    const uint32_t color = PaletteColor(h, index);
    if (x >= w) return;
    if (r < rows) out[x] = color;
    ++x;
  };
  for (;;) {
    // Every code starts with a pair of bytes: a run length (or 0 for an escape) and a value.
    const uint32_t count = next(), value = next();
    if (count > 0) {
      // In RLE4, a run alternates the value's two nibbles, high first: count 3 with value 0x12
      // gives 1, 2, 1.
      for (uint32_t i = 0; i < count; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
    } else if (value == 0) {  // end of line
      // Moves to the start of the next stored row.
      x = 0, ++r;
      setRow();
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // delta: move right and up the picture
      const uint32_t dx = next(), dy = next();
      // x is capped at w so the next puts are dropped, and dy moves further along the stored rows.
      x = std::min(w, x + static_cast<int>(dx)), r += static_cast<int>(dy);
      setRow();
    } else {  // absolute run of `value` pixels, padded to 16 bits
      // RLE4 packs two pixels a byte: 5 pixels take 3 bytes.
      const uint32_t bytes = four ? (value + 1) / 2 : value;
      if (!b.Has(pos, bytes)) Fail("RLE data ends inside an absolute run");
      for (uint32_t i = 0; i < value; ++i) {
        const uint8_t byte = *b.At(pos + (four ? i / 2 : i));
        put(four ? (i % 2 ? byte & 15 : byte >> 4) : byte);
      }
      // Absolute runs are padded to an even number of bytes, so 3 bytes advance pos by 4.
      pos += bytes + (bytes & 1);
    }
    if (r > rows) r = rows;  // keeps the counters small; later codes are dropped
  }
}

}  // namespace

// Returns a Picture whose alpha plane stays empty unless the pixel data carried alpha.
Picture BmpDecoder::Decode(std::span<const uint8_t> data) {
  const Bytes bytes(data);
  const Header h = ReadHeader(bytes);
  Picture pic;
  // RLE data has no alpha, so only ReadPlain can set this.
  bool alpha = false;
  if (h.compression == kRle8 || h.compression == kRle4)
    ReadRle(bytes, h, pic.Image);
  else
    alpha = ReadPlain(bytes, h, pic.Image);
  if (alpha) {
    // One byte per pixel in image order, top row first, taken from each pixel's high byte.
    pic.Alpha.resize(static_cast<size_t>(h.width * h.height));
    uint8_t* plane = pic.Alpha.data();
    for (int y = 0; y < pic.Image.Height(); ++y) {
      const uint32_t* row = pic.Image.Row(y);
      for (int x = 0; x < pic.Image.Width(); ++x) *plane++ = static_cast<uint8_t>(row[x] >> 24);
    }
  }
  return pic;
}

}  // namespace qv
