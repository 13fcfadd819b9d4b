#pragma once
// Little-endian integers, the byte order of every stored file.
#include <cstdint>

namespace qv {

inline uint32_t GetLE16(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

inline uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline int32_t GetLEInt32(const uint8_t* p) { return static_cast<int32_t>(GetLE32(p)); }

inline void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutLEInt32(uint8_t* p, int32_t v) { PutLE32(p, static_cast<uint32_t>(v)); }

// Append two or four bytes to a byte vector or a string.
template <typename Bytes>
void AppendLE16(Bytes& out, uint32_t v) {
  using Byte = typename Bytes::value_type;
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<Byte>(static_cast<uint8_t>(v >> (8 * i))));
}
template <typename Bytes>
void AppendLE32(Bytes& out, uint32_t v) {
  using Byte = typename Bytes::value_type;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<Byte>(static_cast<uint8_t>(v >> (8 * i))));
}

}  // namespace qv
