/*
 * Checks the fuzz entry FuzzDecoders with fake decoders: it returns 0 when every decoder answers
 * or refuses with PictureError, but ends the process, naming the exception type and message, when
 * a decoder throws anything else.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "fuzz/DecoderTarget.h"

namespace qv {
namespace {

// Stand-ins for a decoder: each answers every input in one way.
struct Answers {
  static Picture Decode(std::span<const uint8_t>) { return {}; }
};
struct RefusesCleanly {
  static Picture Decode(std::span<const uint8_t>) { throw PictureError("PNG: damaged"); }
};
struct ThrowsLengthError {
  static Picture Decode(std::span<const uint8_t>) { throw std::length_error("vector::reserve"); }
};

TEST(DecoderFuzzTarget, OnlyTheDecodersOwnErrorPasses) {
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_EQ(qvfuzz::FuzzDecoders<Answers>(bytes, sizeof bytes), 0);
  EXPECT_EQ((qvfuzz::FuzzDecoders<RefusesCleanly, Answers>(bytes, sizeof bytes)), 0);
  // ThrowsLengthError runs only after RefusesCleanly has thrown, so a PictureError does not stop
  // the later decoders.
  EXPECT_DEATH((qvfuzz::FuzzDecoders<RefusesCleanly, ThrowsLengthError>(bytes, sizeof bytes)),
               "decoder threw .*length_error.*: vector::reserve");
}

}  // namespace
}  // namespace qv
