#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "package/ScenePacker.h"
#include "platform/TextCodec.h"
#include "tools/Commands.h"

namespace qvtool {

// qvtool pack SCENE.ini -o OUT [--player BIN]: a project file, or with
// --player a saver (a copy of BIN with the container appended).
int Pack(int argc, char** argv) {
  std::string scene, out;
  std::optional<std::string> player;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
      out = argv[++i];
    else if (!std::strcmp(argv[i], "--player") && i + 1 < argc)
      player = argv[++i];
    else if (scene.empty() && argv[i][0] != '-')
      scene = argv[i];
    else
      scene.clear(), out.clear(), i = argc;  // unknown argument
  }
  if (scene.empty() || out.empty()) {
    std::fprintf(stderr, "usage: qvtool pack SCENE.ini -o OUT [--player BIN]\n");
    return 2;
  }
  const qv::SceneBundle b = qv::ScenePacker::Pack(scene, out, player);
  for (const std::string& w : b.Warnings) std::fprintf(stderr, "qvtool pack: warning: %s\n", w.c_str());
  std::printf("%s\n", out.c_str());
  if (player) {
    std::printf("  entry 1: QVHeader.dat\n  entry 2: %s\n", qv::ScenePacker::kProjectEntryName);
    for (size_t i = 0; i < b.Files.size(); ++i)
      std::printf("  entry %zu: %s\n", i + 3, qv::Win1252ToUtf8(b.Files[i].Name).c_str());
  }
  return 0;
}

}  // namespace qvtool
