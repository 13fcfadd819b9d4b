#pragma once
// A saver's files taken out of its container into a folder: the header
// first, then every entry under the name the header gives it. The saver's
// session and qvtool's extract and render all start this way.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "package/uHeader.h"
#include "package/uProjectExtractor.h"

namespace qv {

class TProject;

struct SaverEntries {
  THeader Header;                     // all defaults when none was extracted
  std::string HeaderPath;             // folder/QVHeader.dat
  std::vector<std::string> Files;     // entry i+1 -> element i; "" for a refused name
  std::vector<std::string> Written;   // every path written, header first, each once
  std::vector<RefusedEntry> Refused;  // entries whose names were refused
  std::string MusicPath;              // where the header's music file went

  // The project file, entry 2; "" when the header names none.
  std::string ProjectPath() const { return Files.size() >= 2 ? Files[1] : std::string(); }
};

// Extracts the entries of `programFile` into `folder` (which exists). A file
// without a container gives the header's defaults and no entries.
SaverEntries ExtractSaverEntries(const std::string& programFile, const std::string& folder);
SaverEntries ExtractSaverEntries(std::span<const uint8_t> programFile, const std::string& folder);

// Points the project's used sound slots at "sound<i><ext>" (cut to 255
// bytes) and its picture objects at "obj<i><ext>" in `folder` (ending in '/').
void PointAtEntries(TProject& project, const std::string& folder);

}  // namespace qv
