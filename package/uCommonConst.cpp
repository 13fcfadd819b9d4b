#include "package/uCommonConst.h"

#include <algorithm>
#include <cstring>

namespace qv {

static int32_t GetI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

static void PutI32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

TWaveParam TWaveParam::Zero() {
  const uint8_t zero[kSize] = {};
  return FromBytes(std::span<const uint8_t, kSize>(zero));
}

TWaveParam TWaveParam::FromBytes(std::span<const uint8_t, kSize> b) {
  TWaveParam w;
  w.Amplitude = GetI32(&b[0]);
  w.Frequency = GetI32(&b[4]);
  w.Speed = GetI32(&b[8]);
  w.WaveMode = GetI32(&b[12]);
  w.HorzWave = b[16];
  w.VertWave = b[17];
  w.Perspective = b[18];
  w.Padding = b[19];
  w.Period = GetI32(&b[20]);
  w.Jitter = GetI32(&b[24]);
  w.Reserved1 = b[28];
  w.Reflection = b[29];
  w.Reserved2[0] = b[30];
  w.Reserved2[1] = b[31];
  return w;
}

void TWaveParam::ToBytes(std::span<uint8_t, kSize> b) const {
  PutI32(&b[0], Amplitude);
  PutI32(&b[4], Frequency);
  PutI32(&b[8], Speed);
  PutI32(&b[12], WaveMode);
  b[16] = HorzWave;
  b[17] = VertWave;
  b[18] = Perspective;
  b[19] = Padding;
  PutI32(&b[20], Period);
  PutI32(&b[24], Jitter);
  b[28] = Reserved1;
  b[29] = Reflection;
  b[30] = Reserved2[0];
  b[31] = Reserved2[1];
}

TWeatherParam TWeatherParam::FromBytes(std::span<const uint8_t, kSize> b) {
  TWeatherParam w;
  w.WeatherType = GetI32(&b[0]);
  w.Amount = GetI32(&b[4]);
  w.SpeedLevel = GetI32(&b[8]);
  w.SizeOrAngle = GetI32(&b[12]);
  w.DropLength = GetI32(&b[16]);
  w.Opacity = GetI32(&b[20]);
  return w;
}

void TWeatherParam::ToBytes(std::span<uint8_t, kSize> b) const {
  PutI32(&b[0], WeatherType);
  PutI32(&b[4], Amount);
  PutI32(&b[8], SpeedLevel);
  PutI32(&b[12], SizeOrAngle);
  PutI32(&b[16], DropLength);
  PutI32(&b[20], Opacity);
}

TSoundParam TSoundParam::FromBytes(std::span<const uint8_t, kSize> b) {
  TSoundParam s;
  s.FileName.assign(reinterpret_cast<const char*>(&b[1]), b[0]);
  s.PlayMode = GetI32(&b[256]);
  s.MinDelay = GetI32(&b[260]);
  s.MaxDelay = GetI32(&b[264]);
  return s;
}

void TSoundParam::ToBytes(std::span<uint8_t, kSize> b) const {
  std::fill(b.begin(), b.end(), uint8_t{0});
  const size_t n = std::min<size_t>(FileName.size(), 255);
  b[0] = static_cast<uint8_t>(n);
  std::memcpy(&b[1], FileName.data(), n);
  PutI32(&b[256], PlayMode);
  PutI32(&b[260], MinDelay);
  PutI32(&b[264], MaxDelay);
}

}  // namespace qv
