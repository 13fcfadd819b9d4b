#pragma once
// Builds the resource container and appends it to a copy of a player: the
// authoring side of the container scan. Used by qvtool pack and by tests.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct ContainerEntry {
  std::string Name;  // the file name the header gives it (Windows-1252)
  std::vector<uint8_t> Bytes;
};

struct HeaderValues {
  bool Music = false;
  std::string MusicFile;  // Windows-1252
  int32_t MusicVolume = 100;
  int32_t SoundVolume = 100;
};

class ContainerWriter {
 public:
  // The 13 marker bytes as stored (each one higher than the text).
  static std::vector<uint8_t> StoredMarker();
  // Marker, count and the length-prefixed entries.
  static std::vector<uint8_t> Build(const std::vector<std::vector<uint8_t>>& entries);
  // The header text for `entries` (the header itself comes first as
  // "QVHeader.dat", so ResCount is entries.size() + 1), with CR LF lines.
  static std::string HeaderText(const std::vector<ContainerEntry>& entries,
                                const HeaderValues& values);
  // Copies the player to `outPath` and appends a container holding the
  // header and then `entries` in order (after one zero byte when the player
  // ends inside a partial marker match). Throws std::runtime_error, among
  // others when the player already holds the stored marker (its first
  // match would hide the new container).
  static void WriteSaver(const std::string& playerPath, const std::vector<ContainerEntry>& entries,
                         const HeaderValues& values, const std::string& outPath);
};

}  // namespace qv
