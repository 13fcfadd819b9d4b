#include "package/uProjectExtractor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/ByteReader.h"
#include "platform/FileBytes.h"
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

// Creates or empties a target. With `noFollow` a link in the target's place
// is not followed (the open fails).
FilePtr CreateTarget(const std::string& path, bool noFollow) {
  if (!noFollow) return FilePtr(std::fopen(path.c_str(), "wb"));
  return FilePtr(CreateWithoutFollowing(path));
}

// Copies entries 1..n of the container at `dataOffset` to targets[i-1]; an
// empty target consumes its entry without writing it. Paths written whole go
// to `written` when given.
void CopyEntries(std::span<const uint8_t> file, int64_t dataOffset, int32_t count,
                 const std::vector<std::optional<std::string>>& targets,
                 std::vector<std::string>* written, bool noFollow) {
  const size_t n = count <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(count), targets.size());
  const std::vector<StoredEntry> entries =
      ContainerEntries(file, dataOffset, static_cast<int32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    // A short container ends early: the later targets are made empty.
    const std::span<const uint8_t> bytes =
        i < entries.size() ? entries[i].Bytes : std::span<const uint8_t>();
    FilePtr out;
    if (targets[i]) out = CreateTarget(*targets[i], noFollow);
    bool ok = static_cast<bool>(out);
    if (ok && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
      ok = false;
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

std::vector<uint8_t> ReadProgramFile(const std::string& fileName) {
  try {
    return ReadFileBytes(fileName, kMaxProgramFileBytes);
  } catch (const std::exception&) {
    return {};
  }
}

bool LocateResources(std::span<const uint8_t> file, int64_t& dataOffset, int32_t& count) {
  const uint8_t* p = file.data();
  const uint8_t* const end = p + file.size();
  const auto first = static_cast<uint8_t>(ResourceMarker[0] + 1);
  int k = 1;  // position in the marker of the next byte to match, 1-based
  while (p < end) {
    // Between matches only the marker's first byte can start one.
    if (k == 1) {
      p = static_cast<const uint8_t*>(std::memchr(p, first, static_cast<size_t>(end - p)));
      if (!p) return false;
    }
    k = NextMarkerPosition(k, *p++);
    if (k > kResourceMarkerLength) {
      dataOffset = p - file.data();
      count = end - p >= 4 ? GetLEInt32(p) : 0;
      return true;
    }
  }
  return false;
}

bool LocateResources(const std::string& fileName, int64_t& dataOffset, int32_t& count) {
  return LocateResources(ReadProgramFile(fileName), dataOffset, count);
}

std::vector<StoredEntry> ContainerEntries(std::span<const uint8_t> file, int64_t dataOffset,
                                             int32_t count) {
  std::vector<StoredEntry> entries;
  if (dataOffset < 0 || static_cast<uint64_t>(dataOffset) > file.size()) return entries;
  ByteReader in(file.subspan(static_cast<size_t>(dataOffset)));
  if (in.Remaining() < 4) return entries;
  in.Skip(4);  // the count
  for (int32_t i = 0; i < count && in.Remaining() >= 4; ++i) {
    const int32_t size = in.I32();
    const size_t n = size > 0 ? std::min<size_t>(static_cast<size_t>(size), in.Remaining()) : 0;
    entries.push_back(StoredEntry{size, in.Bytes(n)});
  }
  return entries;
}

void ExtractResources(std::span<const uint8_t> file, const std::vector<std::string>& names) {
  int64_t offset = 0;
  int32_t count = 0;
  if (!LocateResources(file, offset, count)) return;
  const std::vector<std::optional<std::string>> targets(names.begin(), names.end());
  CopyEntries(file, offset, count, targets, nullptr, false);
}

void ExtractResources(const std::string& fileName, const std::vector<std::string>& names) {
  ExtractResources(ReadProgramFile(fileName), names);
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

ExtractResult ExtractResourcesInto(std::span<const uint8_t> file, const std::string& folder,
                                   const std::vector<std::string>& names) {
  ExtractResult result;
  int64_t offset = 0;
  int32_t count = 0;
  if (!LocateResources(file, offset, count)) return result;
  result.Found = true;
  std::vector<std::optional<std::string>> targets;
  targets.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    targets.push_back(SafeEntryPath(folder, names[i]));
    if (!targets.back() && static_cast<int64_t>(i) < count)
      result.Refused.push_back(RefusedEntry{static_cast<int>(i + 1), names[i]});
  }
  CopyEntries(file, offset, count, targets, &result.Written, true);
  return result;
}

ExtractResult ExtractResourcesInto(const std::string& fileName, const std::string& folder,
                                   const std::vector<std::string>& names) {
  return ExtractResourcesInto(ReadProgramFile(fileName), folder, names);
}

}  // namespace qv
