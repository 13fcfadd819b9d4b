/*
 * Keeps one show's hold on the shared sound lock; Start stores the folder and time that Retry
 * reuses.
 */
#include "saver/uSoundGuard.h"

namespace qv {

bool TSoundGuard::Start(const std::string& folder, uint32_t now) {
  folder_ = folder;
  lastTry_ = now;
  // Any result but Busy counts as owning, so a lock that could not be made still lets this show
  // play.
  owner_ = lock_.Acquire(folder_, kName) != InstanceLock::Result::Busy;
  return owner_;
}

bool TSoundGuard::Retry(uint32_t now) {
  if (owner_ || folder_.empty() || static_cast<uint32_t>(now - lastTry_) < kRetryMs) return false;
  lastTry_ = now;
  // On a retry, only a real acquisition counts.
  owner_ = lock_.Acquire(folder_, kName) == InstanceLock::Result::Acquired;
  return owner_;
}

void TSoundGuard::Release() {
  lock_.Release();
  owner_ = false;
  folder_.clear();
}

}  // namespace qv
