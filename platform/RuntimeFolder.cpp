/*
 * Chooses and checks a per-user runtime folder. $XDG_RUNTIME_DIR is used when it is private;
 * otherwise "qvsaver-<uid>" is created or checked under $TMPDIR or /tmp. Each check uses lstat, so
 * a link is never taken for the folder. RemoveFilesIn unlinks entries relative to a descriptor
 * opened with O_NOFOLLOW.
 */
#include "platform/RuntimeFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qv {

bool IsPrivateFolder(const std::string& path, uid_t owner) {
  struct stat st {};
  // lstat reports a symbolic link as a link, so it fails the directory test below.
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != owner) return false;
  // Only the permission bits are compared; mode 0700 passes, while 0750 or 0755 fails.
  return (st.st_mode & 0777) == 0700;
}

bool EnsurePrivateFolder(const std::string& path, uid_t owner) {
  // mkdir's mode is reduced by the umask, hence the chmod.
  if (::mkdir(path.c_str(), 0700) == 0) {
    // Made by us just now: give it exactly 0700 whatever the umask took.
    if (::chmod(path.c_str(), 0700) != 0) return false;
  } else if (errno != EEXIST) {
    // Any failure other than "already exists" gives up; an existing path falls through to the
    // check.
    return false;
  }
  return IsPrivateFolder(path, owner);
}

static std::string WithSlash(std::string p) {
  if (p.empty() || p.back() != '/') p.push_back('/');
  return p;
}

std::string PrivateRuntimeFolder(const char* xdgRuntimeDir, const char* tmpDir, uid_t uid) {
  if (xdgRuntimeDir && xdgRuntimeDir[0] == '/') {
    std::string dir(xdgRuntimeDir);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (IsPrivateFolder(dir, uid)) return WithSlash(dir);
  }
  // A relative $TMPDIR is ignored in favour of /tmp.
  std::string base = (tmpDir && tmpDir[0] == '/') ? std::string(tmpDir) : std::string("/tmp");
  const std::string mine = WithSlash(base) + "qvsaver-" + std::to_string(uid);
  return EnsurePrivateFolder(mine, uid) ? WithSlash(mine) : std::string();
}

std::string PrivateRuntimeFolder() {
  return PrivateRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), ::geteuid());
}

uid_t CurrentUser() { return ::geteuid(); }

void RemoveFilesIn(const std::string& folder) {
  // O_NOFOLLOW makes the open fail when the folder path is itself a link.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd < 0) return;
  DIR* dir = ::fdopendir(dfd);
  if (!dir) {
    ::close(dfd);
    return;
  }
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    ::unlinkat(dfd, name.c_str(), 0);  // never follows a link; leaves folders
  }
  ::closedir(dir);
}

// rmdir fails on a folder that still has entries.
bool RemoveEmptyFolder(const std::string& folder) { return ::rmdir(folder.c_str()) == 0; }

}  // namespace qv
