/*
 * Exercises a reader that walks a byte span forward, returning little-endian unsigned and signed
 * fields and raw slices while tracking position and remaining bytes, together with the free
 * little-endian helpers that append to vectors or strings, write into arrays and read back from
 * pointers.
 */
#include "platform/ByteReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LittleEndian.h"

namespace qv {
namespace {

TEST(ByteReader, ReadsFieldsInOrderLittleEndian) {
  // Bytes 1..4 give U32 0x04030201, 0xFE FF FF FF as a signed value is -2, and the position is
  // then 1 + 4 + 4 = 9.
  const std::vector<uint8_t> bytes = {0x7F, 0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0xAA, 0xBB};
  ByteReader r(bytes);
  EXPECT_EQ(r.U8(), 0x7F);
  EXPECT_EQ(r.U32(), 0x04030201u);
  EXPECT_EQ(r.I32(), -2);
  EXPECT_EQ(r.Position(), 9u);
  const auto tail = r.Bytes(2);
  EXPECT_EQ(tail[0], 0xAA);
  EXPECT_EQ(tail[1], 0xBB);
  EXPECT_EQ(r.Remaining(), 0u);
}

// A read that does not fit throws and leaves the position where it was, so
// a caller can tell exactly where the bytes ran out.
TEST(ByteReader, RefusesReadsPastTheEnd) {
  const std::vector<uint8_t> bytes = {1, 2, 3};
  ByteReader r(bytes);
  EXPECT_THROW(r.I32(), std::out_of_range);
  EXPECT_EQ(r.Position(), 0u);
  r.Skip(2);
  EXPECT_THROW(r.Bytes(2), std::out_of_range);
  // Even a skip of SIZE_MAX from position 2 is refused, and the position stays put, so the next U8
  // still reads the third byte.
  EXPECT_THROW(r.Skip(SIZE_MAX), std::out_of_range);
  EXPECT_EQ(r.U8(), 3);
  EXPECT_THROW(r.U8(), std::out_of_range);
  ByteReader empty{std::span<const uint8_t>()};
  EXPECT_EQ(empty.Bytes(0).size(), 0u);
}

TEST(LittleEndian, WritesReadBack) {
  for (uint32_t v : {0u, 1u, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    std::vector<uint8_t> bytes;
    AppendLE32(bytes, v);
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], v & 0xFF) << v;
    EXPECT_EQ(GetLE32(bytes.data()), v);
    EXPECT_EQ(GetLEInt32(bytes.data()), static_cast<int32_t>(v));
    uint8_t put[4];
    PutLE32(put, v);
    EXPECT_EQ(std::vector<uint8_t>(put, put + 4), bytes);
    std::string text;
    // AppendLE16 into a string keeps only v's low 16 bits, which GetLE16 reads back.
    AppendLE16(text, v);
    EXPECT_EQ(GetLE16(reinterpret_cast<const uint8_t*>(text.data())), v & 0xFFFF);
  }
}

}  // namespace
}  // namespace qv
