#pragma once
// Preview mode: the project's background, stretched once over another
// program's window.
#include <string>

namespace qv {

// `windowArg` is the window id as given (decimal, or hex after "0x").
// Gives the process exit status: 0 drawn or nothing to draw, 1 for a bad
// or vanished window.
int RunPreview(const std::string& programFile, const std::string& windowArg,
               const std::string& runtimeFolder);

}  // namespace qv
