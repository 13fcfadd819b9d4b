#include "platform/GifEncoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/Round.h"

namespace qv {

int GifEncoder::DelayCentiseconds(int delayMs) {
  return static_cast<int>(std::clamp<int64_t>(Round(delayMs / 10.0), 0, 65535));
}

GifEncoder::GifEncoder(const std::string& path, int width, int height, int delayMs)
    : path_(path), width_(width), height_(height), delayCs_(DelayCentiseconds(delayMs)) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535)
    throw std::invalid_argument("GIF frames must be 1 to 65535 pixels a side");
  int error = 0;
  gif_ = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif_) Fail("cannot create", error);
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_ERROR)
    Fail("cannot write", gif_->Error);
  // Application extension NETSCAPE2.0, sub-block 1: loop count 0 = forever.
  static const uint8_t kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', '0'};
  static const uint8_t kLoop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, kApp) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 3, kLoop) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR)
    Fail("cannot write", gif_->Error);
}

GifEncoder::~GifEncoder() {
  if (gif_) {
    int error = 0;
    EGifCloseFile(gif_, &error);
  }
}

void GifEncoder::Fail(const char* what, int error) {
  if (gif_) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
    gif_ = nullptr;
  }
  const char* reason = GifErrorString(error);
  throw std::runtime_error(std::string(what) + " " + path_ + (reason ? ": " : "") +
                           (reason ? reason : ""));
}

void GifEncoder::AddFrame(const Surface32& frame) {
  if (!gif_) throw std::logic_error("GIF file already closed");
  if (frame.Width() != width_ || frame.Height() != height_)
    throw std::invalid_argument("GIF frame size differs from the first frame");
  const size_t n = static_cast<size_t>(width_) * height_;
  red_.resize(n);
  green_.resize(n);
  blue_.resize(n);
  indexes_.resize(n);
  for (int y = 0; y < height_; ++y) {
    const uint32_t* row = frame.Row(y);
    const size_t base = static_cast<size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
      red_[base + x] = static_cast<uint8_t>(row[x] >> 16);
      green_[base + x] = static_cast<uint8_t>(row[x] >> 8);
      blue_[base + x] = static_cast<uint8_t>(row[x]);
    }
  }
  GifColorType colors[256];
  std::memset(colors, 0, sizeof colors);
  int colorCount = 256;
  if (GifQuantizeBuffer(width_, height_, &colorCount, red_.data(), green_.data(), blue_.data(),
                        indexes_.data(), colors) == GIF_ERROR)
    Fail("cannot quantise a frame for", E_GIF_ERR_NOT_ENOUGH_MEM);
  ColorMapObject* map = GifMakeMapObject(256, colors);
  if (!map) Fail("cannot write", E_GIF_ERR_NOT_ENOUGH_MEM);

  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delayCs_;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  const size_t extLength = EGifGCBToExtension(&gcb, ext);
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extLength), ext) !=
                GIF_ERROR &&
            EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map) != GIF_ERROR;
  GifFreeMapObject(map);
  for (int y = 0; ok && y < height_; ++y)
    ok = EGifPutLine(gif_, indexes_.data() + static_cast<size_t>(y) * width_, width_) != GIF_ERROR;
  if (!ok) Fail("cannot write", gif_->Error);
}

void GifEncoder::Finish() {
  if (!gif_) return;
  int error = 0;
  const int result = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (result == GIF_ERROR) {
    const char* reason = GifErrorString(error);
    throw std::runtime_error("cannot write " + path_ + (reason ? ": " : "") +
                             (reason ? reason : ""));
  }
}

}  // namespace qv
