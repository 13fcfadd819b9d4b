#include <gtest/gtest.h>

#include <string>

#include "platform/TextCodec.h"

namespace qv {
namespace {

struct Utf8Case {
  std::string Bytes;
  size_t Strict;   // length the strict decoder takes, 0: refused
  size_t Lenient;  // length the lenient decoder takes, 0: refused
  uint32_t CodePoint;  // when both take it
};

TEST(Utf8, StrictAndLenientDecoders) {
  const Utf8Case cases[] = {
      {"A", 1, 1, 'A'},
      {"\xC3\xA9", 2, 2, 0xE9},
      {"\xE2\x82\xAC", 3, 3, 0x20AC},
      {"\xF0\x9F\x98\x80", 4, 4, 0x1F600},
      {"\xC0\x80", 0, 2, 0},            // overlong NUL
      {"\xE0\x80\xAF", 0, 3, 0},        // overlong '/'
      {"\xED\xA0\x80", 0, 3, 0},        // surrogate half
      {"\xF4\x90\x80\x80", 0, 4, 0},    // above U+10FFFF
      {"\xF8\x88\x80\x80", 0, 4, 0},    // F8 leads four bytes only when lenient
      {"\x80", 0, 0, 0},                // continuation byte alone
      {"\xC3", 0, 0, 0},                // cut short
      {"\xE2\x82" "A", 0, 0, 0},        // broken by a plain byte
      {"", 0, 0, 0},
  };
  for (const Utf8Case& c : cases) {
    const Utf8Char strict = DecodeUtf8Strict(c.Bytes);
    const Utf8Char lenient = DecodeUtf8Lenient(c.Bytes);
    EXPECT_EQ(strict.Length, c.Strict) << testing::PrintToString(c.Bytes);
    EXPECT_EQ(lenient.Length, c.Lenient) << testing::PrintToString(c.Bytes);
    if (c.Strict) {
      EXPECT_EQ(strict.CodePoint, c.CodePoint) << testing::PrintToString(c.Bytes);
    }
    EXPECT_EQ(IsValidUtf8(c.Bytes), c.Strict == c.Bytes.size()) << testing::PrintToString(c.Bytes);
  }
}

TEST(Utf8, Win1252BothWays) {
  const std::string win = "caf\xE9 \x80 \x93quote\x94 \x81";
  const std::string utf8 = Win1252ToUtf8(win);
  EXPECT_EQ(utf8, "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquote\xE2\x80\x9D \xC2\x81");
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToWin1252(utf8), win);
  // No Windows-1252 form: '?'; malformed bytes pass through as they are.
  EXPECT_EQ(Utf8ToWin1252("\xE4\xB8\xAD|\xC3|\xFF"), "?|\xC3|\xFF");
}

}  // namespace
}  // namespace qv
