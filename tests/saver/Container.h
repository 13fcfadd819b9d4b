#pragma once
// Builds a program file with a resource container appended, the way the
// builder does: player bytes, the marker with every byte one higher, the
// entry count and the length-prefixed entries (integers little-endian).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/LittleEndian.h"

namespace qv::test {

inline std::string MakeProgram(const std::vector<std::string>& entries,
                               const std::string& player = "\x7F" "ELF fake player bytes") {
  std::string out = player;
  for (char c : std::string("{QVRESROURCE}")) out.push_back(static_cast<char>(c + 1));
  AppendLE32(out, static_cast<uint32_t>(entries.size()));
  for (const std::string& e : entries) {
    AppendLE32(out, static_cast<uint32_t>(e.size()));
    out += e;
  }
  return out;
}

}  // namespace qv::test
