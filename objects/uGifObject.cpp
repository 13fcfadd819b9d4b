/*
 * Loads an animated GIF into the object's surfaces and keeps them in step with the file's frame
 * timing. Prepare finds the file and has LoadGif decode it and AdjustFrames rewrite each frame's
 * transparency and disposal. It then paints frame 0 and, for several frames, starts the painter on
 * a timeline built from the frame delays. ApplyPendingPaint or PaintOffline then draws whichever
 * frame the painter reports due. Painting gates both, and StopPainting halts the painter before
 * the image is replaced or the object stops.
 */
#include "objects/uGifObject.h"

#include "objects/ColorValue.h"
#include "objects/KeyWriter.h"
#include "objects/ObjectFiles.h"

namespace qv {

namespace {

// The colour at column 0, row y of the GIF's picture as first rendered
// (frame 0 over the background colour), or -1 when there is none.
int64_t RenderedColor(const ::qv::GifImage& gif, int y) {
  if (gif.Frames.empty() || y < 0 || y >= gif.ScreenHeight || gif.ScreenWidth <= 0) return -1;
  const GifFrame& f = gif.Frames[0];
  const std::vector<uint32_t>& table = f.LocalColors.empty() ? gif.GlobalColors : f.LocalColors;
  if (f.Left <= 0 && 0 < f.Left + f.Width && f.Top <= y && y < f.Top + f.Height &&
      f.Indexes.size() == static_cast<size_t>(f.Width) * f.Height) {
    // Column 0 lies at -Left within the frame, so with Left 0, Top 2, Width 10 and y 5 the entry
    // read is (5 - 2) * 10 - 0 = 30.
    const size_t i = f.Indexes[static_cast<size_t>(y - f.Top) * f.Width - f.Left];
    if (i < table.size()) return table[i];
  }
  // When frame 0 does not cover the pixel, or its index has no table entry, the global table's
  // background colour stands in.
  if (gif.BackgroundIndex >= 0 && static_cast<size_t>(gif.BackgroundIndex) < gif.GlobalColors.size())
    return gif.GlobalColors[gif.BackgroundIndex];
  return -1;
}

}  // namespace

TGifObject::TGifObject(Clock& clock) : TAnimImgObject(clock) {
  MainSurface.Mode = DrawMode::Custom;
  FlipSurface.Mode = DrawMode::Custom;
}

TGifObject::~TGifObject() {
  StopPainting();
  EndWorker();
}

void TGifObject::ReadTypeDescription(std::string_view text) {
  ReadTypeDescription(IniStore(text));
}

void TGifObject::ReadTypeDescription(const IniStore& store) {
  KeyReader reader(store, SectionName());
  ForEachKindKey(*this, reader);
  ReadDescription(store);
}

void TGifObject::WriteKeys(IniStore& store) const {
  TAnimObject::WriteKeys(store);
  KeyWriter writer(store, SectionName());
  ForEachKindKey(*this, writer);
}

int TGifObject::FindColorIndex(const std::vector<uint32_t>& table, uint32_t rgb) {
  for (size_t i = 0; i < table.size(); ++i)
    if ((table[i] & 0xFFFFFF) == (rgb & 0xFFFFFF)) return static_cast<int>(i);
  return -1;
}

void TGifObject::AdjustFrames(::qv::GifImage& gif, bool transparent, uint8_t transparentType,
                              int32_t transparentColor, bool refreshFrame) {
  for (GifFrame& f : gif.Frames) {
    if (!transparent) f.TransparentIndex = -1;  // the whole image is drawn opaque
    // A frame without a graphic control extension keeps its stored values.
    if (!f.HasControl) continue;
    // Every extension's transparency flag follows the description; the index
    // is the stored one (whatever the stored flag said) unless types 1 and 2
    // look it up in the global table. Other types behave like 0.
    bool on = transparent;
    int index = f.StoredTransparentIndex;
    if (transparentType == 1 || transparentType == 2) {
      const int64_t colour = transparentType == 2 ? int64_t{ColorValueToRgb(transparentColor)}
                                                  : RenderedColor(gif, f.Height - 1);
      const int found = colour < 0 ? -1 : FindColorIndex(gif.GlobalColors, static_cast<uint32_t>(colour));
      // A colour missing from the global table turns transparency off for this frame rather than
      // keeping the stored index.
      if (found >= 0)
        index = found;
      else
        on = false;
    }
    f.TransparentIndex = on ? index : -1;
    // Disposal 2 is the GIF method that restores the frame's area to background before the next
    // frame.
    if (refreshFrame) f.Disposal = 2;
  }
}

void TGifObject::StopPainting() {
  if (!Painting) return;
  Painter.Stop();
  Painting = false;
}

void TGifObject::Stop() {
  StopPainting();
  TAnimObject::Stop();
}

void TGifObject::LoadGif(const std::string& path) {
  const std::string local = LocalPath(path);
  if (!PictureFileExists(local)) return;
  try {
    StopPainting();
    // The old image is dropped first, so a decode that throws leaves an empty image, and Painting
    // stays false.
    GifImage = {};
    GifImage = GifDecoder::Decode(ReadPictureFile(local));
    AdjustFrames(GifImage, Transparent, TransparentType, TransparentColor, RefreshFrame);
    MainSurface.SetSize(GifImage.ScreenWidth, GifImage.ScreenHeight, kKeyColor);
    FlipSurface.SetSize(GifImage.ScreenWidth, GifImage.ScreenHeight, kKeyColor);
    MainSurface.Mode = FlipSurface.Mode = DrawMode::Custom;
    MainSurfaceChanged();
    KeyColor = kKeyColor;
    Painting = true;
    ImageWidth = GifImage.ScreenWidth;
    ImageHeight = GifImage.ScreenHeight;
  } catch (...) {
    // A file that cannot be decoded leaves what was reached.
  }
}

void TGifObject::Prepare() {
  if (!PictureFileExists(LocalPath(Filename))) {
    const std::string shared = SharedImagePath(Filename);
    if (!shared.empty()) Filename = shared;
  }
  if (!PictureFileExists(LocalPath(Filename))) return;  // stays unprepared
  LoadGif(Filename);
  RestingAlpha = RestingWeight(Opacity);
  MasterAlpha = RestingAlpha;
  TAnimObject::Prepare();
  if (GifImage.Frames.empty()) throw PictureError("GIF: no frame to draw in " + Filename);
  composer_.Reset(MainSurface);
  composer_.Paint(MainSurface, GifImage, 0);
  MainSurfaceChanged();
  // A single-frame GIF keeps frame 0 and never starts the painter.
  if (Painting && GifImage.Frames.size() > 1) {
    std::vector<int> delays;
    delays.reserve(GifImage.Frames.size());
    for (const GifFrame& f : GifImage.Frames) delays.push_back(f.DelayCs);
    GifTimeline timeline;
    timeline.Start(std::move(delays), GifImage.LoopCount, GifTimeline::SpeedPercent(AnimSpeed),
                   Now());
    Painter.Start(timeline, *Clk, !Offline);
  }
}

void TGifObject::PaintFrame(const GifDue& due) {
  // A new pass of the loop resets the composer on MainSurface before its frame is painted.
  if (due.NewPass) composer_.Reset(MainSurface);
  composer_.Paint(MainSurface, GifImage, due.Frame);
  MainSurfaceChanged();
}

void TGifObject::ApplyPendingPaint() {
  if (!Painting) return;
  if (auto due = Painter.Pending()) {
    PaintFrame(*due);
    Painter.Done();
  }
}

void TGifObject::PaintOffline() {
  if (!Painting) return;
  if (auto due = Painter.PollOffline()) PaintFrame(*due);
}

bool TGifObject::GetBlendRule(bool flipped, BlendRule& rule) {
  rule = BlendRule{};
  rule.Source = flipped ? &FlipSurface : &MainSurface;
  // Keying is always on: pixels no frame has painted still hold kKeyColor, which LoadGif stored in
  // KeyColor.
  rule.Keyed = true;
  rule.Key = KeyColor;
  rule.Master = static_cast<uint8_t>(MasterAlpha.Get());
  return true;
}

}  // namespace qv
