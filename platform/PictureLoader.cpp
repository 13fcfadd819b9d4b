/*
 * Turns file bytes into a Picture. Decode chooses a decoder by leading signature bytes. LoadFile
 * checks that the path is a regular file, reads it up to a byte cap and reports read failures as
 * PictureError. GIFs are flattened to their first frame over the full logical screen.
 */
#include "platform/PictureLoader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/BmpDecoder.h"
#include "platform/FileBytes.h"
#include "platform/GifDecoder.h"
#include "platform/JpegDecoder.h"
#include "platform/PngDecoder.h"

namespace qv {
namespace {

// Larger files are not pictures this player can show.
constexpr size_t kMaxFileBytes = size_t(512) << 20;

bool StartsWith(std::span<const uint8_t> data, const char* sig, size_t n) {
  return data.size() >= n && std::memcmp(data.data(), sig, n) == 0;
}

// The first frame on the logical screen. Pixels outside the frame and
// transparent ones are clear (0x00000000); indexes beyond the colour table
// are opaque black.
Picture FirstGifFrame(std::span<const uint8_t> data) {
  const GifImage gif = GifDecoder::Decode(data);
  const GifFrame& f = gif.Frames.front();
  // A frame's local colour table, when present, replaces the global one.
  const std::vector<uint32_t>& colors = f.LocalColors.empty() ? gif.GlobalColors : f.LocalColors;
  Picture pic;
  // The whole screen starts clear, so uncovered pixels stay 0x00000000.
  pic.Image.SetSize(gif.ScreenWidth, gif.ScreenHeight, 0);
  // The frame is clipped to the screen. A 10-wide screen with a frame at Left 8, Width 4 gives
  // Right 10, and the alpha plane is then needed.
  const Rect r = ClipRect(Rect{f.Left, f.Top, f.Left + f.Width, f.Top + f.Height}, gif.ScreenWidth,
                          gif.ScreenHeight);
  bool clear = r.Width() != gif.ScreenWidth || r.Height() != gif.ScreenHeight;
  for (int y = r.Top; y < r.Bottom; ++y) {
    // Index rows are frame-relative, hence y - f.Top and x - f.Left.
    const uint8_t* src = f.Indexes.data() + static_cast<size_t>(y - f.Top) * f.Width;
    uint32_t* out = pic.Image.Row(y);
    for (int x = r.Left; x < r.Right; ++x) {
      const int index = src[x - f.Left];
      if (index == f.TransparentIndex) {
        clear = true;
        continue;
      }
      out[x] = 0xFF000000u | (static_cast<size_t>(index) < colors.size() ? colors[index] : 0);
    }
  }
  // The alpha plane is built only when some pixel stayed clear; it copies each pixel's top byte.
  if (clear) {
    pic.Alpha.resize(static_cast<size_t>(gif.ScreenWidth) * gif.ScreenHeight);
    uint8_t* plane = pic.Alpha.data();
    for (int y = 0; y < gif.ScreenHeight; ++y) {
      const uint32_t* row = pic.Image.Row(y);
      for (int x = 0; x < gif.ScreenWidth; ++x) *plane++ = static_cast<uint8_t>(row[x] >> 24);
    }
  }
  return pic;
}

}  // namespace

Picture PictureLoader::Decode(std::span<const uint8_t> data) {
  // Only signatures are checked here; each decoder validates the rest.
  if (StartsWith(data, "\xFF\xD8\xFF", 3)) return JpegDecoder::Decode(data);
  if (StartsWith(data, "\x89PNG\r\n\x1A\n", 8)) return PngDecoder::Decode(data);
  if (StartsWith(data, "GIF87a", 6) || StartsWith(data, "GIF89a", 6)) return FirstGifFrame(data);
  if (StartsWith(data, "BM", 2)) return BmpDecoder::Decode(data);
  throw PictureError("Picture: unknown picture format");
}

Picture PictureLoader::LoadFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports a missing or unreadable path as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) throw PictureError("Picture: no such file: " + path);
  std::vector<uint8_t> bytes;
  try {
    // Read failures are rethrown as PictureError, so callers catch a single exception type.
    bytes = ReadFileBytes(path, kMaxFileBytes);
  } catch (const std::runtime_error& e) {
    throw PictureError(std::string("Picture: ") + e.what());
  }
  return Decode(bytes);
}

}  // namespace qv
