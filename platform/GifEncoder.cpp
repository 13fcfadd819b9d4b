/*
 * Encodes an animation into a GIF through giflib, quantising each frame with libimagequant. An
 * optional first pass feeds frames into a histogram, and WriteHeader turns it into one global
 * palette. AddFrame converts each frame to RGBA and marks the pixels that differ visibly from what
 * a viewer already shows. It remaps their bounding rectangle with the shared palette or a
 * frame-local one, whichever has the lower error, and writes unchanged pixels as the transparent
 * index. The buffers source_, shown_ and changed_ carry state from one frame to the next, so
 * frames must come in display order; Finish closes the file and reports a failed close.
 */
#include "platform/GifEncoder.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>
#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "platform/RgbClose.h"
#include "platform/Round.h"

namespace qv {

namespace {

// Index 255 is kept for "as shown before"; the palettes hold the rest.
constexpr int kTransparent = 255;
// At most 255 palette entries, so a quantised pixel only ever gets indexes 0 to 254 and index 255
// stays free for transparency.
constexpr int kColours = 255;
// A pixel whose new colour is this close (each channel) to what is shown
// stays as it is: dithering makes slow gradients change a little everywhere.
constexpr int kStillTolerance = 3;
// Below this (dB, over the changed pixels) a frame tries a palette of its own.
constexpr double kOwnPalettePsnr = 38.0;

// Extracts one 8-bit channel from a 0x00RRGGBB value: shift 16 is red, 8 is green, 0 is blue.
int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Sums the squared channel differences; the largest is 3 × 255² = 195075, which fits an int, and
// zero means the colours are equal.
int SquaredError(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift : {16, 8, 0}) {
    const int d = Channel(a, shift) - Channel(b, shift);
    sum += d * d;
  }
  return sum;
}

// Peak signal-to-noise ratio for a per-channel mean squared error; zero error gives infinity,
// which always passes kOwnPalettePsnr. For example, mse 10 gives 10·log10(65025/10) ≈ 38.1 dB
// (shared palette kept), while mse 11 gives ≈ 37.7 dB (own palette tried).
double Psnr(double mse) {
  return mse <= 0 ? std::numeric_limits<double>::infinity() : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Builds a 256-entry giflib colour map from up to 256 palette colours; entries past the palette
// stay black. The full 256 keeps index 255 inside the map for the transparent colour. The caller
// frees the result with GifFreeMapObject.
ColorMapObject* MakeMap(const std::vector<uint32_t>& palette) {
  GifColorType colours[256] = {};
  for (size_t i = 0; i < palette.size() && i < 256; ++i)
    colours[i] = GifColorType{static_cast<GifByteType>(palette[i] >> 16),
                              static_cast<GifByteType>(palette[i] >> 8),
                              static_cast<GifByteType>(palette[i])};
  return GifMakeMapObject(256, colours);
}

// Converts a libimagequant palette to 0x00RRGGBB values, dropping alpha; the vector has exactly
// p.count entries, so its positions match the remapped indexes.
std::vector<uint32_t> ToColours(const liq_palette& p) {
  std::vector<uint32_t> out(p.count);
  for (unsigned i = 0; i < p.count; ++i)
    out[i] = uint32_t(p.entries[i].r) << 16 | uint32_t(p.entries[i].g) << 8 | p.entries[i].b;
  return out;
}

}  // namespace

// Rounds to hundredths and clamps to the GIF delay field's 16-bit range: 123 ms gives 12, a
// negative delay gives 0, and very long delays stop at 65535.
int GifEncoder::DelayCentiseconds(int delayMs) {
  return static_cast<int>(std::clamp<int64_t>(Round(delayMs / 10.0), 0, 65535));
}

#ifdef _WIN32
static constexpr int kOpenFlags = O_BINARY;  // no line-end translation
#else
static constexpr int kOpenFlags = O_CLOEXEC;
#endif

// Checks the size against GIF's 16-bit screen fields and sets up quantisation for 255 colours. It
// then opens the file itself, hands the descriptor to giflib, and sizes every per-pixel buffer
// once so later frames reuse them.
GifEncoder::GifEncoder(const std::string& path, int width, int height, int delayMs)
    : path_(path), width_(width), height_(height), delayCs_(DelayCentiseconds(delayMs)) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535)
    throw std::invalid_argument("GIF frames must be 1 to 65535 pixels a side");
  attr_ = liq_attr_create();
  if (!attr_ || liq_set_max_colors(attr_, kColours) != LIQ_OK)
    throw std::runtime_error("cannot set up colour quantisation");
  // Created like any other file (giflib's own open makes it private).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kOpenFlags, 0666);
  int error = E_GIF_ERR_OPEN_FAILED;
  // When open fails, error keeps E_GIF_ERR_OPEN_FAILED for Fail to report; when EGifOpenFileHandle
  // fails, giflib fills error instead.
  gif_ = fd >= 0 ? EGifOpenFileHandle(fd, &error) : nullptr;
  // A constructor that throws runs no destructor, so the descriptor and the quantisation
  // attributes are released here before Fail throws.
  if (!gif_) {
    if (fd >= 0) ::close(fd);
    liq_attr_destroy(attr_);
    attr_ = nullptr;
    Fail("cannot create", error);
  }
  // Computed in size_t because 65535 × 65535 = 4294836225 would overflow int.
  const size_t n = static_cast<size_t>(width) * height;
  rgba_.resize(n * 4);
  source_.resize(n);
  shown_.resize(n);
  changed_.resize(n);
  indexes_.reserve(n);
  ownIndexes_.reserve(n);
  rows_.resize(static_cast<size_t>(height));
}

// Closes without reporting errors, so an encoder dropped without Finish still leaves a closed
// file; Finish and Fail null gif_, so this never closes it twice.
GifEncoder::~GifEncoder() {
  if (gif_) {
    int error = 0;
    EGifCloseFile(gif_, &error);
  }
  if (histogram_) liq_histogram_destroy(histogram_);
  if (attr_) liq_attr_destroy(attr_);
}

// Closes the file first, so later calls see gif_ null and CheckSize rejects them. The message
// joins the action, the path and giflib's text for the code when it has one.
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

// Guards every frame call: gif_ is null after Finish or a failed write, and each frame must match
// the constructor's size because all change buffers are per pixel.
void GifEncoder::CheckSize(const Surface32& frame) const {
  if (!gif_) throw std::logic_error("GIF file already closed");
  if (frame.Width() != width_ || frame.Height() != height_)
    throw std::invalid_argument("GIF frame size differs from the first frame");
}

// Unpacks 0x00RRGGBB rows into the RGBA bytes libimagequant reads, with alpha forced opaque so the
// source's top byte never matters.
void GifEncoder::ToRgba(const Surface32& frame) {
  for (int y = 0; y < height_; ++y) {
    const uint32_t* row = frame.Row(y);
    uint8_t* out = rgba_.data() + static_cast<size_t>(y) * width_ * 4;
    for (int x = 0; x < width_; ++x, out += 4) {
      out[0] = static_cast<uint8_t>(row[x] >> 16);
      out[1] = static_cast<uint8_t>(row[x] >> 8);
      out[2] = static_cast<uint8_t>(row[x]);
      out[3] = 255;
    }
  }
}

// The histogram is created on the first call and freed by WriteHeader, so every AddToPalette must
// come before the first AddFrame. The image wrapper over rgba_ is destroyed once its colours are
// counted.
void GifEncoder::AddToPalette(const Surface32& frame) {
  CheckSize(frame);
  if (started_) throw std::logic_error("the GIF palette is fixed once frames are written");
  if (!histogram_) histogram_ = liq_histogram_create(attr_);
  ToRgba(frame);
  liq_image* image = liq_image_create_rgba(attr_, rgba_.data(), width_, height_, 0);
  const liq_error error = image ? liq_histogram_add_image(histogram_, attr_, image) : LIQ_OUT_OF_MEMORY;
  if (image) liq_image_destroy(image);
  if (error != LIQ_OK) throw std::runtime_error("cannot count the colours of a frame");
}

// started_ is set first, so AddToPalette is refused from here on even if writing the header
// throws.
void GifEncoder::WriteHeader() {
  started_ = true;
  if (histogram_) {
    liq_result* result = nullptr;
    // Quantises the collected histogram once into the shared palette; without a first pass shared_
    // stays empty and the screen gets no global colour map.
    const liq_error error = liq_histogram_quantize(histogram_, attr_, &result);
    liq_histogram_destroy(histogram_);
    histogram_ = nullptr;
    if (error != LIQ_OK) throw std::runtime_error("cannot make the shared palette");
    shared_ = ToColours(*liq_get_palette(result));
    liq_result_destroy(result);
  }
  ColorMapObject* map = shared_.empty() ? nullptr : MakeMap(shared_);
  // Selects GIF89a, which the application and graphic control extensions need.
  EGifSetGifVersion(gif_, true);
  const bool ok = EGifPutScreenDesc(gif_, width_, height_, 8, 0, map) != GIF_ERROR;
  if (map) GifFreeMapObject(map);
  if (!ok) Fail("cannot write", gif_->Error);
  // The looping block: an application extension whose 11 bytes are the
  // name NETSCAPE and the code 2.0, then sub-block 1 with the loop count
  // (0 = for ever).
  static const uint8_t kApp[11] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const uint8_t kLoop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof kApp, kApp) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR)
    Fail("cannot write", gif_->Error);
}

// Marks the pixels to store: all of the first frame; later, those whose
// colour changed and is not close to what is shown. Returns their bounds
// (a single transparent pixel when nothing changed).
GifEncoder::Rect GifEncoder::FindChanges(bool first) {
  // Starts with an empty box (left past the right edge, right at -1) that each stored pixel
  // widens.
  int left = width_, right = -1, top = height_, bottom = -1;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* in = rgba_.data() + static_cast<size_t>(y) * width_ * 4;
    uint32_t* last = source_.data() + static_cast<size_t>(y) * width_;
    const uint32_t* shown = shown_.data() + static_cast<size_t>(y) * width_;
    uint8_t* changed = changed_.data() + static_cast<size_t>(y) * width_;
    for (int x = 0; x < width_; ++x, in += 4) {
      const uint32_t c = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
      // A later pixel is stored only when it differs from the previous input and is not within
      // kStillTolerance of what is shown. The first frame stores everything, since nothing is
      // shown yet.
      const bool store = first || (c != last[x] && !RgbClose(c, shown[x], kStillTolerance));
      // source_ takes every new colour, stored or not, so the next frame compares with the latest
      // input; shown_ moves only when a pixel is written.
      last[x] = c;
      changed[x] = store;
      if (!store) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  // When nothing changed, the result is a 1×1 frame at the origin whose only pixel is unmarked, so
  // WriteImage makes it transparent and the frame still carries its delay.
  if (right < 0) return Rect{0, 0, 1, 1};
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

double GifEncoder::Remap(const Rect& r, bool shared, std::vector<uint8_t>& indexes,
                         std::vector<uint32_t>& palette) {
  // Points rows_ at the rectangle's rows inside rgba_, so libimagequant reads the sub-image
  // without a copy.
  for (int y = 0; y < r.Height; ++y)
    rows_[static_cast<size_t>(y)] =
        rgba_.data() + (static_cast<size_t>(r.Top + y) * width_ + r.Left) * 4;
  liq_image* image = liq_image_create_rgba_rows(attr_, rows_.data(), r.Width, r.Height, 0);
  if (!image) throw std::runtime_error("cannot quantise a frame");
  liq_error error = LIQ_OK;
  // With shared set, every shared colour is added as a fixed colour so the result contains them; a
  // failed add skips the rest and is thrown below.
  if (shared) {
    for (uint32_t c : shared_) {
      const liq_color colour{static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                             static_cast<unsigned char>(c), 255};
      if (error == LIQ_OK) error = liq_image_add_fixed_color(image, colour);
    }
  }
  liq_result* result = nullptr;
  if (error == LIQ_OK) error = liq_image_quantize(image, attr_, &result);
  // Resized to the rectangle's pixel count before remapping; the constructor reserved the
  // full-frame capacity.
  indexes.resize(static_cast<size_t>(r.Width) * r.Height);
  if (error == LIQ_OK) error = liq_set_dithering_level(result, 1.0f);
  if (error == LIQ_OK) error = liq_write_remapped_image(result, image, indexes.data(), indexes.size());
  if (error == LIQ_OK) palette = ToColours(*liq_get_palette(result));
  if (result) liq_result_destroy(result);
  liq_image_destroy(image);
  if (error != LIQ_OK) throw std::runtime_error("cannot quantise a frame");

  if (shared) {
    // The fixed colours come back in an order of the library's: find each
    // in the shared palette (the nearest, should rounding move one).
    uint8_t toShared[256] = {};
    // Maps each result entry to the shared entry with the least squared error; the inner scan
    // stops early at an exact match.
    for (size_t i = 0; i < palette.size(); ++i) {
      int best = 0, bestError = std::numeric_limits<int>::max();
      for (size_t k = 0; k < shared_.size() && bestError > 0; ++k) {
        const int e = SquaredError(palette[i], shared_[k]);
        if (e < bestError) bestError = e, best = static_cast<int>(k);
      }
      toShared[i] = static_cast<uint8_t>(best);
    }
    for (uint8_t& index : indexes) index = toShared[index];
    palette = shared_;
  }

  // The error counts only changed pixels, against their input colour in source_, since the rest
  // will be written transparent.
  uint64_t sum = 0, count = 0;
  for (int y = 0; y < r.Height; ++y) {
    const size_t at = static_cast<size_t>(r.Top + y) * width_ + r.Left;
    const uint32_t* source = source_.data() + at;
    const uint8_t* changed = changed_.data() + at;
    const uint8_t* index = indexes.data() + static_cast<size_t>(y) * r.Width;
    for (int x = 0; x < r.Width; ++x) {
      if (!changed[x]) continue;
      sum += static_cast<uint64_t>(SquaredError(source[x], palette[index[x]]));
      ++count;
    }
  }
  // Dividing by 3 gives a per-channel mean. With no changed pixels (the 1×1 case) the result is 0,
  // which Psnr turns into infinity.
  return count ? static_cast<double>(sum) / (3.0 * static_cast<double>(count)) : 0.0;
}

void GifEncoder::AddFrame(const Surface32& frame) {
  CheckSize(frame);
  // The first call writes the header, so AddToPalette must be finished by then.
  const bool first = !started_;
  if (first) WriteHeader();
  ToRgba(frame);
  const Rect r = FindChanges(first);
  double error = std::numeric_limits<double>::infinity();
  bool shared = false;
  if (!shared_.empty()) {
    error = Remap(r, true, indexes_, palette_);
    shared = true;
  }
  if (!shared || Psnr(error) < kOwnPalettePsnr) {
    // The own palette replaces the shared one only when its error is strictly lower; without a
    // shared palette error is infinity, so the own result is taken. Swapping keeps both buffers'
    // capacity.
    if (Remap(r, false, ownIndexes_, ownPalette_) < error) {
      std::swap(indexes_, ownIndexes_);
      std::swap(palette_, ownPalette_);
      shared = false;
    }
  }
  WriteImage(r, first, shared);
  ++(shared ? sharedFrames_ : ownFrames_);
}

// Records in shown_ the colour each stored pixel will display and turns unstored pixels into the
// transparent index. It then writes the control extension, the image descriptor and the rows.
void GifEncoder::WriteImage(const Rect& r, bool first, bool shared) {
  for (int y = 0; y < r.Height; ++y) {
    const size_t at = static_cast<size_t>(r.Top + y) * width_ + r.Left;
    uint32_t* shown = shown_.data() + at;
    const uint8_t* changed = changed_.data() + at;
    uint8_t* index = indexes_.data() + static_cast<size_t>(y) * r.Width;
    for (int x = 0; x < r.Width; ++x) {
      if (changed[x])
        shown[x] = palette_[index[x]];
      else
        index[x] = kTransparent;
    }
  }
  GraphicsControlBlock gcb{};
  // Frames are never disposed, so pixels left transparent keep showing earlier frames, which is
  // what shown_ tracks.
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delayCs_;
  // The first frame stores every pixel and needs no transparency; later frames use index 255 for
  // pixels kept from before.
  gcb.TransparentColor = first ? NO_TRANSPARENT_COLOR : kTransparent;
  GifByteType ext[4];
  const size_t extLength = EGifGCBToExtension(&gcb, ext);
  // A null map makes the frame use the global colour map from WriteHeader.
  ColorMapObject* map = shared ? nullptr : MakeMap(palette_);
  if (!shared && !map) Fail("cannot write", E_GIF_ERR_NOT_ENOUGH_MEM);
  // giflib drops its copy of the last frame's own palette without freeing
  // it when the next frame has none.
  if (!map && gif_->Image.ColorMap) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extLength), ext) !=
                GIF_ERROR &&
            EGifPutImageDesc(gif_, r.Left, r.Top, r.Width, r.Height, false, map) != GIF_ERROR;
  if (map) GifFreeMapObject(map);
  // Writes one row at a time from the packed rectangle, stopping at the first failure.
  for (int y = 0; ok && y < r.Height; ++y)
    ok = EGifPutLine(gif_, indexes_.data() + static_cast<size_t>(y) * r.Width, r.Width) != GIF_ERROR;
  if (!ok) Fail("cannot write", gif_->Error);
}

// A second call, or one after a failed write, does nothing. gif_ is cleared before the result is
// checked, so the destructor never closes the file again.
void GifEncoder::Finish() {
  if (!gif_) return;
  if (!started_) throw std::logic_error("a GIF needs at least one frame");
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
