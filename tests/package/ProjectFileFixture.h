#pragma once
// A project file built field by field, with each field's offset recorded so
// that tests can cut or patch the file at a named place.
#include <map>
#include <string>

#include "PackageTestFiles.h"
#include "package/uCommonConst.h"
#include "platform/JpegEncoder.h"

namespace qvtest {

// A w x h JPEG of one colour.
inline Bytes TinyJpeg(int w, int h, uint32_t color) {
  return qv::JpegEncoder::Encode(qv::Surface32(w, h, color), 90);
}

struct ProjectFixture {
  std::string title = "Lake";
  std::string description = "A lake";
  Bytes picture = TinyJpeg(3, 2, 0xFF112233);
  std::array<qv::TWaveParam, 8> waves{};
  qv::TDynIntArray mask{4, 2, 86};  // 4 x 2, one run of 8 pixels of colour 6
  Bytes background = TinyJpeg(4, 2, 0xFF808080);
  std::string legacySound = "<NO SOUND>";
  qv::TWeatherParam weather{};
  bool tail = true;  // fields 11..14
  std::array<qv::TSoundParam, 8> sounds{};
  std::string objectText;
  std::string extraInfo;
  int32_t extraWaveCount = 4;  // K
  int extraWaveRecords = 4;    // records actually written after K

  Bytes bytes;
  std::map<std::string, size_t> at;  // field name -> offset of its first byte

  const Bytes& Build() {
    bytes.clear();
    at.clear();
    Field("magic");
    Append(bytes, std::string("QV060697"));
    Text("title", title);
    Text("description", description);
    Blob("picture", picture);
    Field("reserved");
    AppendI32(bytes, 0);
    Field("waves1to4");
    for (int i = 0; i < 4; ++i) Wave(waves[i]);
    Field("maskCount");
    AppendI32(bytes, static_cast<int32_t>(mask.size()));
    for (int32_t v : mask) AppendI32(bytes, v);
    Blob("background", background);
    Text("legacySound", legacySound);
    Field("weather");
    std::array<uint8_t, 24> w{};
    weather.ToBytes(w);
    Append(bytes, Bytes(w.begin(), w.end()));
    Field("tail");
    if (!tail) return bytes;
    for (int i = 0; i < 8; ++i) {
      Field("sound" + std::to_string(i));
      std::array<uint8_t, 268> s{};
      sounds[i].ToBytes(s);
      Append(bytes, Bytes(s.begin(), s.end()));
    }
    Text("objectText", objectText);
    Text("extraInfo", extraInfo);
    Field("k");
    AppendI32(bytes, extraWaveCount);
    for (int i = 0; i < extraWaveRecords; ++i) Wave(waves[std::min(4 + i, 7)]);
    Field("end");
    return bytes;
  }

  // Overwrites the 32-bit integer at a field's offset.
  void PatchI32(const std::string& field, int32_t v) {
    Bytes b;
    AppendI32(b, v);
    std::copy(b.begin(), b.end(), bytes.begin() + static_cast<long>(at.at(field)));
  }

 private:
  void Field(const std::string& name) { at[name] = bytes.size(); }
  void Text(const std::string& name, const std::string& s) {
    Field(name);
    AppendI32(bytes, static_cast<int32_t>(s.size()));
    Append(bytes, s);
  }
  void Blob(const std::string& name, const Bytes& b) {
    Field(name);
    AppendI32(bytes, static_cast<int32_t>(b.size()));
    Append(bytes, b);
  }
  void Wave(const qv::TWaveParam& w) {
    std::array<uint8_t, 32> b{};
    w.ToBytes(b);
    Append(bytes, Bytes(b.begin(), b.end()));
  }
};

}  // namespace qvtest
