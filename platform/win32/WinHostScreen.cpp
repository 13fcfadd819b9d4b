/*
 * Draws into a window another process owns, named by a 64-bit handle. Open checks that the window
 * exists. WaitViewable pumps this thread's messages until the window shows. Present clears the
 * whole window to black once and then copies each frame through SetDIBitsToDevice. Capture copies
 * the window's pixels back through a DIB section. All drawing goes through a device context
 * fetched and released on each call.
 */
#include "platform/win32/WinHostScreen.h"

#include <windows.h>

#include <algorithm>

#include "platform/StopSignals.h"

namespace qv {

static HWND AsWindow(uint64_t id) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id)); }

bool WinHostScreen::WindowExists(uint64_t window) { return window && IsWindow(AsWindow(window)); }

std::unique_ptr<WinHostScreen> WinHostScreen::Open(uint64_t window, std::string& error) {
  if (!WindowExists(window)) {
    error = "there is no window " + std::to_string(window);
    return nullptr;
  }
  std::unique_ptr<WinHostScreen> s(new WinHostScreen);
  s->window_ = AsWindow(window);
  return s;
}

bool WinHostScreen::WaitViewable(int timeoutMs) {
  const HWND h = static_cast<HWND>(window_);
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (IsWindowVisible(h)) return true;
    // The unsigned subtraction of tick counts keeps working when GetTickCount wraps around.
    if (!IsWindow(h) || StopRequested() || GetTickCount() - start >= static_cast<DWORD>(timeoutMs))
      return false;
    Sleep(10);
  }
}

int WinHostScreen::Width() const {
  RECT r{};
  GetWindowRect(static_cast<HWND>(window_), &r);
  // A rectangle with right below left would give a negative size, so it is clamped to 0.
  return std::max(0L, r.right - r.left);
}

int WinHostScreen::Height() const {
  RECT r{};
  GetWindowRect(static_cast<HWND>(window_), &r);
  return std::max(0L, r.bottom - r.top);
}

bool WinHostScreen::PollEvent(ScreenEvent& event) {
  if (IsWindow(static_cast<HWND>(window_))) return false;
  event = ScreenEvent{ScreenEvent::Close, 0, 0};
  return true;
}

void WinHostScreen::Present(const Surface32& frame, int x, int y) {
  const HWND h = static_cast<HWND>(window_);
  HDC dc = GetDC(h);
  if (!dc) return;
  // Only the first Present paints the whole window black, so areas the frame does not cover start
  // black.
  if (needClear_) {
    RECT all{0, 0, Width(), Height()};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    needClear_ = false;
  }
  if (!frame.Empty()) {
    // Our pixels are the DIB's own layout: blue in the low byte; a negative
    // height makes the rows run from the top.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = frame.Width();
    info.bmiHeader.biHeight = -frame.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // All rows are read from `frame.Row(0)`, each Width()*4 bytes after the last, so the frame's
    // rows must be laid out that way.
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(frame.Width()), static_cast<DWORD>(frame.Height()),
                      0, 0, 0, static_cast<UINT>(frame.Height()), frame.Row(0), &info, DIB_RGB_COLORS);
  }
  GdiFlush();
  ReleaseDC(h, dc);
}

bool WinHostScreen::Capture(Surface32& out) {
  const HWND h = static_cast<HWND>(window_);
  const int w = Width(), hgt = Height();
  out.SetSize(w, hgt);
  // A zero-sized window needs no GDI work and counts as a successful capture.
  if (out.Empty()) return true;
  HDC dc = GetDC(h);
  if (!dc) return false;
  HDC mem = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -hgt;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bmp && mem) {
    HGDIOBJ old = SelectObject(mem, bmp);
    ok = BitBlt(mem, 0, 0, w, hgt, dc, 0, 0, SRCCOPY) != 0;
    // GDI may batch the blit, so it is flushed before the DIB section's memory is read.
    GdiFlush();
    if (ok)
      for (int row = 0; row < hgt; ++row) {
        const auto* src = static_cast<const uint32_t*>(bits) + static_cast<size_t>(row) * w;
        uint32_t* dst = out.Row(row);
        // Each pixel's top byte is set, so the copy is opaque whatever BitBlt left there.
        for (int i = 0; i < w; ++i) dst[i] = src[i] | 0xFF000000u;
      }
    SelectObject(mem, old);
  }
  if (bmp) DeleteObject(bmp);
  if (mem) DeleteDC(mem);
  ReleaseDC(h, dc);
  return ok;
}

}  // namespace qv
