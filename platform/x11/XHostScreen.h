#pragma once
// A window that another program owns, named by its X11 id: the preview
// window of a settings program, or the window XScreenSaver gives a saver.
// Drawn with XPutImage; never selects input, so the owner keeps it; follows
// the window's size through its structure events.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/SaverScreen.h"

namespace qv {

class XHostScreen final : public SaverScreen {
 public:
  // `windowId` 0 means the root window of the default screen. Gives null
  // and an error text when there is no display, the window does not exist,
  // or its visual is not 24-bit true colour.
  static std::unique_ptr<XHostScreen> Open(uint64_t windowId, std::string& error);
  ~XHostScreen() override;

  // Whether the display named by $DISPLAY answers, and how many screens it
  // has; an error text when it does not answer.
  static bool DisplayReachable(std::string& error, int* screens = nullptr);
  // Whether a window with this id exists on the display (false when there
  // is no display).
  static bool WindowExists(uint64_t windowId);

  // What tells one host window from every other: the display (its host and
  // number, whatever spelling $DISPLAY used), the window's screen and its
  // id (the root window's own id for 0).
  struct Key {
    std::string Display;  // "1" for ":1", "somehost_10" for "somehost:10"
    int Screen = 0;
    uint64_t Window = 0;
    // "<display>.<screen>.<window>", usable in a file name.
    std::string Text() const;
  };
  // Finds the window (0: the root window of the default screen) on the
  // display named by $DISPLAY. Gives false and an error text when there is
  // no display or no such window.
  static bool Locate(uint64_t windowId, Key& key, std::string& error);
  // The display part of a key for a display name as in $DISPLAY; empty for
  // a name that is not of the form [host]:number[.screen].
  static std::string DisplayKey(const std::string& displayName);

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
