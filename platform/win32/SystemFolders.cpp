/*
 * Finds the running program's file and the Program Files folder on Windows, as narrow paths with
 * '/' separators. The program path is read into a growing wide buffer. Program Files comes from
 * the machine's registry value. Without that value, the program's own folder is used, shown in a
 * message box and returned.
 */
#include "platform/SystemFolders.h"

#include <windows.h>

#include <cwctype>

#include "platform/win32/WinText.h"

namespace qv {

static std::wstring ModulePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::wstring();
    // A result equal to the buffer size means it was cut short; the buffer doubles from MAX_PATH
    // (260, 520 … 16,640, 33,280), and once it is at least 32,768 a further cut gives up with an
    // empty path.
    if (n < buf.size()) return buf.substr(0, n);
    if (buf.size() >= 32768) return std::wstring();
    buf.resize(buf.size() * 2);
  }
}

std::string RunningProgramFile() { return NarrowPath(ModulePath()); }

static std::wstring WithBackslash(std::wstring s) {
  if (s.empty() || s.back() != L'\\') s.push_back(L'\\');
  return s;
}

// HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion, value ProgramFilesDir;
// empty when the key or a non-empty text value is not there.
static std::wstring RegistryProgramFiles() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return std::wstring();
  std::wstring value(MAX_PATH, L'\0');
  DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  DWORD type = 0;
  const LONG rc = RegQueryValueExW(key, L"ProgramFilesDir", nullptr, &type,
                                   reinterpret_cast<BYTE*>(value.data()), &bytes);
  RegCloseKey(key);
  // A value longer than MAX_PATH characters fails with more-data and gives empty; an expandable
  // value is returned as stored, not expanded.
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::wstring();
  // `bytes` now holds the size written, terminators included; those are trimmed so the text ends
  // at its last character.
  value.resize(bytes / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

// Removes the first "screensaver\." in any letter case.
static void RemoveSaverPart(std::wstring& path) {
  static constexpr std::wstring_view kPart = L"screensaver\\.";
  for (size_t i = 0; i + kPart.size() <= path.size(); ++i) {
    size_t k = 0;
    while (k < kPart.size() && std::towlower(path[i + k]) == kPart[k]) ++k;
    if (k == kPart.size()) {
      path.erase(i, kPart.size());
      return;
    }
  }
}

std::string ProgramFilesFolder() {
  const std::wstring dir = RegistryProgramFiles();
  if (!dir.empty()) return NarrowPath(WithBackslash(dir));
  // No registry value: the program's own folder, which the user is shown.
  std::wstring own = ModulePath();
  // Keeps everything up to and including the last backslash; a path with no backslash becomes
  // empty.
  own.erase(own.find_last_of(L'\\') == std::wstring::npos ? 0 : own.find_last_of(L'\\') + 1);
  RemoveSaverPart(own);
  MessageBoxW(nullptr, own.c_str(), L"", MB_OK);
  return NarrowPath(own);
}

}  // namespace qv
