// The single-instance guard on Windows: the named semaphore.
#include "platform/InstanceLock.h"

#include <windows.h>

namespace qv {

InstanceLock::Result InstanceLock::Acquire(const std::string& /*folder*/, const std::string& name) {
  Release();
  if (name.empty() || name.find('\\') != std::string::npos) return Result::NoGuard;
  HANDLE h = CreateSemaphoreA(nullptr, 0, 1, name.c_str());
  if (!h) return Result::NoGuard;  // no guard: the run goes on without one
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(h);
    return Result::Busy;
  }
  semaphore_ = h;
  return Result::Acquired;
}

void InstanceLock::Release() {
  if (semaphore_) CloseHandle(static_cast<HANDLE>(semaphore_));
  semaphore_ = nullptr;
}

void InstanceLock::ReleaseAndRemove() { Release(); }

bool InstanceLock::Held() const { return semaphore_ != nullptr; }

}  // namespace qv
