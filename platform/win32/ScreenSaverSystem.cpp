/*
 * Holds the screen-saver hooks that exist only on the Windows 9x family. A password-change
 * function is loaded from the system folder and kept with its library for the service's lifetime.
 * On the 9x family, the saver's password is checked through its control panel library when the
 * registry asks for one, and the system is told when a saver is running. On other families the
 * check always allows and the running flag is not set.
 */
#include "platform/ScreenSaverSystem.h"

#include <windows.h>

#include <string>

namespace qv {

namespace {

// The system folder with a trailing backslash, as the libraries are
// loaded from there by full path.
std::string SystemFolder() {
  char buf[260];
  const UINT n = GetSystemDirectoryA(buf, sizeof buf);
  // GetSystemDirectoryA returns the length it needs when the buffer is too small, so a path that
  // does not fit gives an empty folder.
  std::string dir(buf, n < sizeof buf ? n : 0);
  if (!dir.empty() && dir.back() != '\\') dir.push_back('\\');
  return dir;
}

HWND AsWindow(uint64_t id) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id)); }

using PwdChangePasswordA = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
using VerifyScreenSavePwd = BOOL(WINAPI*)(HWND);

}  // namespace

PasswordChangeService::PasswordChangeService() {
  HMODULE lib = LoadLibraryA((SystemFolder() + "MPR.DLL").c_str());
  if (!lib) return;
  // The library stays loaded until the destructor, because `change_` points into it.
  library_ = lib;
  change_ = reinterpret_cast<void*>(GetProcAddress(lib, "PwdChangePasswordA"));
}

PasswordChangeService::~PasswordChangeService() {
  if (library_) FreeLibrary(static_cast<HMODULE>(library_));
}

void PasswordChangeService::Change(uint64_t parentWindow) {
  if (!change_) return;
  reinterpret_cast<PwdChangePasswordA>(change_)("SCRSAVE", AsWindow(parentWindow), 0, 0);
}

bool IsWin9xFamily() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL ok = GetVersionExA(&info);
#pragma GCC diagnostic pop
  return ok && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool VerifyScreenSaverPassword(uint64_t window) {
  // NT-family systems check the password themselves, so this allows at once; a missing registry
  // key, value, library or function also leaves `allow` true.
  if (!IsWin9xFamily()) return true;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return true;
  bool allow = true;
  // The cursor is shown around the password dialog and hidden again afterwards.
  ShowCursor(TRUE);
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                       &size) == ERROR_SUCCESS &&
      type == REG_DWORD && value != 0) {
    if (HMODULE lib = LoadLibraryA((SystemFolder() + "PASSWORD.CPL").c_str())) {
      if (auto verify = reinterpret_cast<VerifyScreenSavePwd>(
              reinterpret_cast<void*>(GetProcAddress(lib, "VerifyScreenSavePwd"))))
        allow = verify(AsWindow(window)) != 0;
      FreeLibrary(lib);
    }
  }
  ShowCursor(FALSE);
  RegCloseKey(key);
  return allow;
}

void SetScreenSaverRunning(bool running) {
  if (!IsWin9xFamily()) return;
  BOOL previous = FALSE;
  // `previous` receives the old state, which is not used.
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &previous, 0);
}

}  // namespace qv
