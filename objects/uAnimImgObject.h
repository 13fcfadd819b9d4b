#pragma once
// An animated object that carries a picture loaded from a file: the file
// name, the key colour that is not drawn, and the transparency settings.
// Declares no operations of its own; the still-image and GIF kinds do.
#include <cstdint>
#include <string>

#include "objects/uAnimObject.h"

namespace qv {

class TAnimImgObject : public TAnimObject {
 public:
  using TAnimObject::TAnimObject;

  std::string Filename;  // as stored (Windows-1252), or a local path
  uint32_t KeyColor = 0;
  bool Transparent = false;
  uint8_t TransparentType = 0;
  int32_t TransparentColor = 0;
};

}  // namespace qv
