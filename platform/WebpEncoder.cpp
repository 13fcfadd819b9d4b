#include "platform/WebpEncoder.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <bit>
#include <climits>
#include <stdexcept>

namespace qv {

static_assert(std::endian::native == std::endian::little, "frames are imported as B G R X bytes");

WebpEncoder::WebpEncoder(const std::string& path, int width, int height, int delayMs, int quality)
    // Timestamps must grow from frame to frame.
    : path_(path), width_(width), height_(height), delayMs_(delayMs > 0 ? delayMs : 1),
      quality_(quality) {
  if (width < 1 || height < 1 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION)
    throw std::invalid_argument("WebP frames must be 1 to 16383 pixels a side");
  if (quality != kLossless && (quality < 0 || quality > 100))
    throw std::invalid_argument("WebP quality must be 0 to 100");
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) throw std::runtime_error("libwebp version mismatch");
  options.anim_params.loop_count = 0;
  options.anim_params.bgcolor = 0xFF000000;
  encoder_ = WebPAnimEncoderNew(width, height, &options);
  if (!encoder_) throw std::runtime_error("cannot set up the WebP encoder");
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    WebPAnimEncoderDelete(encoder_);
    encoder_ = nullptr;
    throw std::runtime_error("cannot create " + path);
  }
}

WebpEncoder::~WebpEncoder() {
  if (encoder_) WebPAnimEncoderDelete(encoder_);
  if (file_) std::fclose(file_);
}

void WebpEncoder::Fail(const std::string& what) {
  const std::string reason = encoder_ ? WebPAnimEncoderGetError(encoder_) : "";
  throw std::runtime_error(what + " " + path_ + (reason.empty() ? "" : ": " + reason));
}

void WebpEncoder::AddFrame(const Surface32& frame) {
  if (!file_) throw std::logic_error("WebP file already closed");
  if (frame.Width() != width_ || frame.Height() != height_)
    throw std::invalid_argument("WebP frame size differs from the first frame");
  if (timestamp_ + delayMs_ > INT_MAX) throw std::runtime_error("WebP animation longer than 24 days");
  WebPConfig config;
  const bool set = quality_ == kLossless ? WebPConfigInit(&config) && WebPConfigLosslessPreset(&config, 6)
                                         : WebPConfigPreset(&config, WEBP_PRESET_DEFAULT,
                                                            static_cast<float>(quality_));
  if (!set || !WebPValidateConfig(&config)) throw std::runtime_error("bad WebP settings");
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) throw std::runtime_error("libwebp version mismatch");
  picture.use_argb = 1;
  picture.width = width_;
  picture.height = height_;
  // Rows are contiguous, blue first in memory.
  const auto* bytes = reinterpret_cast<const uint8_t*>(frame.Row(0));
  const bool ok = WebPPictureImportBGRX(&picture, bytes, width_ * 4) &&
                  WebPAnimEncoderAdd(encoder_, &picture, static_cast<int>(timestamp_), &config);
  WebPPictureFree(&picture);
  if (!ok) Fail("cannot encode a frame of");
  timestamp_ += delayMs_;
}

void WebpEncoder::Finish() {
  if (!file_) return;
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(timestamp_), nullptr) ||
      !WebPAnimEncoderAssemble(encoder_, &data))
    Fail("cannot assemble");
  const bool written = std::fwrite(data.bytes, 1, data.size, file_) == data.size;
  WebPDataClear(&data);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed) throw std::runtime_error("cannot write " + path_);
}

}  // namespace qv
