#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qv {

InstanceLock::Result InstanceLock::Acquire(const std::string& folder, const std::string& name) {
  Release();
  if (folder.empty() || name.empty() || name.find('/') != std::string::npos)
    return Result::NoGuard;
  const std::string path = folder + name;
  // A holder that removes its file on release does so while still holding
  // the lock, so a lock won on a file that is no longer at `path` is a lock
  // on a removed file: it guards nothing, and the file now there (or a new
  // one) is tried instead.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Result::NoGuard;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      return err == EWOULDBLOCK ? Result::Busy : Result::NoGuard;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      fd_ = fd;
      path_ = path;
      return Result::Acquired;
    }
    ::close(fd);
  }
  return Result::NoGuard;
}

void InstanceLock::Release() {
  if (fd_ >= 0) {
    if (removeOnRelease_) ::unlink(path_.c_str());
    ::close(fd_);
  }
  fd_ = -1;
  path_.clear();
}

bool InstanceLock::Held() const { return fd_ >= 0; }

void InstanceLock::ReleaseAndRemove() {
  removeOnRelease_ = true;
  Release();
}

}  // namespace qv
