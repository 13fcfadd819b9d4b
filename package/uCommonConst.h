#pragma once
// The fixed-size records every subsystem shares, the run-length region mask
// and its colours.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv {

// One wave layer, 32 bytes in the project file (little-endian integers,
// single-byte flags). Layer k (1..6) animates the mask region of colour k.
struct TWaveParam {
  int32_t Amplitude = 6;
  int32_t Frequency = 17;
  int32_t Speed = 15;
  int32_t WaveMode = 1;
  uint8_t HorzWave = 0;
  uint8_t VertWave = 1;
  uint8_t Perspective = 1;
  uint8_t Padding = 0;
  int32_t Period = 360;
  int32_t Jitter = 0;
  uint8_t Reserved1 = 0;
  uint8_t Reflection = 0;
  uint8_t Reserved2[2] = {0, 0};

  static constexpr size_t kSize = 32;
  static TWaveParam Zero();  // every byte 0 (a project's fresh parts)
  static TWaveParam FromBytes(std::span<const uint8_t, kSize> b);
  void ToBytes(std::span<uint8_t, kSize> b) const;
  bool operator==(const TWaveParam&) const = default;
};
static_assert(sizeof(TWaveParam) == TWaveParam::kSize);

// The weather record, 24 bytes. WeatherType 0 none, 1 snow, 2 rain.
struct TWeatherParam {
  int32_t WeatherType = 0;
  int32_t Amount = 0;
  int32_t SpeedLevel = 0;
  int32_t SizeOrAngle = 0;
  int32_t DropLength = 0;
  int32_t Opacity = 0;

  static constexpr size_t kSize = 24;
  static TWeatherParam FromBytes(std::span<const uint8_t, kSize> b);
  void ToBytes(std::span<uint8_t, kSize> b) const;
  bool operator==(const TWeatherParam&) const = default;
};

// A sound slot, 268 bytes: a length byte, 255 name bytes, then PlayMode,
// MinDelay, MaxDelay. A slot whose name is empty is unused.
struct TSoundParam {
  std::string FileName;  // at most 255 single-byte characters
  int32_t PlayMode = 0;  // 0 once from the start, looping; 1 random delay; 2 fixed delay
  int32_t MinDelay = 0;  // seconds
  int32_t MaxDelay = 0;  // seconds

  static constexpr size_t kSize = 268;
  static TSoundParam FromBytes(std::span<const uint8_t, kSize> b);
  void ToBytes(std::span<uint8_t, kSize> b) const;  // name cut to 255 bytes
  bool operator==(const TSoundParam&) const = default;
};

// The run-length region mask: [0] width, [1] height, then runs
// (run length x 10 + colour index).
using TDynIntArray = std::vector<int32_t>;

// The six region colours as pixel values, index 1..6 (index 0 is no region).
inline constexpr std::array<uint32_t, 7> MaskColors = {
    0x00000000, 0x000000FF, 0x00FF00FF, 0x00FF0000, 0x00FFFF00, 0x0000FF00, 0x0000FFFF};

// Colour index 1..6 of a mask pixel value, 0 when it is none of the six.
inline int ColorToIndex(uint32_t value) {
  for (int i = 6; i >= 1; --i)
    if (MaskColors[i] == value) return i;
  return 0;
}

// Pixel value of a colour index: 0 gives 0, 1..6 the region colour. Indexes
// 7..9 (never written by the authoring tool) give no region, 0.
inline uint32_t IndexToColor(int index) {
  return (index >= 1 && index <= 6) ? MaskColors[index] : 0;
}

struct Run {
  int ColorIndex;
  int32_t Length;
};
inline Run SplitRun(int32_t value) { return Run{value % 10, value / 10}; }

}  // namespace qv
