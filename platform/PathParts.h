#pragma once
// Parts of a path: the file-name part follows the last of the separators;
// the extension is that part's text from its last point on, point included,
// empty when it has no point.
#include <string>
#include <string_view>

namespace qv {

// The separators of a stored name, which is often a Windows path.
inline constexpr std::string_view kStoredNameSeparators = "\\/:";

inline std::string PathFileName(std::string_view path, std::string_view separators = "/") {
  const size_t sep = path.find_last_of(separators);
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

inline std::string PathExtension(std::string_view path, std::string_view separators = "/") {
  const std::string name = PathFileName(path, separators);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Parts of a stored file name, which is often a Windows path.
inline std::string StoredFilePart(std::string_view name) {
  return PathFileName(name, kStoredNameSeparators);
}

inline std::string StoredFileExt(std::string_view name) {
  return PathExtension(name, kStoredNameSeparators);
}

}  // namespace qv
