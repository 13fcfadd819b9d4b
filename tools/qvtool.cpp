// qvtool: builds, inspects, extracts, renders and installs savers and project files.
#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/Commands.h"

static int Usage() {
  std::fprintf(stderr,
               "usage: qvtool inspect FILE\n"
               "       qvtool extract FILE DIR\n"
               "       qvtool pack SCENE.ini -o OUT [--player BIN]\n"
               "       qvtool render FILE --frames N [options]\n"
               "       qvtool install SAVER [--system]\n"
               "       qvtool uninstall SAVER [--system]\n");
  // Status 2 marks wrong usage, apart from 1 for a command that threw.
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const char* cmd = argv[1];
  try {
    // Each command receives only the words after its name, so for "qvtool render F" it sees argc 1
    // and argv[0] "F"; its result is the exit status.
    if (!std::strcmp(cmd, "inspect")) return qvtool::Inspect(argc - 2, argv + 2);
    if (!std::strcmp(cmd, "extract")) return qvtool::Extract(argc - 2, argv + 2);
    if (!std::strcmp(cmd, "pack")) return qvtool::Pack(argc - 2, argv + 2);
    if (!std::strcmp(cmd, "render")) return qvtool::Render(argc - 2, argv + 2);
    if (!std::strcmp(cmd, "install")) return qvtool::Install(argc - 2, argv + 2);
    if (!std::strcmp(cmd, "uninstall")) return qvtool::Uninstall(argc - 2, argv + 2);
  } catch (const std::exception& e) {
    // An exception from any command prints its message after the command name and exits with 1.
    std::fprintf(stderr, "qvtool %s: %s\n", cmd, e.what());
    return 1;
  }
  // An unknown command word falls through to the usage text.
  return Usage();
}
