#pragma once
// Builds a program file with a resource container appended, the way the
// builder does: player bytes, the marker with every byte one higher, the
// entry count and the length-prefixed entries (integers little-endian).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/LittleEndian.h"

namespace qv::test {

// The container marker as stored: each byte of "{QVRESROURCE}" plus one.
inline std::vector<uint8_t> StoredMarker() {
  std::vector<uint8_t> m;
  for (char c : std::string("{QVRESROURCE}")) m.push_back(static_cast<uint8_t>(c + 1));
  return m;
}

inline std::string MakeProgram(const std::vector<std::string>& entries,
                               const std::string& player = "\x7F" "ELF fake player bytes") {
  std::string out = player;
  for (uint8_t b : StoredMarker()) out.push_back(static_cast<char>(b));
  AppendLE32(out, static_cast<uint32_t>(entries.size()));
  for (const std::string& e : entries) {
    AppendLE32(out, static_cast<uint32_t>(e.size()));
    out += e;
  }
  return out;
}

}  // namespace qv::test
