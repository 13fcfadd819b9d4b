/*
 * Converts paths between narrow text in the system's ANSI code page and wide text for the W calls.
 * Widening sizes the buffer with a first call and fills it with a second. Narrowing does the same,
 * gives empty for text the code page cannot hold, and turns every backslash into '/'.
 */
#include "platform/win32/WinText.h"

#include <windows.h>

#include <algorithm>

namespace qv {

std::wstring WidenPath(std::string_view narrow) {
  if (narrow.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(), n);
  return wide;
}

std::string NarrowPath(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  // A character the code page lacks would become '?': another path.
  BOOL lossy = FALSE;
  // The lost-character check may not be asked for when the code page is UTF-8, since that
  // conversion fails when it is; UTF-8 can encode every character anyway.
  BOOL* check = GetACP() == CP_UTF8 ? nullptr : &lossy;
  const int len = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), len, nullptr, 0, nullptr, check);
  if (n <= 0 || lossy) return std::string();
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), len, narrow.data(), n, nullptr, nullptr);
  std::replace(narrow.begin(), narrow.end(), '\\', '/');
  return narrow;
}

}  // namespace qv
