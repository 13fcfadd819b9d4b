#include <cstdio>
#include <filesystem>
#include <string>

#include "package/SaverEntries.h"
#include "platform/TextCodec.h"
#include "tools/Commands.h"

namespace qvtool {

// qvtool extract FILE DIR: the header first, then every entry under the name
// the header gives it, as a saver's session does. Each path written is
// printed once. Names that would leave DIR are refused and reported; status
// 1 when any was refused or FILE holds no container.
int Extract(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qvtool extract FILE DIR\n");
    return 2;
  }
  const std::string file = argv[0], dir = argv[1];
  int64_t offset = 0;
  int32_t count = 0;
  if (!qv::LocateResources(file, offset, count)) {
    std::fprintf(stderr, "qvtool extract: %s holds no container\n", file.c_str());
    return 1;
  }
  std::filesystem::create_directories(dir);
  const qv::SaverEntries r = qv::ExtractSaverEntries(file, dir);
  for (const std::string& path : r.Written) std::printf("%s\n", path.c_str());
  for (const qv::RefusedEntry& e : r.Refused)
    std::fprintf(stderr, "qvtool extract: entry %d refused: unsafe name \"%s\"\n", e.Entry,
                 qv::Win1252ToUtf8(e.Name).c_str());
  return r.Refused.empty() ? 0 : 1;
}

}  // namespace qvtool
