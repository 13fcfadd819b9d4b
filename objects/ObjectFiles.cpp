#include "objects/ObjectFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

#include "package/uHeader.h"
#include "platform/FileBytes.h"
#include "platform/SystemFolders.h"
#include "platform/TextCodec.h"
#include "platform/AsciiCase.h"

namespace qv {

std::string UpperExtension(std::string_view path) {
  return UpperCase(StoredFileExt(path));
}

std::string GetProgramFilesFolder() { return ProgramFilesFolder(); }

std::string GetSharedFolder() {
  const std::string base = GetProgramFilesFolder();
  return base.empty() ? "" : base + "Corvane/Common/";
}

std::string SharedImagePath(std::string_view stored) {
  const std::string name = StoredFilePart(stored);
  const std::string folder = GetSharedFolder();
  if (folder.empty() || name.empty() || name == "." || name == "..") return "";
  return folder + "images/" + LocalPath(name);
}

static bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

std::string LocalPath(std::string_view stored) {
  return IsValidUtf8(stored) ? std::string(stored) : Win1252ToUtf8(stored);
}

bool PictureFileExists(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= kMaxPictureFileBytes;
}

std::vector<uint8_t> ReadPictureFile(const std::string& path) {
  if (!PictureFileExists(path)) throw std::runtime_error("not a readable picture file: " + path);
  return ReadFileBytes(path, kMaxPictureFileBytes);
}

}  // namespace qv
