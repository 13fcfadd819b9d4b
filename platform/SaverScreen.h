#pragma once
// Where a saver's frames go: a window of our own (SDL) or a window that
// another program owns (X11 id, for previews and XScreenSaver). Frames are
// copied unscaled at an offset; everything outside them stays black.
#include <string>
#include <vector>

#include "platform/Surface32.h"

namespace qv {

struct ScreenEvent {
  enum Kind { None, MouseMove, MouseDown, KeyDown, Resized, Close };
  Kind Type = None;
  int X = 0, Y = 0;  // MouseMove: position; Resized: new client size
};

class SaverScreen {
 public:
  virtual ~SaverScreen() = default;
  // Client-area size.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // One pending event, false when there is none.
  virtual bool PollEvent(ScreenEvent& event) = 0;
  // Copies `frame` with its top-left at (x, y), clipped; the rest of the
  // client area stays black.
  virtual void Present(const Surface32& frame, int x, int y) = 0;
  // The same, when the caller knows that `frame` differs from the frame it
  // presented last, at the same place, only inside `changed` (rectangles
  // of the frame). A screen that has been redrawn since, or that cannot
  // update parts, presents the whole frame.
  virtual void PresentChanges(const Surface32& frame, int x, int y, const std::vector<Rect>& changed) {
    (void)changed;
    Present(frame, x, y);
  }
  // Reads back what the client area shows (for checks); false when the
  // platform cannot.
  virtual bool Capture(Surface32& out) = 0;
};

}  // namespace qv
