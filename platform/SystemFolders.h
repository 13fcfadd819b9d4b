#pragma once
// Where the system keeps things this program looks for: its own file, and
// the folder that stands for the Program Files folder.
//
// Linux: /proc/self/exe, and $XDG_DATA_HOME (default ~/.local/share).
// Windows: the module's own path, and the registry's ProgramFilesDir with
// its fallback (the program's folder, shown in a message box). Paths use '/'
// on both.
#include <string>

namespace qv {

// The running program's own file; empty when it cannot be found.
std::string RunningProgramFile();

// Ends in '/'; empty when it is unknown.
std::string ProgramFilesFolder();

}  // namespace qv
