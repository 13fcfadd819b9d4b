// The other side of the saver tests under Wine: what the system or the user
// would do to a saver there.
//   qvwinehelper host W H SECONDS [hidden-ms]  a window for previews: prints
//                 its HWND, shows it after hidden-ms, keeps it for SECONDS
//   qvwinehelper saverwindow         prints "topmost L T R B screenW screenH"
//                 (or "normal ...") of the saver's window, or "none"
//   qvwinehelper close               asks the saver's window to close, as its
//                 close button would
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The picture is whatever the preview draws: no background, no painting.
  if (m == WM_ERASEBKGND) return 1;
  if (m == WM_PAINT) {
    ValidateRect(h, nullptr);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

static int Host(int w, int h, int seconds, int hiddenMs) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QVPreviewHost";
  RegisterClassW(&wc);
  HWND win = CreateWindowExW(0, wc.lpszClassName, L"preview host", WS_POPUP, 40, 30, w, h, nullptr,
                             nullptr, wc.hInstance, nullptr);
  if (!win) return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(win)));
  std::fflush(stdout);
  const DWORD start = GetTickCount();
  bool shown = false;
  while (GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
    if (!shown && GetTickCount() - start >= static_cast<DWORD>(hiddenMs)) {
      ShowWindow(win, SW_SHOWNOACTIVATE);
      shown = true;
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  DestroyWindow(win);
  return 0;
}

static int SaverWindow() {
  // SDL's windows are of its class "SDL_app".
  HWND win = FindWindowW(L"SDL_app", nullptr);
  if (!win || !IsWindowVisible(win)) {
    std::printf("none\n");
    return 1;
  }
  RECT r{};
  GetWindowRect(win, &r);
  const bool topmost = (GetWindowLongW(win, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  std::printf("%s %ld %ld %ld %ld %d %d\n", topmost ? "topmost" : "normal", r.left, r.top, r.right,
              r.bottom, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  return 0;
}

static int Close() {
  HWND win = FindWindowW(L"SDL_app", nullptr);
  return win && PostMessageW(win, WM_CLOSE, 0, 0) ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "host") == 0)
    return Host(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                argc >= 6 ? std::atoi(argv[5]) : 0);
  if (argc == 2 && std::strcmp(argv[1], "saverwindow") == 0) return SaverWindow();
  if (argc == 2 && std::strcmp(argv[1], "close") == 0) return Close();
  std::fprintf(stderr, "usage: qvwinehelper host W H SECONDS [HIDDEN_MS] | saverwindow | close\n");
  return 2;
}
