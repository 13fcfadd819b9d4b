#pragma once
// An animated GIF: its frames, with transparency and disposal adjusted from
// the description, are painted one after another onto MainSurface by a
// frame painter at the file's own delays, while the object moves like any
// other. Pixels no frame has painted keep the key colour and are not drawn.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/GifComposer.h"
#include "objects/GifPainter.h"
#include "objects/uAnimImgObject.h"
#include "platform/GifDecoder.h"

namespace qv {

class TGifObject : public TAnimImgObject {
 public:
  static constexpr uint32_t kKeyColor = GifComposer::kKeyColor;

  explicit TGifObject(Clock& clock = SystemClock::Instance());
  ~TGifObject() override;

  // Finds and loads the GIF, sets the resting weight, places the object,
  // paints frame 0 and starts the painter (several frames only). Throws
  // when a GIF was found but holds no frame.
  void Prepare() override;
  // Stops the painter, then pauses the worker.
  void Stop() override;
  void WriteKeys(IniStore& store) const override;
  // The kind keys, then the base keys, of this object's section.
  void ReadTypeDescription(std::string_view text);
  void ReadTypeDescription(const IniStore& store);
  // The kind keys in written order (see TObjectDescription::ForEachKey).
  template <typename D, typename V>
  static void ForEachKindKey(D& d, V& v) {
    v.Out("ObjType", "GIF");
    v.Text("Filename", d.Filename);
    v.Int("AnimSpeed", d.AnimSpeed, 10);
    v.Bool("Transparent", d.Transparent, true);
    v.Byte("TransparentType", d.TransparentType, 0);
    v.Int("TransparentColor", d.TransparentColor, KeyReader::kCurrent);
    v.Bool("RefreshFrame", d.RefreshFrame, false);
  }

  // Decodes the file and adjusts its frames; every error inside is dropped.
  void LoadGif(const std::string& path);
  void StopPainting();

  bool GetBlendRule(bool flipped, BlendRule& rule) override;
  void ApplyPendingPaint() override;
  void PaintOffline() override;

  // Index of the first entry of `table` equal to `rgb` (0x00RRGGBB), or -1.
  static int FindColorIndex(const std::vector<uint32_t>& table, uint32_t rgb);
  // The description's transparency and disposal rules applied to every frame
  // that has a graphic control extension; `transparent` false also makes
  // every other frame opaque.
  static void AdjustFrames(::qv::GifImage& gif, bool transparent, uint8_t transparentType,
                           int32_t transparentColor, bool refreshFrame);

  ::qv::GifImage GifImage;
  GifPainter Painter;
  int32_t AnimSpeed = 0;
  bool Painting = false;
  bool RefreshFrame = false;

 private:
  void PaintFrame(const GifDue& due);
  GifComposer composer_;
};

}  // namespace qv
