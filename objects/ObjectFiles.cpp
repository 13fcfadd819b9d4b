/*
 * Turns stored picture names into local paths and reads picture files. The shared images folder is
 * the fallback location, and every read is capped in size.
 */
#include "objects/ObjectFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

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
  // Rejecting "." and ".." keeps the result a name inside the images folder rather than the folder
  // itself or its parent.
  if (folder.empty() || name.empty() || name == "." || name == "..") return "";
  return folder + "images/" + LocalPath(name);
}

std::string LocalPath(std::string_view stored) {
  return IsValidUtf8(stored) ? std::string(stored) : Win1252ToUtf8(stored);
}

bool PictureFileExists(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  // stat follows links, so a link to a regular file passes; a file larger than the cap counts as
  // absent.
  return S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= kMaxPictureFileBytes;
}

std::vector<uint8_t> ReadPictureFile(const std::string& path) {
  if (!PictureFileExists(path)) throw std::runtime_error("not a readable picture file: " + path);
  return ReadFileBytes(path, kMaxPictureFileBytes);
}

}  // namespace qv
