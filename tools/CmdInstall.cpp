#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/Commands.h"
#ifndef _WIN32
#include "tools/SaverInstall.h"
#endif

namespace qvtool {

#ifdef _WIN32
// Windows lists a saver by where it is: there is nothing to register.
static int NotOnWindows(const char* command) {
  std::fprintf(stderr,
               "qvtool %s registers savers with XScreenSaver and the Linux desktops; on Windows "
               "copy the .scr into the Windows system folder, or choose Install on it\n",
               command);
  return 1;
}
int Install(int, char**) { return NotOnWindows("install"); }
int Uninstall(int, char**) { return NotOnWindows("uninstall"); }
#else
namespace {

// SAVER [--system] in either order; false on anything else.
bool ParseArgs(int argc, char** argv, std::string& saver, bool& system) {
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--system"))
      system = true;
    else if (saver.empty() && argv[i][0] != '-')
      saver = argv[i];
    else
      return false;
  }
  return !saver.empty();
}

}  // namespace

// qvtool install SAVER [--system]: copies the saver where the user's (or the
// system's) savers go and registers it with XScreenSaver, MATE and XFCE.
int Install(int argc, char** argv) {
  std::string saver;
  bool system = false;
  if (!ParseArgs(argc, argv, saver, system)) {
    std::fprintf(stderr, "usage: qvtool install SAVER [--system]\n");
    return 2;
  }
  SaverInstall(std::filesystem::path(saver).filename().string(), system).Install(saver, stdout);
  return 0;
}

// qvtool uninstall SAVER [--system]: SAVER is the installed file's name (a
// path is taken by its file name).
int Uninstall(int argc, char** argv) {
  std::string saver;
  bool system = false;
  if (!ParseArgs(argc, argv, saver, system)) {
    std::fprintf(stderr, "usage: qvtool uninstall SAVER [--system]\n");
    return 2;
  }
  SaverInstall(std::filesystem::path(saver).filename().string(), system).Uninstall(stdout);
  return 0;
}

#endif

}  // namespace qvtool
