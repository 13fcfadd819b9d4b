/*
 * Reads and writes an object's base keys by running the single ForEachKey list with either a
 * KeyReader or a KeyWriter, and converts the OffScreenOpt letters to and from the side bits.
 */
#include "objects/TObjectDescription.h"

#include "objects/KeyWriter.h"

namespace qv {

void TObjectDescription::ReadKeys(const IniStore& store, std::string_view section) {
  KeyReader reader(store, section);
  ForEachKey(*this, reader);
  Scaled = true;
}

void TObjectDescription::WriteKeys(IniStore& store, std::string_view section) const {
  KeyWriter writer(store, section);
  ForEachKey(*this, writer);
}

// Letters other than T, B, L and R are skipped, and order and repeats do not matter: "BTT" gives
// 3, which is written back as "TB".
uint8_t TObjectDescription::ParseOffScreenOpt(std::string_view text) {
  uint8_t sides = 0;
  for (char c : text) {
    if (c == 'T') sides |= kSideTop;
    if (c == 'B') sides |= kSideBottom;
    if (c == 'L') sides |= kSideLeft;
    if (c == 'R') sides |= kSideRight;
  }
  return sides;
}

std::string TObjectDescription::OffScreenOptText(uint8_t sides) {
  std::string s;
  if (sides & kSideTop) s += 'T';
  if (sides & kSideBottom) s += 'B';
  if (sides & kSideLeft) s += 'L';
  if (sides & kSideRight) s += 'R';
  return s;
}

}  // namespace qv
