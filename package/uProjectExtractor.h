#pragma once
// The resource container appended to a saver: a marker, an entry count and a
// run of length-prefixed entries. The entries carry no names; the caller
// says where each one goes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The marker as the player holds it. In the file each byte is stored one
// higher, so the player's own copy of the text never matches.
inline constexpr char ResourceMarker[] = "{QVRESROURCE}";
inline constexpr int kResourceMarkerLength = 13;
// One step of the scan for the stored marker: from position k (1-based) of
// the next marker byte to match, the position after stored byte b: k + 1 on
// a match (above kResourceMarkerLength once the whole marker has matched),
// else 1. The byte that broke a match is not tried again as a first byte.
inline int NextMarkerPosition(int k, uint8_t b) {
  return static_cast<char>(b - 1) == ResourceMarker[k - 1] ? k + 1 : 1;
}

// The readers take a whole program file, as a path or as its bytes; a file
// is read whole, up to this size (a player with its scene is far smaller).
inline constexpr size_t kMaxProgramFileBytes = size_t{1} << 30;

// Scans for the shifted marker. On success gives the position just after
// the marker and the entry count stored there (0 when fewer than four bytes
// follow the marker). When it gives false neither result is set.
// The whole program file, read as the readers taking a path read it; empty
// when it cannot be read or is larger than kMaxProgramFileBytes.
std::vector<uint8_t> ReadProgramFile(const std::string& fileName);

bool LocateResources(std::span<const uint8_t> file, int64_t& dataOffset, int32_t& count);
bool LocateResources(const std::string& fileName, int64_t& dataOffset, int32_t& count);

// One entry as the container holds it.
struct StoredEntry {
  int32_t StoredSize = 0;            // as stored: it may be negative or pass the end
  std::span<const uint8_t> Bytes;    // the bytes that exist of it
};

// The entries after the marker whose size field is there, at most `count`.
std::vector<StoredEntry> ContainerEntries(std::span<const uint8_t> file, int64_t dataOffset,
                                             int32_t count);

// Writes entry i (from 1) to names[i-1] for i up to the smaller of the entry
// count and names.size(). A container cut short gives the entry being copied
// the bytes that exist and every later target an empty file. A target that
// cannot be written consumes exactly its entry's bytes, so later entries are
// still extracted. Never throws.
void ExtractResources(std::span<const uint8_t> file, const std::vector<std::string>& names);
void ExtractResources(const std::string& fileName, const std::vector<std::string>& names);

// True when `name` (an entry name from a header, Windows-1252) is a plain
// file name that stays inside the folder it is extracted to on Linux and on
// Windows alike: not empty, not "." or "..", no '/' '\\' ':' (drive letters,
// "\\?\" paths, "name:stream") '<' '>' '"' '|' '?' '*' or control
// character, no trailing point or space, and not a device name such as CON,
// NUL, AUX, PRN, COM1..COM9 or LPT1..LPT9 (also with a superscript digit,
// with or without an extension).
bool IsSafeEntryName(std::string_view name);

// folder + "/" + the name in UTF-8, or nothing when the name is refused.
std::optional<std::string> SafeEntryPath(const std::string& folder, std::string_view name);

struct RefusedEntry {
  int Entry = 0;     // 1-based entry number
  std::string Name;  // the name as given
};

struct ExtractResult {
  bool Found = false;                // a container was there
  std::vector<std::string> Written;  // paths written, in entry order
  std::vector<RefusedEntry> Refused;
};

// The safe form for names that come from outside (a header): entry i goes
// to folder/names[i-1] when that name is safe; a refused name's entry is
// skipped (its bytes consumed) and reported. A link in a target's place is
// not followed. A name given twice is written twice; the later entry wins.
ExtractResult ExtractResourcesInto(std::span<const uint8_t> file, const std::string& folder,
                                   const std::vector<std::string>& names);
ExtractResult ExtractResourcesInto(const std::string& fileName, const std::string& folder,
                                   const std::vector<std::string>& names);

}  // namespace qv
