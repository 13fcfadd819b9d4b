/*
 * Finds the running program's file through the /proc/self/exe link, and a per-user data folder
 * from XDG_DATA_HOME or else HOME, returned with a trailing slash.
 */
#include "platform/SystemFolders.h"

#include <unistd.h>

#include <cstdlib>

namespace qv {

std::string RunningProgramFile() {
  std::string buf(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // A name that fills the whole 4096-byte buffer may have been cut short, so it counts as not
  // found.
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return std::string();
  buf.resize(static_cast<size_t>(n));
  return buf;
}

static std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s.push_back('/');
  return s;
}

std::string ProgramFilesFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return WithSlash(data);
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return WithSlash(home) + ".local/share/";
  return "";
}

}  // namespace qv
