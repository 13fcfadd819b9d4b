#pragma once
// A window that another program owns, named by its HWND: the preview
// window of the system's screen-saver settings. Drawn through the window's
// device context with the system's DIB calls; its messages stay its owner's.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/SaverScreen.h"

namespace qv {

class WinHostScreen final : public SaverScreen {
 public:
  // Gives null and an error text when there is no such window.
  static std::unique_ptr<WinHostScreen> Open(uint64_t window, std::string& error);
  static bool WindowExists(uint64_t window);

  // Processes this process's pending messages until the window is visible,
  // at most `timeoutMs`; false when it did not become so (or a stop came).
  bool WaitViewable(int timeoutMs);

  // The window's outer size (its screen rectangle), as the preview uses.
  int Width() const override;
  int Height() const override;
  // Only tells when the window is gone (Close); its input is its owner's.
  bool PollEvent(ScreenEvent& event) override;
  void Present(const Surface32& frame, int x, int y) override;
  bool Capture(Surface32& out) override;

 private:
  WinHostScreen() = default;
  void* window_ = nullptr;
  bool needClear_ = true;
};

}  // namespace qv
