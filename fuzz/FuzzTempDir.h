#pragma once
// One private scratch folder per fuzzing process, made on first use.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/TempFolder.h"

namespace qvfuzz {

// Removed with what it holds when the process exits.
inline const std::string& ScratchFolder() {
  static const qv::TempFolder folder("qvfuzz-");
  return folder.Path();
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
