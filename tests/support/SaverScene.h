#pragma once
// A small saver scene for the window tests: a 320 x 240 background whose
// left half is red and right half blue, no regions, no objects, packed
// behind a stand-in player file the way the builder packs a saver.
#include <string>
#include <vector>

#include "package/ContainerWriter.h"
#include "package/ProjectWriter.h"
#include "package/uFileIO.h"
#include "platform/JpegEncoder.h"

namespace qv::test {

inline constexpr uint32_t kRed = 0xFFD01818;
inline constexpr uint32_t kBlue = 0xFF1818D0;

inline ProjectDescription SplitScene() {
  Surface32 bg(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) bg.SetPixel(x, y, x < 160 ? kRed : kBlue);
  ProjectDescription p;
  p.Title = "Split";
  p.BackgroundJpeg = JpegEncoder::Encode(bg, 95);
  p.PictureJpeg = p.BackgroundJpeg;
  p.Mask = EncodeMask(Surface32(320, 240));
  return p;
}

// Writes `player` + container to `out`. `player` defaults to a stand-in file.
inline void WriteSaver(const std::string& out, const std::string& player) {
  std::vector<ContainerEntry> entries;
  entries.push_back(ContainerEntry{"project.qvp", ProjectWriter::Write(SplitScene())});
  ContainerWriter::WriteSaver(player, entries, HeaderValues{}, out);
}

// Colour near `want` (JPEG and scaling move channels a little).
inline bool Near(uint32_t got, uint32_t want) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
    if (a - b > 40 || b - a > 40) return false;
  }
  return true;
}

}  // namespace qv::test
