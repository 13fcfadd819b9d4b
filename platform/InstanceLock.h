#pragma once
// The single-instance guard: an exclusive flock on a lock file in the
// user's private runtime folder. The kernel drops the lock when the process
// ends, however it ends, so a crashed run never blocks the next one.
#include <string>

namespace qv {

class InstanceLock {
 public:
  enum class Result {
    Acquired,  // this process holds the guard
    Busy,      // another process holds it
    NoGuard,   // no lock file could be had; the caller goes on unguarded
  };

  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // `folder` ends in '/'; an empty folder gives NoGuard.
  Result Acquire(const std::string& folder, const std::string& name);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace qv
