/*
 * Gives the package tests scratch folders that TempFolder manages, plus byte-level file reads and
 * writes. With these, tests can build saver and project files by hand and compare them exactly.
 */
#pragma once
// Small helpers for the package tests: a scratch folder, file bytes, and
// little-endian byte building.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/TempFolder.h"
#include "support/Container.h"

namespace qvtest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class TempDir : public qv::TempFolder {
 public:
  // Every folder name starts with qvpkgtest-.
  TempDir() : TempFolder("qvpkgtest-") {}
  fs::path Path() const { return TempFolder::Path(); }
};

// Replaces the whole file; nothing reports a failed open or write.
inline void WriteFile(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void WriteText(const std::string& path, const std::string& s) {
  WriteFile(path, Bytes(s.begin(), s.end()));
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty vector.
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::string& path) {
  const Bytes b = ReadFile(path);
  return std::string(b.begin(), b.end());
}

inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void Append(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
inline void AppendI32(Bytes& b, int32_t v) {
  // Writes the low byte first: 0x01020304 gives 04 03 02 01, and -1 gives four FF bytes.
  const auto u = static_cast<uint32_t>(v);
  for (int s = 0; s < 32; s += 8) b.push_back(static_cast<uint8_t>(u >> s));
}
inline Bytes Repeat(uint8_t value, size_t n) { return Bytes(n, value); }

using qv::test::StoredMarker;

}  // namespace qvtest
