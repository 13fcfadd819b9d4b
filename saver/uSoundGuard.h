#pragma once
// Of several shows at once (one per monitor, or an old show still ending
// while the next one starts) exactly one plays sound: the one holding this
// guard. A show that finds it taken asks again every half second until the
// holder ends, then takes the sound over.
#include <cstdint>
#include <string>

#include "platform/InstanceLock.h"

namespace qv {

class TSoundGuard {
 public:
  static constexpr uint32_t kRetryMs = 500;
  static constexpr const char* kName = "QVStndAlneScreenSaverSemaphore.sound";

  // First try. True when this show may play sound now (also when no guard
  // could be had at all: a single show then plays as usual).
  bool Start(const std::string& folder, uint32_t now);
  // Later tries, at most every kRetryMs. True once, when the guard has just
  // been taken over.
  bool Retry(uint32_t now);
  void Release();
  bool Owner() const { return owner_; }

 private:
  InstanceLock lock_;
  std::string folder_;
  uint32_t lastTry_ = 0;
  bool owner_ = false;
};

}  // namespace qv
