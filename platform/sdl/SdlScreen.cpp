#include "platform/sdl/SdlScreen.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <SDL_syswm.h>
#else
#include "platform/x11/XHostScreen.h"
#endif

namespace qv {

#ifndef _WIN32
static bool DriverChosen() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  return chosen && *chosen;
}
#endif

bool SdlScreen::DisplayUsable(std::string& error) {
#ifdef _WIN32
  (void)error;
  return true;  // Windows always has its desktop
#else
  return DriverChosen() || XHostScreen::DisplayReachable(error);
#endif
}

std::unique_ptr<SdlScreen> SdlScreen::Create(bool fullScreen, const std::string& title,
                                             std::string& error) {
  // Stop signals are ours: they end the show through its normal close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window surface must be the system's own framebuffer (shared-memory
  // images on X11), not a texture of an OpenGL renderer, which without a
  // GPU is a software rasteriser several times slower.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // X11 only, unless the environment names a driver on purpose (tests use
  // the dummy one): SDL would otherwise fall back to an off-screen driver
  // and run a show nobody sees and no input can end.
#ifdef _WIN32
  // Full screen stays up when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
#else
  if (!DriverChosen()) {
    int screens = 1;
    if (!XHostScreen::DisplayReachable(error, &screens)) return nullptr;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Full screen is the display's default screen (":0.1" is screen 1).
    // SDL's RandR path lists the monitors of every screen and, unless the
    // default screen has a primary monitor set, puts screen 0's first; its
    // plain Xlib path lists the default screen alone.
    if (screens > 1) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlScreen> s(new SdlScreen);
  s->fullScreen_ = fullScreen;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = 640, h = 480;
  if (fullScreen) {
    SDL_Rect r{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &r);
    x = r.x;
    y = r.y;
    w = r.w;
    h = r.h;
    flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_SKIP_TASKBAR;
  } else {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  s->window_ = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
  if (!s->window_) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return s;
}

SdlScreen::~SdlScreen() {
  if (window_) SDL_DestroyWindow(window_);
  SDL_ShowCursor(SDL_ENABLE);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last SDL user shuts SDL down whole (its D-Bus link included).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlScreen::Show() {
  SDL_ShowWindow(window_);
  needClear_ = true;
}

void SdlScreen::DisplaySize(int& width, int& height) const {
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(0, &r) != 0) SDL_GetWindowSize(window_, &r.w, &r.h);
  width = r.w;
  height = r.h;
}

void SdlScreen::Place(int left, int top, int width, int height) {
  SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
  SDL_SetWindowPosition(window_, left, top);
  needClear_ = true;
}

void SdlScreen::SetStayOnTop(bool on) {
  SDL_SetWindowAlwaysOnTop(window_, on ? SDL_TRUE : SDL_FALSE);
#ifdef _WIN32
  // SDL leaves a full-screen window's place to its focus; the system's own
  // call makes it top-most whatever takes the focus.
  if (const auto h = reinterpret_cast<HWND>(static_cast<uintptr_t>(NativeWindow())))
    SetWindowPos(h, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
#endif
}

void SdlScreen::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlScreen::SetTitle(const std::string& utf8) { SDL_SetWindowTitle(window_, utf8.c_str()); }

uint64_t SdlScreen::NativeWindow() const {
#ifdef _WIN32
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_WINDOWS)
    return reinterpret_cast<uintptr_t>(info.info.win.window);
#endif
  return 0;
}

int SdlScreen::Width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int SdlScreen::Height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

bool SdlScreen::PollEvent(ScreenEvent& event) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        event = ScreenEvent{ScreenEvent::Close, 0, 0};
        return true;
      case SDL_MOUSEMOTION:
        event = ScreenEvent{ScreenEvent::MouseMove, e.motion.x, e.motion.y};
        return true;
      case SDL_MOUSEBUTTONDOWN:
        event = ScreenEvent{ScreenEvent::MouseDown, e.button.x, e.button.y};
        return true;
      case SDL_KEYDOWN:
        event = ScreenEvent{ScreenEvent::KeyDown, 0, 0};
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          event = ScreenEvent{ScreenEvent::Close, 0, 0};
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          needClear_ = true;
          event = ScreenEvent{ScreenEvent::Resized, e.window.data1, e.window.data2};
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) needClear_ = true;
        break;
      default:
        break;
    }
  }
  return false;
}

void SdlScreen::CopyArea(SDL_Surface* s, const Surface32& frame, Rect from, int toX, int toY) {
  const Uint32 fmt = s->format->format;
  auto* base = static_cast<uint8_t*>(s->pixels);
  const int w = from.Width(), h = from.Height();
  if (fmt == SDL_PIXELFORMAT_RGB888) {
    // Same layout as ours, the fourth byte unused.
    for (int row = 0; row < h; ++row)
      std::memcpy(base + static_cast<size_t>(toY + row) * s->pitch + static_cast<size_t>(toX) * 4,
                  frame.Row(from.Top + row) + from.Left, static_cast<size_t>(w) * 4);
  } else if (fmt == SDL_PIXELFORMAT_ARGB8888) {
    // Same layout as ours; the fourth byte is made opaque.
    for (int row = 0; row < h; ++row) {
      const uint32_t* src = frame.Row(from.Top + row) + from.Left;
      auto* dst = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(toY + row) * s->pitch) + toX;
      for (int i = 0; i < w; ++i) dst[i] = src[i] | 0xFF000000u;
    }
  } else {
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, frame.Row(from.Top) + from.Left,
                      frame.Width() * 4, fmt,
                      base + static_cast<size_t>(toY) * s->pitch + static_cast<size_t>(toX) * s->format->BytesPerPixel,
                      s->pitch);
  }
}

void SdlScreen::Present(const Surface32& frame, int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return;
  if (s != lastSurface_) {
    lastSurface_ = s;
    needClear_ = true;
  }
  const bool clear = needClear_;
  if (clear) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    needClear_ = false;
  }
  const Rect from = ClipRect(Rect{-x, -y, s->w - x, s->h - y}, frame.Width(), frame.Height());
  SDL_Rect to{from.Left + x, from.Top + y, from.Width(), from.Height()};
  if (!from.Empty()) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    CopyArea(s, frame, from, to.x, to.y);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  }
  if (clear || from.Empty())
    SDL_UpdateWindowSurface(window_);
  else
    SDL_UpdateWindowSurfaceRects(window_, &to, 1);
}

void SdlScreen::PresentChanges(const Surface32& frame, int x, int y, const std::vector<Rect>& changed) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s || s != lastSurface_ || needClear_) return Present(frame, x, y);
  const Rect shown = ClipRect(Rect{-x, -y, s->w - x, s->h - y}, frame.Width(), frame.Height());
  updates_.clear();
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  for (const Rect& r : changed) {
    // `shown` lies inside the frame already.
    const Rect from{std::max(r.Left, shown.Left), std::max(r.Top, shown.Top),
                    std::min(r.Right, shown.Right), std::min(r.Bottom, shown.Bottom)};
    if (from.Empty()) continue;
    CopyArea(s, frame, from, from.Left + x, from.Top + y);
    updates_.push_back(SDL_Rect{from.Left + x, from.Top + y, from.Width(), from.Height()});
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (!updates_.empty()) SDL_UpdateWindowSurfaceRects(window_, updates_.data(), int(updates_.size()));
}

bool SdlScreen::Capture(Surface32& out) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return false;
  out.SetSize(s->w, s->h);
  if (out.Empty()) return true;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  const int rc = SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                                   SDL_PIXELFORMAT_ARGB8888, out.Bits(), s->w * 4);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return rc == 0;
}

}  // namespace qv
