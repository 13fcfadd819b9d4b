#include "platform/AsciiCase.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Only A-Z and a-z change; single-byte letters beyond ASCII (stored names
// are Windows-1252) and the characters next to the letters stay as they are.
TEST(AsciiCase, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("abz@[`{AZ\xE9\xFF.exe"), "ABZ@[`{AZ\xE9\xFF.EXE");
  EXPECT_EQ(LowerCase("ABZ@[`{az\xC9\xDF.EXE"), "abz@[`{az\xC9\xDF.exe");
  EXPECT_TRUE(EqualsNoCase("Obj12", "oBJ12"));
  EXPECT_FALSE(EqualsNoCase("\xE9", "\xC9"));
  EXPECT_FALSE(EqualsNoCase("@", "`"));
  EXPECT_FALSE(EqualsNoCase("ab", "abc"));
}

}  // namespace
}  // namespace qv
