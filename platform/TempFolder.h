#pragma once
// A private folder (mode 0700) under the system's temporary folder ($TMPDIR
// or /tmp), removed with all it holds when the object goes.
#include <string>
#include <string_view>

namespace qv {

class TempFolder {
 public:
  // The folder's name is `prefix` and six random characters. Throws
  // std::runtime_error when it cannot be made.
  explicit TempFolder(std::string_view prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

}  // namespace qv
