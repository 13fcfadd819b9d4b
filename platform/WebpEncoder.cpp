#include "platform/WebpEncoder.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <stdexcept>

#include "platform/RgbClose.h"

namespace qv {

static_assert(std::endian::native == std::endian::little, "frames are imported as B G R X bytes");

namespace {

// Lossy settings, all from the quality.
// A frame in which more than one pixel in this many changed is stored lossy.
constexpr int kLossyShare = 4;
// How far (each channel) a pixel on a smooth area may drift from what is
// shown before it is stored again.
constexpr int kSmoothTolerance = 3;
// libwebp's near-lossless level that leaves every pixel as it is.
constexpr int kNoNearLossless = 100;

// The same where the picture is busy: 20 levels at quality 80, none at 100.
int Tolerance(int quality) { return 100 - quality; }

// libwebp's near-lossless level for the changed pixels: 40 at quality 80,
// which rounds busy pixels and residuals to 3 bits. The rounding lands on
// every pixel next to an unchanged (transparent) one, so it must stay small
// enough not to show where a snowflake passed over a smooth sky.
int NearLossless(int quality) { return std::clamp(2 * (quality - 60), 0, 100); }

}  // namespace

WebpEncoder::WebpEncoder(const std::string& path, int width, int height, int delayMs, int quality)
    // Timestamps must grow from frame to frame.
    : path_(path), width_(width), height_(height), delayMs_(delayMs > 0 ? delayMs : 1),
      quality_(quality), tolerance_(quality == kLossless ? 0 : Tolerance(quality)) {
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
  if (quality_ == kLossless) {
    Encode(frame.Bits(), true, kNoNearLossless, 0);
  } else if (shown_.Empty()) {
    shown_ = frame;
    Encode(shown_.Bits(), false, 0, quality_);
  } else {
    const bool sparse = Hold(frame) * kLossyShare <= int64_t{width_} * height_;
    if (!sparse) shown_ = frame;  // stored as it is, like the first
    Encode(shown_.Bits(), sparse, NearLossless(quality_), quality_);
  }
  timestamp_ += delayMs_;
}

int64_t WebpEncoder::Hold(const Surface32& frame) {
  int64_t changed = 0;
  for (int y = 0; y < height_; ++y) {
    const uint32_t* in = frame.Row(y);
    const uint32_t* above = frame.Row(y > 0 ? y - 1 : y);
    const uint32_t* below = frame.Row(y + 1 < height_ ? y + 1 : y);
    uint32_t* shown = shown_.Row(y);
    for (int x = 0; x < width_; ++x) {
      const uint32_t c = in[x];
      // Drift hides in busy detail but shows on smooth areas (a snowflake's
      // faint trail on the sky), so the tolerance follows the local contrast.
      const int contrast = std::max({RgbDistance(c, in[x > 0 ? x - 1 : x]),
                                     RgbDistance(c, in[x + 1 < width_ ? x + 1 : x]),
                                     RgbDistance(c, above[x]), RgbDistance(c, below[x])});
      if (RgbDistance(c, shown[x]) <= std::min(tolerance_, std::max(contrast, kSmoothTolerance)))
        continue;
      shown[x] = c;
      ++changed;
    }
  }
  return changed;
}

// `pixels`: width_ x height_, rows contiguous, blue first in memory.
void WebpEncoder::Encode(const uint32_t* pixels, bool lossless, int nearLossless, int quality) {
  WebPConfig config;
  const bool set = lossless ? WebPConfigInit(&config) && WebPConfigLosslessPreset(&config, 6)
                            : WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, static_cast<float>(quality));
  config.near_lossless = lossless ? nearLossless : config.near_lossless;
  if (!set || !WebPValidateConfig(&config)) throw std::runtime_error("bad WebP settings");
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) throw std::runtime_error("libwebp version mismatch");
  picture.use_argb = 1;
  picture.width = width_;
  picture.height = height_;
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
  const bool ok = WebPPictureImportBGRX(&picture, bytes, width_ * 4) &&
                  WebPAnimEncoderAdd(encoder_, &picture, static_cast<int>(timestamp_), &config);
  WebPPictureFree(&picture);
  if (!ok) Fail("cannot encode a frame of");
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
