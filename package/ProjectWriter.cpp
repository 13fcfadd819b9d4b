#include "package/ProjectWriter.h"

#include <cstdio>
#include <memory>
#include <span>
#include <stdexcept>

#include "package/uFileIO.h"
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

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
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
  if (p.Mask.size() > 0x7FFFFFFF / 4) throw std::length_error("mask array too long");
  s.Integer(static_cast<int32_t>(p.Mask.size()));
  for (int32_t v : p.Mask) s.Integer(v);
  s.Blob(p.BackgroundJpeg);
  s.Blob(p.LegacySound);
  s.Record(p.Weather);
  if (tailOffset) *tailOffset = s.out.size();
  for (const TSoundParam& slot : p.Sounds) s.Record(slot);
  s.Blob(p.ObjectText);
  s.Blob(p.ExtraInfo);
  s.Integer(4);
  for (int i = 4; i < 8; ++i) s.Record(p.WaveParams[i]);
  return std::move(s.out);
}

void ProjectWriter::Save(const ProjectDescription& project, const std::string& path) {
  WriteFileBytes(path, Write(project));
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) throw std::runtime_error("cannot create " + path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
      std::fclose(f.release()) != 0)
    throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path, size_t maxBytes) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) throw std::runtime_error("cannot open " + path);
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    if (bytes.size() + got > maxBytes) throw std::runtime_error(path + " is too large");
    bytes.insert(bytes.end(), buf, buf + got);
  }
  if (std::ferror(f.get())) throw std::runtime_error("cannot read " + path);
  return bytes;
}

}  // namespace qv
