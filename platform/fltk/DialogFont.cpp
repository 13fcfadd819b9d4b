/*
 * Registers the dialog font files with fontconfig once, maps FLTK's Helvetica slots to that face
 * and sets the default size; measuring text width runs that setup first.
 */
#include "platform/fltk/DialogFont.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <fontconfig/fontconfig.h>

namespace qv {

void UseDialogFont() {
  static bool done = false;
  if (done) return;
  done = true;
  // Debian's fonts-wine keeps its faces out of the system font path.
  static const char* const kFiles[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                      "/usr/share/wine/fonts/tahomabd.ttf"};
  for (const char* file : kFiles)
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file));
  // In FLTK font names, a leading space marks the plain face and 'B' the bold one.
  Fl::set_font(FL_HELVETICA, " Tahoma");
  Fl::set_font(FL_HELVETICA_BOLD, "BTahoma");
  FL_NORMAL_SIZE = kDialogFontSize;
}

int DialogTextWidth(const char* text, bool bold) {
  UseDialogFont();
  fl_font(bold ? FL_HELVETICA_BOLD : FL_HELVETICA, kDialogFontSize);
  // Rounds the fractional width to the nearest pixel.
  return static_cast<int>(fl_width(text) + 0.5);
}

}  // namespace qv
