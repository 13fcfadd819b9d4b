/*
 * Reads a saver's header entries (count, entry names, music and volumes) from section "Header" of
 * an ini store, and builds the fixed entry names a saver stores its files under.
 */
#include "package/uHeader.h"

#include <algorithm>

#include "platform/PathParts.h"

namespace qv {

std::string THeader::Res(int32_t i) const {
  return ini_.ReadString("Header", "Res" + std::to_string(i), "");
}

std::vector<std::string> THeader::ResNames(size_t limit) const {
  const int32_t count = ResCount();
  // A zero or negative count gives no names, and `limit` caps a larger claimed count.
  const size_t n = count <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(count), limit);
  std::vector<std::string> names;
  names.reserve(n);
  for (size_t i = 0; i < n; ++i) names.push_back(Res(static_cast<int32_t>(i)));
  return names;
}

std::string SoundEntryName(int slot, std::string_view storedName) {
  // For slot 3 the name is "sound3" followed by the stored name's extension.
  return "sound" + std::to_string(slot) + StoredFileExt(storedName);
}

std::string ObjectEntryName(int index, std::string_view storedName) {
  return "obj" + std::to_string(index) + StoredFileExt(storedName);
}

std::string MusicEntryName(std::string_view musicFile) {
  return "music" + StoredFileExt(musicFile);
}

}  // namespace qv
