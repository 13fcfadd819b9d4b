#include "platform/SafeCreate.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/win32/WinText.h"

namespace qv {

std::FILE* CreateWithoutFollowing(const std::string& path) {
  const std::wstring wide = WidenPath(path);
  // Only a plain file or nothing at all: anything that cannot be looked at
  // (a dangling link among others) is left alone too.
  const DWORD attrs = GetFileAttributesW(wide.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES ? GetLastError() != ERROR_FILE_NOT_FOUND
                                       : (attrs & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
    return nullptr;
  // Opening the reparse point itself, should one appear after the check,
  // keeps the write away from whatever it points to.
  const HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, "wb");
  if (!f) _close(fd);
  return f;
}

}  // namespace qv
