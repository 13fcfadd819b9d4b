#pragma once
// A window that another program owns, named by its X11 id: the preview
// window of a settings program, or the window XScreenSaver gives a saver.
// Drawn with XPutImage; never selects input, so the owner keeps it; follows
// the window's size through its structure events.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdl/SaverScreen.h"

namespace qv {

class XHostScreen final : public SaverScreen {
 public:
  // `windowId` 0 means the root window of the default screen. Gives null
  // and an error text when there is no display, the window does not exist,
  // or its visual is not 24-bit true colour.
  static std::unique_ptr<XHostScreen> Open(uint64_t windowId, std::string& error);
  ~XHostScreen() override;

  // Whether a window with this id exists on the display (false when there
  // is no display).
  static bool WindowExists(uint64_t windowId);

  // Waits until the window is viewable, at most `timeoutMs`; gives false
  // when it did not become so (or a stop signal came).
  bool WaitViewable(int timeoutMs);
  uint64_t WindowId() const { return window_; }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool PollEvent(ScreenEvent& event) override;
  void Present(const Surface32& frame, int x, int y) override;
  bool Capture(Surface32& out) override;

 private:
  XHostScreen() = default;
  struct Impl;
  std::unique_ptr<Impl> x_;
  uint64_t window_ = 0;
  int width_ = 0, height_ = 0;
  bool needClear_ = true;
};

}  // namespace qv
