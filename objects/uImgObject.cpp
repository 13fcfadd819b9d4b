/*
 * Loads a still picture into MainSurface and decides how its pixels are weighed when drawn.
 * Prepare finds the file and calls LoadImage, which decodes it and picks the key colour. For names
 * ending in .PNG, LoadImage also builds an alpha plane and its row-mirrored copy through
 * SetAlphaPlane. GetBlendRule then chooses, per draw, between the key colour, the alpha plane
 * under the master alpha, or full weight.
 */
#include "objects/uImgObject.h"

#include <algorithm>

#include "objects/ColorValue.h"
#include "objects/KeyWriter.h"
#include "objects/ObjectFiles.h"
#include "platform/PictureLoader.h"

namespace qv {

TImgObject::TImgObject(Clock& clock) : TAnimImgObject(clock) {
  MainSurface.Mode = DrawMode::Custom;
  FlipSurface.Mode = DrawMode::Custom;
}

TImgObject::~TImgObject() { EndWorker(); }

void TImgObject::ReadTypeDescription(std::string_view text) {
  ReadTypeDescription(IniStore(text));
}

void TImgObject::ReadTypeDescription(const IniStore& store) {
  KeyReader reader(store, SectionName());
  ForEachKindKey(*this, reader);
  ReadDescription(store);
}

void TImgObject::WriteKeys(IniStore& store) const {
  TAnimObject::WriteKeys(store);
  KeyWriter writer(store, SectionName());
  ForEachKindKey(*this, writer);
}

void TImgObject::Prepare() {
  if (!PictureFileExists(LocalPath(Filename))) {
    const std::string shared = SharedImagePath(Filename);
    if (!shared.empty()) Filename = shared;
  }
  if (!PictureFileExists(LocalPath(Filename))) return;  // stays unprepared
  LoadImage(Filename);
  RestingAlpha = RestingWeight(Opacity);
  MasterAlpha = RestingAlpha;
  TAnimObject::Prepare();
}

void TImgObject::LoadImage(const std::string& path) {
  const std::string local = LocalPath(path);
  if (!PictureFileExists(local)) return;
  // A decode error is not caught here and leaves Prepare by throwing.
  Picture pic = PictureLoader::Decode(ReadPictureFile(local));
  MainSurface = std::move(pic.Image);
  MainSurface.Mode = DrawMode::Custom;
  MainSurfaceChanged();
  HasAlpha = false;
  AlphaLoaded = false;
  AlphaPlane.clear();
  AlphaPlaneMirrored.clear();
  const size_t pixels = static_cast<size_t>(MainSurface.Width()) * MainSurface.Height();
  if (UpperExtension(path) == ".PNG") {
    HasAlpha = true;
    // Only grey+alpha and RGBA files bring an alpha channel. Every other PNG
    // (one with a tRNS colour too) is drawn at full weight, keyed only as the
    // object's Transparent settings say.
    AlphaLoaded = pic.Alpha.size() == pixels && pixels > 0;
    // A PNG without its own alpha channel gets an all-255 plane of the picture's size.
    SetAlphaPlane(AlphaLoaded ? std::move(pic.Alpha) : std::vector<uint8_t>(pixels, 255));
  }
  // The default key is the bottom-left pixel; type 2 replaces it with the description's colour.
  KeyColor = MainSurface.Empty() ? 0 : MainSurface.Pixel(0, MainSurface.Height() - 1);
  if (TransparentType == 2) KeyColor = ColorValueToPixel(TransparentColor);
  FlipSurface.SetSize(MainSurface.Width(), MainSurface.Height());
  FlipSurface.Mode = DrawMode::Custom;
  ImageWidth = MainSurface.Width();
  ImageHeight = MainSurface.Height();
}

void TImgObject::SetAlphaPlane(std::vector<uint8_t> plane) {
  AlphaPlane = std::move(plane);
  AlphaPlaneMirrored = AlphaPlane;
  const size_t w = static_cast<size_t>(MainSurface.Width());
  // A plane that does not match the picture leaves the mirror empty. GetBlendRule detects this by
  // the size mismatch and instead passes the unmirrored plane flagged as mirrored.
  if (w == 0 || AlphaPlane.size() != w * static_cast<size_t>(MainSurface.Height())) {
    AlphaPlaneMirrored.clear();
    return;
  }
  // Example: with width 3, a row 10 20 30 becomes 30 20 10.
  for (size_t row = 0; row < AlphaPlaneMirrored.size(); row += w)
    std::reverse(AlphaPlaneMirrored.begin() + row, AlphaPlaneMirrored.begin() + row + w);
}

bool TImgObject::GetBlendRule(bool flipped, BlendRule& rule) {
  rule = BlendRule{};
  rule.Source = flipped ? &FlipSurface : &MainSurface;
  rule.Key = KeyColor;
  const auto master = static_cast<uint8_t>(MasterAlpha.Get());
  if (!HasAlpha) {
    rule.Keyed = Transparent;
    rule.Master = master;
    return true;
  }
  // PNG files: the alpha channel under the master alpha, or a key colour
  // with full weight, or everything at full weight.
  if (Transparent && TransparentType == 0) {
    if (AlphaLoaded) {
      if (flipped && AlphaPlaneMirrored.size() == AlphaPlane.size()) {
        rule.WeightPlane = AlphaPlaneMirrored.data();
      } else {
        rule.WeightPlane = AlphaPlane.data();
        rule.PlaneMirrored = flipped;
      }
      rule.Master = master;
    }
    return true;
  }
  // Other types, or Transparent off, key the PNG only as Transparent says, and leave the master
  // alpha unset.
  rule.Keyed = Transparent;
  return true;
}

}  // namespace qv
