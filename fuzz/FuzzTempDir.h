#pragma once
// One private scratch folder per fuzzing process, made on first use.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qvfuzz {

inline const std::string& ScratchFolder() {
  // Never freed, so that the removal at exit can still read it.
  static const std::string* folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qvfuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(), ec);
    });
    return new std::string(tmpl);
  }();
  return *folder;
}

// Writes the input to a file of the scratch folder and gives its path.
inline std::string InputFile(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "/input";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

}  // namespace qvfuzz
