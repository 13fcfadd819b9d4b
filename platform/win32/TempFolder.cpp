// A private folder under the system's temporary folder, on Windows.
#include "platform/TempFolder.h"

#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/RuntimeFolder.h"
#include "platform/win32/WinText.h"

namespace qv {

TempFolder::TempFolder(std::string_view prefix) {
  const std::string base = PrivateRuntimeFolder();
  if (base.empty()) throw std::runtime_error("no temporary folder");
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) name.push_back(kChars[pick() % (sizeof kChars - 1)]);
    const std::string path = base + name;
    // A name already taken is never reused: only a folder made just now.
    if (GetFileAttributesW(WidenPath(path).c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    if (EnsurePrivateFolder(path, CurrentUser())) {
      path_ = path;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(WidenPath(path_)), ec);
}

}  // namespace qv
