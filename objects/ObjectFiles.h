#pragma once
// File names of object pictures. Savers built on Windows store Windows
// paths, so the file-name part of a stored name is the text after its last
// '\', '/' or ':'. Pictures that were not extracted are looked up in the
// shared images folder, under the data folder that stands for the Program
// Files folder ($XDG_DATA_HOME, default ~/.local/share).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PathParts.h"

namespace qv {

// Largest picture file an object reads.
inline constexpr uint64_t kMaxPictureFileBytes = 256ull * 1024 * 1024;

// The extension of the file-name part, dot included, upper-cased (ASCII);
// empty when there is none.
std::string UpperExtension(std::string_view path);

// The Program Files folder (platform/SystemFolders.h), ending in '/'; empty
// when it is unknown.
std::string GetProgramFilesFolder();
// GetProgramFilesFolder() + "Corvane/Common/"; empty when that is unknown.
std::string GetSharedFolder();
// GetSharedFolder() + "images/" + the file-name part of `stored`; empty when
// the folder is unknown or the file-name part is empty, "." or "..".
std::string SharedImagePath(std::string_view stored);

// A stored name as a local path: taken as it is when it is valid UTF-8,
// otherwise converted from Windows-1252.
std::string LocalPath(std::string_view stored);

// True for a regular file (after links) of at most kMaxPictureFileBytes.
bool PictureFileExists(const std::string& path);
// Reads a file that PictureFileExists accepts; throws std::runtime_error.
std::vector<uint8_t> ReadPictureFile(const std::string& path);

}  // namespace qv
