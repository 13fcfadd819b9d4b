#pragma once
// The header entry of a saver's container ("QVHeader.dat"): how many entries
// the container holds, the file name of each, and the music and volumes.
// Read key by key, leniently, from section "Header".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniStore.h"

namespace qv {

inline constexpr char kHeaderFileName[] = "QVHeader.dat";

class THeader {
 public:
  // A missing or unreadable file reads as all defaults.
  bool LoadFromFile(const std::string& path) { return ini_.LoadFile(path); }
  void LoadFromText(std::string_view text) { ini_.SetText(text); }

  int32_t ResCount() const { return ini_.ReadInteger("Header", "ResCount", 0); }
  // Name of entry i + 1 (key "Res" + i); empty when missing.
  std::string Res(int32_t i) const;
  // Res0 .. Res(n-1) for n the smaller of ResCount and `limit`: a header may
  // claim any count, the caller bounds it by what the container holds.
  std::vector<std::string> ResNames(size_t limit) const;
  bool Music() const { return ini_.ReadBool("Header", "Music", false); }
  std::string MusicFile() const { return ini_.ReadString("Header", "MusicFile", ""); }
  int32_t MusicVolume() const { return ini_.ReadInteger("Header", "MusicVolume", 100); }
  int32_t SoundVolume() const { return ini_.ReadInteger("Header", "SoundVolume", 100); }

 private:
  IniStore ini_;
};

// The fixed entry names under which a saver carries its files.
std::string SoundEntryName(int slot, std::string_view storedName);   // "sound" + i + ext
std::string ObjectEntryName(int index, std::string_view storedName); // "obj" + i + ext
std::string MusicEntryName(std::string_view musicFile);              // "music" + ext

}  // namespace qv
