#pragma once
// ByteReader reads fixed-size fields in order from bytes in memory, little-
// endian. Reading past the end throws std::out_of_range and moves nothing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "platform/LittleEndian.h"

namespace qv {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }

  uint8_t U8() { return Take(1)[0]; }
  int32_t I32() { return GetLEInt32(Take(4).data()); }
  uint32_t U32() { return GetLE32(Take(4).data()); }
  std::span<const uint8_t> Bytes(size_t n) { return Take(n); }
  void Skip(size_t n) { Take(n); }

 private:
  std::span<const uint8_t> Take(size_t n) {
    if (n > Remaining()) throw std::out_of_range("read past the end of the bytes");
    const auto part = bytes_.subspan(position_, n);
    position_ += n;
    return part;
  }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace qv
