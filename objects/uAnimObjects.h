#pragma once
// The project's animated objects, owned, in creation order, which is also
// start order and drawing order (a later object is drawn over an earlier
// one). Items[i] has Index i.
//
// Run settings (clock, offline stepping, seed salt) apply to the objects
// already in the list and to those created later, so a caller may set them
// before or after the project loads, as long as it is before the objects
// are started.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/uAnimObject.h"
#include "platform/Clock.h"

namespace qv {

class TAnimObjects {
 public:
  static constexpr uint32_t kOfflineStepMs = 5;
  // The most objects a project starts (each runs a worker thread). 128
  // pictures of 160 x 100 pixels already cover a 1920 x 1080 screen; more
  // would only hide one another.
  static constexpr int kMaxObjects = 128;

  TAnimObjects() = default;
  ~TAnimObjects() { Clear(); }
  TAnimObjects(const TAnimObjects&) = delete;
  TAnimObjects& operator=(const TAnimObjects&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  TAnimObject& operator[](int i) { return *items_.at(static_cast<size_t>(i)); }
  const TAnimObject& operator[](int i) const { return *items_.at(static_cast<size_t>(i)); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.cbegin(); }
  auto end() const { return items_.cend(); }

  // Appends `object` and gives it Index Count - 1 and the list's run settings.
  TAnimObject& Add(std::unique_ptr<TAnimObject> object);
  // Frees every object, the first first: each ends its worker before its
  // surfaces go.
  void Clear();
  // Makes the objects of a project's object text: for k from 0 to the number
  // of sections - 1, section "Obj<k>" with ObjType "GIF" or "IMG" (exact)
  // gives an object, which reads its keys from the section named after its
  // own Index. The text is parsed once; each object keeps only its values.
  // Objects past kMaxObjects are not made; NotLoaded() counts them.
  void LoadFromText(std::string_view text);
  int NotLoaded() const { return notLoaded_; }

  void SetClock(Clock& clock);
  // Offline: Start prepares the objects but runs no worker and no painter
  // thread; AdvanceOffline steps them instead.
  void SetOffline(bool offline);
  // Mixed into every object's seed, so that seeded runs can differ.
  void SetSeedSalt(uint64_t salt);

  // Main thread, before each frame is drawn: the GIF paints that are due.
  void ApplyPendingPaints();
  // Offline: advances `clock` by `ms` in 5 ms slices and steps every object,
  // in list order, after each slice (its GIF frames advance on the same
  // clock). Milliseconds short of a slice are kept for the next call.
  void AdvanceOffline(VirtualClock& clock, uint32_t ms);

 private:
  std::vector<std::unique_ptr<TAnimObject>> items_;
  Clock* clock_ = &SystemClock::Instance();
  bool offline_ = false;
  uint64_t salt_ = 0;
  uint32_t carryMs_ = 0;
  int notLoaded_ = 0;
};

}  // namespace qv
