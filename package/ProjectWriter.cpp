/*
 * Serializes a ProjectDescription into the project file layout by appending fields in a fixed
 * order to an in-memory buffer, which Save then writes to disk. ByteSink does all the appending:
 * little-endian 32-bit integers, raw bytes, length-prefixed blobs, and fixed-size records through
 * each record's ToBytes.
 */
#include "package/ProjectWriter.h"

#include <span>
#include <stdexcept>

#include "package/uFileIO.h"
#include "platform/FileBytes.h"
#include "platform/LittleEndian.h"

namespace qv {

namespace {

class ByteSink {
 public:
  void Integer(int32_t v) { AppendLE32(out, static_cast<uint32_t>(v)); }
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  template <typename T>
  void Blob(const T& data) {  // length-prefixed text or picture
    // The length prefix is a signed 32-bit integer, so a longer field throws instead of wrapping.
    if (data.size() > 0x7FFFFFFF) throw std::length_error("field longer than 2 GiB");
    Integer(static_cast<int32_t>(data.size()));
    Bytes(data.data(), data.size());
  }
  template <typename R>
  void Record(const R& r) {
    std::array<uint8_t, R::kSize> b{};
    r.ToBytes(std::span<uint8_t, R::kSize>(b));
    Bytes(b.data(), b.size());
  }
  std::vector<uint8_t> out;
};

}  // namespace

std::vector<uint8_t> ProjectWriter::Write(const ProjectDescription& p, size_t* tailOffset) {
  ByteSink s;
  s.Bytes(kProjectMagic, 8);
  s.Blob(p.Title);
  s.Blob(p.Description);
  s.Blob(p.PictureJpeg);
  s.Integer(p.Reserved);
  for (int i = 0; i < 4; ++i) s.Record(p.WaveParams[i]);
  // The count is stored as an int32 and each value takes four bytes.
  if (p.Mask.size() > 0x7FFFFFFF / 4) throw std::length_error("mask array too long");
  s.Integer(static_cast<int32_t>(p.Mask.size()));
  for (int32_t v : p.Mask) s.Integer(v);
  s.Blob(p.BackgroundJpeg);
  s.Blob(p.LegacySound);
  s.Record(p.Weather);
  // The optional tail starts here with the eight sound slots.
  if (tailOffset) *tailOffset = s.out.size();
  for (const TSoundParam& slot : p.Sounds) s.Record(slot);
  s.Blob(p.ObjectText);
  s.Blob(p.ExtraInfo);
  // The number of wave records that follow: the last four layers.
  s.Integer(4);
  for (int i = 4; i < 8; ++i) s.Record(p.WaveParams[i]);
  return std::move(s.out);
}

void ProjectWriter::Save(const ProjectDescription& project, const std::string& path) {
  WriteFileBytes(path, Write(project));
}

}  // namespace qv
