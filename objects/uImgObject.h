#pragma once
// A still picture (BMP, JPEG, PNG, or the first frame of a GIF) drawn with
// a key colour that is not drawn, or, for PNG files, with the alpha channel
// as a per-pixel weight scaled by the master alpha.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/ObjectFiles.h"
#include "objects/uAnimImgObject.h"

namespace qv {

class TImgObject : public TAnimImgObject {
 public:
  explicit TImgObject(Clock& clock = SystemClock::Instance());
  ~TImgObject() override;

  // Finds the file (the shared images folder when it is missing), loads it,
  // sets the resting weight and places the object. A file found nowhere
  // leaves the object unprepared; a file that cannot be decoded throws.
  void Prepare() override;
  void WriteKeys(IniStore& store) const override;
  // The kind keys, then the base keys, of this object's section.
  void ReadTypeDescription(std::string_view text);
  void ReadTypeDescription(const IniStore& store);
  // The kind keys in written order (see TObjectDescription::ForEachKey).
  template <typename D, typename V>
  static void ForEachKindKey(D& d, V& v) {
    v.Out("ObjType", "IMG");
    v.Text("Filename", d.Filename);
    v.Bool("Transparent", d.Transparent, true);
    // PNG files default to their alpha channel, others to a key colour.
    v.Byte("TransparentType", d.TransparentType, UpperExtension(d.Filename) == ".PNG" ? 0 : 1);
    v.Int("TransparentColor", d.TransparentColor, KeyReader::kCurrent);
  }

  void LoadImage(const std::string& path);
  // Sets AlphaPlane (MainSurface's size, row by row) and its mirror.
  void SetAlphaPlane(std::vector<uint8_t> plane);
  bool GetBlendRule(bool flipped, BlendRule& rule) override;

  bool HasAlpha = false;     // the file name ends in ".PNG"
  bool AlphaLoaded = false;  // AlphaPlane holds the PNG's alpha channel
  std::vector<uint8_t> AlphaPlane;
  // AlphaPlane with every row reversed: the weights of the mirrored picture,
  // so that a pixel of FlipSurface takes the alpha of the source pixel whose
  // colour it carries.
  std::vector<uint8_t> AlphaPlaneMirrored;
};

}  // namespace qv
