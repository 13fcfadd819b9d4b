#pragma once
// Writes a project file: the authoring side of the project reader. Used by
// qvtool pack and by round-trip tests.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "package/uCommonConst.h"

namespace qv {

struct ProjectDescription {
  std::string Title;        // Windows-1252
  std::string Description;  // Windows-1252
  std::vector<uint8_t> PictureJpeg;
  std::vector<uint8_t> BackgroundJpeg;
  int32_t Reserved = 0;
  std::array<TWaveParam, 8> WaveParams{};  // defaults
  TDynIntArray Mask;                       // run-length form (EncodeMask)
  std::string LegacySound = "<NO SOUND>";
  TWeatherParam Weather;
  std::array<TSoundParam, 8> Sounds{};
  std::string ObjectText;  // INI text, CR LF lines
  std::string ExtraInfo;   // comma text
};

class ProjectWriter {
 public:
  // The whole file: the mandatory fields, then the tail with sound slots,
  // object text, extra info and wave records 5 to 8. `tailOffset`, when
  // given, receives the position right after the weather record.
  static std::vector<uint8_t> Write(const ProjectDescription& project,
                                    size_t* tailOffset = nullptr);
  // Writes the file (replaced if it exists). Throws std::runtime_error.
  static void Save(const ProjectDescription& project, const std::string& path);
};

}  // namespace qv
