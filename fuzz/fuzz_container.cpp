// Scans arbitrary bytes, in memory, for a container and extracts it. Target names are
// fixed here, never taken from the input; names derived from the input only
// go through the safety check, which must keep them inside the folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "FuzzTempDir.h"
#include "package/uProjectExtractor.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const std::string& dir = qvfuzz::ScratchFolder();

  int64_t offset = 0;
  int32_t count = 0;
  if (qv::LocateResources(input, offset, count)) {
    // The marker ends right before the data offset, each byte one higher.
    if (offset < 13 || static_cast<size_t>(offset) > size) __builtin_trap();
    for (int i = 0; i < 13; ++i)
      if (static_cast<uint8_t>(data[offset - 13 + i] - 1) !=
          static_cast<uint8_t>(qv::ResourceMarker[i]))
        __builtin_trap();
    // Every entry's bytes lie inside the input.
    for (const qv::StoredEntry& e : qv::ContainerEntries(input, offset, count))
      if (e.Bytes.data() < data || e.Bytes.data() + e.Bytes.size() > data + size) __builtin_trap();
  }

  qv::ExtractResources(input, {dir + "/e1", dir + "/e2", dir + "/e1"});
  uintmax_t written = 0;
  for (const char* name : {"/e1", "/e2"}) {
    std::error_code ec;
    if (fs::exists(dir + name, ec)) written += fs::file_size(dir + name, ec);
    fs::remove(dir + name, ec);
  }
  if (written > size) __builtin_trap();

  const std::string into = dir + "/into";
  fs::create_directory(into);
  const qv::ExtractResult r =
      qv::ExtractResourcesInto(input, into, {"QVHeader.dat", "../up", "CON", "x.wav", ""});
  if (r.Written.size() > 2) __builtin_trap();
  std::error_code ec;
  fs::remove_all(into, ec);
  if (fs::exists(dir + "/up")) __builtin_trap();

  // Any short slice of the input as an entry name: a safe one stays a child
  // of the folder.
  const std::string_view name(reinterpret_cast<const char*>(data), size < 16 ? size : 16);
  if (auto path = qv::SafeEntryPath("/fold", name)) {
    const fs::path p(*path);
    if (p.parent_path() != "/fold" || p.filename() == ".." || p.filename() == ".") __builtin_trap();
  }
  return 0;
}
