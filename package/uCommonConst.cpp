/*
 * Converts the shared fixed-size records to and from their little-endian byte layouts. Each
 * FromBytes reads its fields in order from a span of exactly kSize bytes, and each ToBytes writes
 * them at fixed offsets. Wave records keep their padding and reserved bytes through a read and
 * write. A sound slot's name bytes past its length are written as zero.
 */
#include "package/uCommonConst.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteReader.h"
#include "platform/LittleEndian.h"

namespace qv {

TWaveParam TWaveParam::Zero() {
  // Unlike a default-constructed TWaveParam, which holds non-zero defaults, this decodes a record
  // of zero bytes.
  const uint8_t zero[kSize] = {};
  return FromBytes(std::span<const uint8_t, kSize>(zero));
}

TWaveParam TWaveParam::FromBytes(std::span<const uint8_t, kSize> b) {
  ByteReader r(b);
  TWaveParam w;
  w.Amplitude = r.I32();
  w.Frequency = r.I32();
  w.Speed = r.I32();
  w.WaveMode = r.I32();
  w.HorzWave = r.U8();
  w.VertWave = r.U8();
  w.Perspective = r.U8();
  w.Padding = r.U8();
  w.Period = r.I32();
  w.Jitter = r.I32();
  w.Reserved1 = r.U8();
  w.Reflection = r.U8();
  w.Reserved2[0] = r.U8();
  w.Reserved2[1] = r.U8();
  return w;
}

void TWaveParam::ToBytes(std::span<uint8_t, kSize> b) const {
  PutLEInt32(&b[0], Amplitude);
  PutLEInt32(&b[4], Frequency);
  PutLEInt32(&b[8], Speed);
  PutLEInt32(&b[12], WaveMode);
  b[16] = HorzWave;
  b[17] = VertWave;
  b[18] = Perspective;
  b[19] = Padding;
  PutLEInt32(&b[20], Period);
  PutLEInt32(&b[24], Jitter);
  b[28] = Reserved1;
  b[29] = Reflection;
  b[30] = Reserved2[0];
  b[31] = Reserved2[1];
}

TWeatherParam TWeatherParam::FromBytes(std::span<const uint8_t, kSize> b) {
  ByteReader r(b);
  TWeatherParam w;
  w.WeatherType = r.I32();
  w.Amount = r.I32();
  w.SpeedLevel = r.I32();
  w.SizeOrAngle = r.I32();
  w.DropLength = r.I32();
  w.Opacity = r.I32();
  return w;
}

void TWeatherParam::ToBytes(std::span<uint8_t, kSize> b) const {
  PutLEInt32(&b[0], WeatherType);
  PutLEInt32(&b[4], Amount);
  PutLEInt32(&b[8], SpeedLevel);
  PutLEInt32(&b[12], SizeOrAngle);
  PutLEInt32(&b[16], DropLength);
  PutLEInt32(&b[20], Opacity);
}

TSoundParam TSoundParam::FromBytes(std::span<const uint8_t, kSize> b) {
  TSoundParam s;
  // b[0] is at most 255 and bytes 1 to 255 follow it, so the name always fits inside the record.
  s.FileName.assign(reinterpret_cast<const char*>(&b[1]), b[0]);
  // The integers start at offset 256, right after the length byte and 255 name bytes.
  ByteReader r(b.subspan<256>());
  s.PlayMode = r.I32();
  s.MinDelay = r.I32();
  s.MaxDelay = r.I32();
  return s;
}

void TSoundParam::ToBytes(std::span<uint8_t, kSize> b) const {
  // Zeroing first leaves unused name bytes at 0. A name longer than 255 bytes is cut: a 300-byte
  // name stores length 255 and its first 255 bytes.
  std::fill(b.begin(), b.end(), uint8_t{0});
  const size_t n = std::min<size_t>(FileName.size(), 255);
  b[0] = static_cast<uint8_t>(n);
  std::memcpy(&b[1], FileName.data(), n);
  PutLEInt32(&b[256], PlayMode);
  PutLEInt32(&b[260], MinDelay);
  PutLEInt32(&b[264], MaxDelay);
}

}  // namespace qv
