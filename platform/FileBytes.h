#pragma once
// Whole files as bytes. Every reader states its own cap, so a huge or endless
// file (a device, a pipe) cannot take all memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Reads a whole file, refusing one over `maxBytes`. Throws std::runtime_error.
std::vector<uint8_t> ReadFileBytes(const std::string& path, size_t maxBytes);
// Writes `bytes` to `path`, replacing it. Throws std::runtime_error.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace qv
