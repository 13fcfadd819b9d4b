#pragma once
// Puts a saver where XScreenSaver, MATE's and XFCE's savers find it, and
// takes it away again: the program file, the `programs:` entry in
// ~/.xscreensaver, the description the XScreenSaver settings program reads
// (system installs only: it reads no per-user folder) and a .desktop entry
// in the screensavers folder.
#include <cstdio>
#include <string>

namespace qvtool {

class SaverInstall {
 public:
  // `name` is the saver's file name (e.g. "Demo.scr"). The user's paths come
  // from HOME (and XDG_DATA_HOME when absolute); with `system`, the paths go
  // under /usr, prefixed with DESTDIR when it is set. Throws
  // std::runtime_error when the name or a path could not be written safely
  // into the command lines and files below.
  SaverInstall(const std::string& name, bool system);

  // Copies `saver` (a file holding a container whose project loads) and
  // registers it. Messages go to `out`. Throws std::runtime_error.
  void Install(const std::string& saver, std::FILE* out) const;
  // Undoes Install: removes only files that Install wrote and the programs:
  // entry that runs this program. Throws std::runtime_error.
  void Uninstall(std::FILE* out) const;

  // A saver file name that is safe as a path part and on a command line:
  // letters, digits and "._+-", not starting with '.' or '-', at most 100.
  static bool IsSafeName(const std::string& name);

 private:
  std::string name_;
  std::string lower_;        // the name in lower case, as the settings program looks it up
  std::string program_;      // the absolute path the daemon runs
  std::string programFile_;  // where it is written (DESTDIR + program_)
  std::string xmlFile_;      // empty for a user install
  std::string desktopFile_;
  std::string configFile_;   // ~/.xscreensaver
};

}  // namespace qvtool
