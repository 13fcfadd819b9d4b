#include "package/ContainerWriter.h"

#include <sys/stat.h>

#include <stdexcept>

#include "package/ProjectWriter.h"
#include "package/uHeader.h"
#include "package/uProjectExtractor.h"
#include "platform/IniStore.h"
#include "platform/LittleEndian.h"
#include "platform/FileBytes.h"

namespace qv {

std::vector<uint8_t> ContainerWriter::StoredMarker() {
  std::vector<uint8_t> m;
  for (int i = 0; i < kResourceMarkerLength; ++i)
    m.push_back(static_cast<uint8_t>(static_cast<uint8_t>(ResourceMarker[i]) + 1));
  return m;
}

static void PutInt32(std::vector<uint8_t>& out, int64_t value) {
  if (value < 0 || value > 0x7FFFFFFF) throw std::length_error("container entry over 2 GiB");
  AppendLE32(out, static_cast<uint32_t>(value));
}

// The marker position the scan has reached after the last of `bytes`: above
// 1 when the bytes end inside a partial match. `bytes` hold no whole marker.
static int MarkerPositionAfter(const std::vector<uint8_t>& bytes) {
  int k = 1;
  for (uint8_t b : bytes) {
    k = NextMarkerPosition(k, b);
    if (k > kResourceMarkerLength) k = 1;
  }
  return k;
}

std::vector<uint8_t> ContainerWriter::Build(const std::vector<std::vector<uint8_t>>& entries) {
  std::vector<uint8_t> out = StoredMarker();
  PutInt32(out, static_cast<int64_t>(entries.size()));
  for (const auto& e : entries) {
    PutInt32(out, static_cast<int64_t>(e.size()));
    out.insert(out.end(), e.begin(), e.end());
  }
  return out;
}

std::string ContainerWriter::HeaderText(const std::vector<ContainerEntry>& entries,
                                        const HeaderValues& values) {
  IniStore ini;
  ini.WriteInteger("Header", "ResCount", static_cast<int32_t>(entries.size() + 1));
  ini.WriteString("Header", "Res0", kHeaderFileName);
  for (size_t i = 0; i < entries.size(); ++i)
    ini.WriteString("Header", "Res" + std::to_string(i + 1), entries[i].Name);
  ini.WriteBool("Header", "Music", values.Music);
  ini.WriteString("Header", "MusicFile", values.MusicFile);
  ini.WriteInteger("Header", "MusicVolume", values.MusicVolume);
  ini.WriteInteger("Header", "SoundVolume", values.SoundVolume);
  return ini.ToText("\r\n");
}

void ContainerWriter::WriteSaver(const std::string& playerPath,
                                 const std::vector<ContainerEntry>& entries,
                                 const HeaderValues& values, const std::string& outPath) {
  std::vector<uint8_t> bytes = ReadFileBytes(playerPath, size_t(1) << 31);
  int64_t offset = 0;
  int32_t count = 0;
  if (LocateResources(bytes, offset, count))
    throw std::runtime_error(playerPath + " already holds a container marker");
  if (bytes.empty()) throw std::runtime_error(playerPath + " is empty");
  // A player ending inside a partial match would hide the container: the
  // byte that breaks a partial match is not tried again as a first byte. A
  // zero byte (0x00 minus one is no marker character) ends it first.
  if (MarkerPositionAfter(bytes) > 1) bytes.push_back(0);
  const std::string header = HeaderText(entries, values);
  std::vector<std::vector<uint8_t>> all;
  all.emplace_back(header.begin(), header.end());
  for (const ContainerEntry& e : entries) all.push_back(e.Bytes);
  const std::vector<uint8_t> container = Build(all);
  bytes.insert(bytes.end(), container.begin(), container.end());
  WriteFileBytes(outPath, bytes);
  ::chmod(outPath.c_str(), 0755);
}

}  // namespace qv
