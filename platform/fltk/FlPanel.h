#pragma once
// A group of controls that may itself hold the keyboard focus, as a panel
// that the dialog parks the focus on.
#include <FL/Fl_Group.H>

namespace qv {

class FlPanel : public Fl_Group {
 public:
  FlPanel(int x, int y, int w, int h, bool takesFocus = false);
  int handle(int event) override;

 private:
  bool takesFocus_;
};

}  // namespace qv
