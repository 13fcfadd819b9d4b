#include "platform/FileBytes.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/TempDir.h"

namespace qv {
namespace {

// The cap counts exactly: a file of the cap's size is read, one byte more is
// refused, across the reader's internal block size too.
TEST(FileBytes, CapIsExact) {
  test::TempDir dir;
  const std::vector<uint8_t> bytes(70000, 0x5A);
  WriteFileBytes(dir / "f", bytes);
  EXPECT_EQ(ReadFileBytes(dir / "f", bytes.size()), bytes);
  EXPECT_THROW(ReadFileBytes(dir / "f", bytes.size() - 1), std::runtime_error);
  EXPECT_THROW(ReadFileBytes(dir / "f", 0), std::runtime_error);
  WriteFileBytes(dir / "empty", {});
  EXPECT_TRUE(ReadFileBytes(dir / "empty", 0).empty());
}

TEST(FileBytes, MissingFolderAndUnwritableFail) {
  test::TempDir dir;
  EXPECT_THROW(ReadFileBytes(dir / "none", 100), std::runtime_error);
  EXPECT_THROW(ReadFileBytes(dir.Path(), 100), std::runtime_error);
  EXPECT_THROW(WriteFileBytes(dir / "no/such/folder", {1}), std::runtime_error);
}

}  // namespace
}  // namespace qv
