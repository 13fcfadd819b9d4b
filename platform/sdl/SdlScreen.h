#pragma once
// The saver's own window on SDL2, drawn through the window surface (no
// renderer). Full screen: borderless, covering the primary display. Otherwise
// an ordinary resizable window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/SaverScreen.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace qv {

class SdlScreen final : public SaverScreen {
 public:
  // Initialises SDL video (leaving signals to the caller) and creates the
  // window, hidden. Gives null and an error text on failure.
  static std::unique_ptr<SdlScreen> Create(bool fullScreen, const std::string& title,
                                           std::string& error);
  ~SdlScreen() override;
  // Whether Create can be tried: an X display answers, or the environment
  // names SDL's video driver on purpose ($SDL_VIDEODRIVER, as tests do).
  static bool DisplayUsable(std::string& error);

  void Show();
  // Size of the primary display.
  void DisplaySize(int& width, int& height) const;
  // Windowed: client size w x h, top-left at (left, top) on the display.
  void Place(int left, int top, int width, int height);
  void SetStayOnTop(bool on);
  void SetCursorVisible(bool visible);
  void SetTitle(const std::string& utf8);
  // The system's handle of the window (an HWND on Windows); 0 elsewhere.
  uint64_t NativeWindow() const;

  int Width() const override;
  int Height() const override;
  bool PollEvent(ScreenEvent& event) override;
  void Present(const Surface32& frame, int x, int y) override;
  void PresentChanges(const Surface32& frame, int x, int y, const std::vector<Rect>& changed) override;
  bool Capture(Surface32& out) override;

 private:
  SdlScreen() = default;
  // Copies the frame's rectangle `from` to `to` on the locked surface.
  static void CopyArea(SDL_Surface* s, const Surface32& frame, Rect from, int toX, int toY);

  SDL_Window* window_ = nullptr;
  SDL_Surface* lastSurface_ = nullptr;
  bool fullScreen_ = false;
  bool needClear_ = true;
  std::vector<SDL_Rect> updates_;  // PresentChanges' window areas; kept to spare allocations
};

}  // namespace qv
