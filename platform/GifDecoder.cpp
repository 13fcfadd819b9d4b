/*
 * Decodes a GIF held in memory with giflib. Decode checks the signature, then Reader::Run opens
 * giflib on a MemoryInput through the ReadInput callback and walks the records. ReadFrame reads
 * each frame's indexes, and ReadExtension keeps a graphics control block pending until the next
 * frame takes it. Frame count, total pixels and pixels per byte left are bounded before anything
 * is allocated. Errors become PictureError, worded as an early end of file whenever the input ran
 * out.
 */
#include "platform/GifDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <gif_lib.h>

namespace qv {
namespace {

// LZW codes are at most 12 bits and stand for at most 4096 pixels each.
constexpr int64_t kMaxPixelsPerByte = 4096 * 8 / 12 + 1;

// Read position over the file bytes, handed to giflib as its user data.
struct MemoryInput {
  std::span<const uint8_t> data;
  size_t pos = 0;
  bool ranOut = false;  // a read asked for more than was left
  size_t Left() const { return data.size() - pos; }
};

// giflib's read callback. It copies at most what is left and flags a short read instead of
// failing, so Fail can report the end of the file.
int ReadInput(GifFileType* gif, GifByteType* out, int count) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  if (count <= 0) return 0;
  size_t n = static_cast<size_t>(count);
  if (n > in->Left()) {
    n = in->Left();
    in->ranOut = true;
  }
  std::memcpy(out, in->data.data() + in->pos, n);
  in->pos += n;
  return static_cast<int>(n);
}

// giflib's error code on closing is not used.
struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, CloseGif>;

// Turns a colour map into 0xRRGGBB values with no alpha byte. A missing or empty map gives an
// empty vector.
std::vector<uint32_t> Colors(const ColorMapObject* map) {
  std::vector<uint32_t> out;
  if (!map || !map->Colors || map->ColorCount <= 0) return out;
  out.reserve(static_cast<size_t>(map->ColorCount));
  for (int i = 0; i < map->ColorCount; ++i) {
    const GifColorType& c = map->Colors[i];
    out.push_back(uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue);
  }
  return out;
}

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) { input_.data = data; }

  GifImage Run() {
    int error = 0;
    // DGifOpen stores &input_ as the handle's user data, which ReadInput reads back.
    gif_.reset(DGifOpen(&input_, ReadInput, &error));
    if (!gif_) Fail(error, "inside the header");
    image_.ScreenWidth = gif_->SWidth;
    image_.ScreenHeight = gif_->SHeight;
    image_.BackgroundIndex = gif_->SBackGroundColor;
    image_.GlobalColors = Colors(gif_->SColorMap);
    // A zero-sized screen is checked later by UseFramesAsScreen, once the frames' extent is known.
    if (image_.ScreenWidth > 0 && image_.ScreenHeight > 0) CheckScreen();

    // Many files in the wild lack the trailer byte: data that ends right
    // after a complete frame ends the file as the trailer would.
    bool afterFrame = false;
    for (;;) {
      // The trailer-less case: no bytes are left right after a frame.
      if (afterFrame && input_.Left() == 0) break;
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_.get(), &type) == GIF_ERROR) Fail(gif_->Error, Where());
      if (type == TERMINATE_RECORD_TYPE) break;
      if (type == IMAGE_DESC_RECORD_TYPE)
        ReadFrame();
      else if (type == EXTENSION_RECORD_TYPE)
        ReadExtension();
      else
        Fail(D_GIF_ERR_WRONG_RECORD, Where());
      // Set only after an image record. A file that ends after an extension still fails on the
      // next record read.
      afterFrame = type == IMAGE_DESC_RECORD_TYPE;
    }
    if (image_.Frames.empty()) throw PictureError("GIF: no frames");
    if (image_.ScreenWidth <= 0 || image_.ScreenHeight <= 0) UseFramesAsScreen();
    // image_ is moved out, so Run is meant to be called once per Reader.
    return std::move(image_);
  }

 private:
  // 1-based number of the frame being read, since it has not been pushed yet.
  std::string FrameName() const { return "frame " + std::to_string(image_.Frames.size() + 1); }
  std::string Where() const {
    return image_.Frames.empty() ? "before the first frame"
                                 : "after frame " + std::to_string(image_.Frames.size());
  }

  // A short read takes precedence, because giflib's error code after running out says less.
  [[noreturn]] void Fail(int error, const std::string& where) const {
    if (input_.ranOut) throw PictureError("GIF: file ends " + where);
    // GifErrorString can return null for unknown codes.
    const char* text = GifErrorString(error);
    throw PictureError(std::string("GIF: ") + (text ? text : "damaged data") + " " + where);
  }

  void ReadFrame() {
    // The frame count is checked before the descriptor is read.
    if (image_.Frames.size() >= GifDecoder::kMaxFrames)
      throw PictureError("GIF: more than " + std::to_string(GifDecoder::kMaxFrames) + " frames");
    if (DGifGetImageDesc(gif_.get()) == GIF_ERROR) Fail(gif_->Error, "inside " + FrameName());
    const GifImageDesc& desc = gif_->Image;
    CheckPictureSize(desc.Width, desc.Height, ("GIF: " + FrameName()).c_str());
    // Computed in 64 bits; two 16-bit dimensions can exceed 32 bits when multiplied.
    const int64_t pixels = int64_t(desc.Width) * desc.Height;
    // Caps the pixels of all frames together, not only this frame's.
    if (totalPixels_ + pixels > GifDecoder::kMaxTotalPixels)
      throw PictureError("GIF: frames hold too many pixels in all at " + FrameName());
    // kMaxPixelsPerByte is 2731, so 100 bytes left allow at most 101 × 2731 = 275,831 pixels.
    if ((int64_t(input_.Left()) + 1) * kMaxPixelsPerByte < pixels)
      throw PictureError("GIF: file too short for " + FrameName() + " (" + std::to_string(desc.Width) +
                         " x " + std::to_string(desc.Height) + ")");
    totalPixels_ += pixels;

    GifFrame frame;
    frame.Left = desc.Left;
    frame.Top = desc.Top;
    frame.Width = desc.Width;
    frame.Height = desc.Height;
    frame.LocalColors = Colors(desc.ColorMap);
    // The pending control block applies to this frame only and is then dropped.
    if (havePending_) {
      frame.DelayCs = pending_.DelayTime;
      frame.Disposal = pending_.DisposalMode;
      frame.TransparentIndex = pending_.TransparentColor;
      frame.HasControl = true;
      frame.StoredTransparentIndex = pendingStoredIndex_;
      havePending_ = false;
    }
    frame.Indexes.resize(static_cast<size_t>(pixels));
    // Interlaced frames store rows in four passes: every 8th row from 0,
    // every 8th from 4, every 4th from 2, every 2nd from 1.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
      for (int y = start; y < frame.Height; y += step) {
        // Rows are stored in display order, so interlaced passes write straight into their final
        // rows.
        GifPixelType* row = frame.Indexes.data() + static_cast<size_t>(y) * frame.Width;
        if (DGifGetLine(gif_.get(), row, frame.Width) == GIF_ERROR)
          Fail(gif_->Error, "inside " + FrameName());
      }
    }
    image_.Frames.push_back(std::move(frame));
  }

  void ReadExtension() {
    int code = 0;
    GifByteType* block = nullptr;
    const std::string where = "inside an extension " + Where();
    if (DGifGetExtension(gif_.get(), &code, &block) == GIF_ERROR) Fail(gif_->Error, where);
    // Only the first sub-block holds a graphics control block or an application identifier. The
    // later sub-blocks matter only for a looping application extension.
    bool first = true, looping = false;
    while (block) {
      const int length = block[0];
      const GifByteType* body = block + 1;
      if (first && code == GRAPHICS_EXT_FUNC_CODE) {
        GraphicsControlBlock gcb;
        // The index byte is kept even when the transparency flag is clear:
        // the animated object may switch transparency on for such a frame.
        if (length >= 4 && DGifExtensionToGCB(length, body, &gcb) == GIF_OK) {
          pending_ = gcb;
          // body[3] is the raw transparent-index byte of the block.
          pendingStoredIndex_ = body[3];
          havePending_ = true;
        }
      } else if (first && code == APPLICATION_EXT_FUNC_CODE) {
        looping = length == 11 && (std::memcmp(body, "NETSCAPE2.0", 11) == 0 ||
                                   std::memcmp(body, "ANIMEXTS1.0", 11) == 0);
      } else if (looping && length >= 3 && body[0] == 1) {
        // Sub-block id 1 is followed by a little-endian 16-bit loop count: bytes 1, 0x0A, 0 give
        // 10.
        image_.LoopCount = body[1] | body[2] << 8;
      }
      first = false;
      // giflib sets block to null after the last sub-block, which ends the loop.
      if (DGifGetExtensionNext(gif_.get(), &block) == GIF_ERROR) Fail(gif_->Error, where);
    }
  }

  // Whoever shows the GIF allocates its logical screen, so the screen is
  // held to the same bound by the file's length as each frame.
  void CheckScreen() const {
    // Throws PictureError if the screen is too large for the file, just as a frame would.
    CheckPictureSize(image_.ScreenWidth, image_.ScreenHeight, "GIF");
    if ((int64_t(input_.data.size()) + 1) * kMaxPixelsPerByte < int64_t(image_.ScreenWidth) * image_.ScreenHeight)
      throw PictureError("GIF: file too short for a " + std::to_string(image_.ScreenWidth) + " x " +
                         std::to_string(image_.ScreenHeight) + " screen");
  }

  // Some writers leave the logical screen 0 x 0; the frames' extent stands in.
  void UseFramesAsScreen() {
    // The screen becomes the smallest one that holds every frame at its offset.
    int w = 0, h = 0;
    for (const GifFrame& f : image_.Frames) {
      w = std::max(w, f.Left + f.Width);
      h = std::max(h, f.Top + f.Height);
    }
    image_.ScreenWidth = w;
    image_.ScreenHeight = h;
    CheckScreen();
  }

  MemoryInput input_;
  GifHandle gif_;
  GifImage image_;
  GraphicsControlBlock pending_{};
  // -1 until a graphics control block has been read.
  int pendingStoredIndex_ = -1;
  bool havePending_ = false;
  // Running sum compared with kMaxTotalPixels.
  int64_t totalPixels_ = 0;
};

}  // namespace

GifImage GifDecoder::Decode(std::span<const uint8_t> data) {
  // The signature is checked here so that non-GIF data gets a plain message before giflib is
  // involved.
  if (data.size() < 6 || (std::memcmp(data.data(), "GIF87a", 6) != 0 &&
                          std::memcmp(data.data(), "GIF89a", 6) != 0))
    throw PictureError("GIF: not a GIF file");
  return Reader(data).Run();
}

}  // namespace qv
