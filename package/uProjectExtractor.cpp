#include "package/uProjectExtractor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "platform/LittleEndian.h"
#include "platform/TextCodec.h"
#include "platform/AsciiCase.h"
#include "platform/SafeCreate.h"

namespace qv {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr OpenForReading(const std::string& fileName) {
  return FilePtr(std::fopen(fileName.c_str(), "rb"));
}

// Reads a 32-bit integer; false when fewer than four bytes are left.
bool ReadInt32(FILE* f, int32_t& value) {
  uint8_t b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  value = GetLEInt32(b);
  return true;
}

// Positions `f` on the entry count; gives the count (0 when it is cut off).
bool OpenContainer(const std::string& fileName, FilePtr& f, int32_t& count) {
  int64_t offset = 0;
  if (!LocateResources(fileName, offset, count)) return false;
  f = OpenForReading(fileName);
  if (!f || fseeko(f.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  if (!ReadInt32(f.get(), count)) count = 0;
  return true;
}

// Creates or empties a target. With `noFollow` a link in the target's place
// is not followed (the open fails).
FilePtr CreateTarget(const std::string& path, bool noFollow) {
  if (!noFollow) return FilePtr(std::fopen(path.c_str(), "wb"));
  return FilePtr(CreateWithoutFollowing(path));
}

// Copies entries 1..n to targets[i-1]; an empty target consumes its entry
// without writing it. Paths written whole go to `written` when given.
void CopyEntries(FILE* in, int32_t count, const std::vector<std::optional<std::string>>& targets,
                 std::vector<std::string>* written, bool noFollow) {
  const size_t n = count <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(count), targets.size());
  std::array<uint8_t, kResourceBlockSize> buf;
  bool ended = false;
  for (size_t i = 0; i < n; ++i) {
    int32_t size = 0;
    if (!ended && !ReadInt32(in, size)) {
      ended = true;
      size = 0;
    }
    FilePtr out;
    if (targets[i]) out = CreateTarget(*targets[i], noFollow);
    bool ok = static_cast<bool>(out);
    // The bytes still missing of this entry; a short container ends early.
    int64_t missing = ended ? 0 : std::max<int32_t>(size, 0);
    while (missing > 0) {
      const size_t chunk = static_cast<size_t>(std::min<int64_t>(missing, kResourceBlockSize));
      const size_t got = std::fread(buf.data(), 1, chunk, in);
      if (got == 0) {
        ended = true;
        break;
      }
      if (ok && std::fwrite(buf.data(), 1, got, out.get()) != got) ok = false;
      missing -= static_cast<int64_t>(got);
    }
    if (out && std::fclose(out.release()) != 0) ok = false;
    if (ok && written) written->push_back(*targets[i]);
  }
}

bool IsDeviceName(std::string_view name) {
  // The part before the first point decides, as for the system's devices.
  std::string stem;
  for (char c : name.substr(0, name.find('.'))) stem.push_back(AsciiUpper(c));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static constexpr std::string_view kFixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view d : kFixed)
    if (stem == d) return true;
  // COM1..COM9 and LPT1..LPT9, also with a superscript digit (Windows-1252).
  const auto digit = static_cast<unsigned char>(stem.size() == 4 ? stem[3] : 0);
  if ((stem.starts_with("COM") || stem.starts_with("LPT")) &&
      ((digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3))
    return true;
  return false;
}

}  // namespace

bool LocateResources(const std::string& fileName, int64_t& dataOffset, int32_t& count) {
  FilePtr f = OpenForReading(fileName);
  if (!f) return false;
  std::array<uint8_t, kResourceBlockSize> block;
  int64_t examined = 0;
  int k = 1;  // position in the marker of the next byte to match, 1-based
  bool found = false;
  while (!found) {
    const size_t got = std::fread(block.data(), 1, block.size(), f.get());
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      ++examined;
      k = NextMarkerPosition(k, block[i]);
      if (k > kResourceMarkerLength) {
        found = true;
        break;
      }
    }
  }
  if (!found) return false;
  int32_t n = 0;
  if (fseeko(f.get(), static_cast<off_t>(examined), SEEK_SET) != 0 || !ReadInt32(f.get(), n))
    n = 0;
  dataOffset = examined;
  count = n;
  return true;
}

void ExtractResources(const std::string& fileName, const std::vector<std::string>& names) {
  FilePtr in;
  int32_t count = 0;
  if (!OpenContainer(fileName, in, count)) return;
  std::vector<std::optional<std::string>> targets(names.begin(), names.end());
  CopyEntries(in.get(), count, targets, nullptr, false);
}

bool IsSafeEntryName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // ':' also stands for drive letters and alternate data streams; the
  // others are wildcards and redirections that Windows refuses in names.
  static constexpr std::string_view kRefused = "/\\:<>\"|?*";
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || kRefused.find(c) != std::string_view::npos) return false;
  }
  // Windows drops a trailing point or space: ".. " would name the parent.
  if (name.back() == '.' || name.back() == ' ') return false;
  return !IsDeviceName(name);
}

std::optional<std::string> SafeEntryPath(const std::string& folder, std::string_view name) {
  if (!IsSafeEntryName(name)) return std::nullopt;
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path + Win1252ToUtf8(name);
}

ExtractResult ExtractResourcesInto(const std::string& fileName, const std::string& folder,
                                   const std::vector<std::string>& names) {
  ExtractResult result;
  FilePtr in;
  int32_t count = 0;
  if (!OpenContainer(fileName, in, count)) return result;
  result.Found = true;
  std::vector<std::optional<std::string>> targets;
  targets.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    targets.push_back(SafeEntryPath(folder, names[i]));
    if (!targets.back() && static_cast<int64_t>(i) < count)
      result.Refused.push_back(RefusedEntry{static_cast<int>(i + 1), names[i]});
  }
  CopyEntries(in.get(), count, targets, &result.Written, true);
  return result;
}

}  // namespace qv
