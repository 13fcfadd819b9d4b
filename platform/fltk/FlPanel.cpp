/*
 * Accepting FL_FOCUS and FL_UNFOCUS lets the group itself hold the focus; every other event goes
 * to Fl_Group.
 */
#include "platform/fltk/FlPanel.h"

#include <FL/Fl.H>

namespace qv {

FlPanel::FlPanel(int x, int y, int w, int h, bool takesFocus)
    : Fl_Group(x, y, w, h), takesFocus_(takesFocus) {
  box(FL_NO_BOX);
}

int FlPanel::handle(int event) {
  if (takesFocus_ && (event == FL_FOCUS || event == FL_UNFOCUS)) return 1;
  return Fl_Group::handle(event);
}

}  // namespace qv
