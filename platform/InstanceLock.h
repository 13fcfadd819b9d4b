#pragma once
// The single-instance guard: an exclusive flock on a lock file in the
// user's private runtime folder. The kernel drops the lock when the process
// ends, however it ends, so a crashed run never blocks the next one.
// Guards that come and go with their subject (one per host window) remove
// their file on release; taking a guard copes with a file removed under it.
//
// On Windows the guard is the named semaphore of that name, created with
// initial count 0 and maximum 1; the system drops it with the last process
// that holds it. The folder is not used there, and there is no file.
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
  // As Acquire, but a guard held by another process is tried again until
  // it is free or `waitMs` have passed: for a holder that is just ending.
  Result Acquire(const std::string& folder, const std::string& name, int waitMs);
  // Lets go; the lock file stays for the next holder.
  void Release();
  // Removes the lock file, then lets go. A process that opened the file
  // just before sees on winning the lock that it is gone and takes the
  // new one, so two holders never meet.
  void ReleaseAndRemove();
  // Every later release, the destructor's included, removes the file.
  void RemoveFileOnRelease() { removeOnRelease_ = true; }
  bool Held() const;

 private:
#ifdef _WIN32
  void* semaphore_ = nullptr;
#else
  int fd_ = -1;
  std::string path_;
#endif
  bool removeOnRelease_ = false;
};

}  // namespace qv
