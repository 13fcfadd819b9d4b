/*
 * Owns the animated objects and hands each one the list's run settings. Add stamps a new object
 * with its Index, clock, offline flag and salt, and each setter passes later changes to every
 * object already listed. LoadFromText rebuilds the list from project text, and AdvanceOffline
 * drives offline runs in fixed clock slices.
 */
#include "objects/uAnimObjects.h"

#include "objects/uGifObject.h"
#include "objects/uImgObject.h"
#include "platform/IniStore.h"

namespace qv {

TAnimObject& TAnimObjects::Add(std::unique_ptr<TAnimObject> object) {
  object->Index = Count();
  object->SetClock(*clock_);
  object->SetOffline(offline_);
  object->SetSeedSalt(salt_);
  items_.push_back(std::move(object));
  return *items_.back();
}

void TAnimObjects::Clear() {
  for (auto& item : items_) item.reset();
  items_.clear();
  carryMs_ = 0;
  notLoaded_ = 0;
}

void TAnimObjects::LoadFromText(std::string_view text) {
  Clear();
  const IniStore store(text);
  const size_t n = store.Sections().size();
  for (size_t k = 0; k < n; ++k) {
    const std::string section = "Obj" + std::to_string(k);
    const std::string type = store.ReadString(section, "ObjType", "");
    if (type != "GIF" && type != "IMG") continue;
    if (Count() >= kMaxObjects) {
      ++notLoaded_;
      continue;
    }
    if (type == "GIF") {
      auto gif = std::make_unique<TGifObject>(*clock_);
      // The reference is taken before the move. Keys are read only after Add, because the object
      // finds its section through the Index that Add gives it.
      TGifObject& g = *gif;
      Add(std::move(gif));
      g.ReadTypeDescription(store);
    } else {
      auto img = std::make_unique<TImgObject>(*clock_);
      TImgObject& i = *img;
      Add(std::move(img));
      i.ReadTypeDescription(store);
    }
  }
}

void TAnimObjects::SetClock(Clock& clock) {
  clock_ = &clock;
  for (auto& item : items_) item->SetClock(clock);
}

void TAnimObjects::SetOffline(bool offline) {
  offline_ = offline;
  for (auto& item : items_) item->SetOffline(offline);
}

void TAnimObjects::SetSeedSalt(uint64_t salt) {
  salt_ = salt;
  for (auto& item : items_) item->SetSeedSalt(salt);
}

void TAnimObjects::ApplyPendingPaints() {
  for (auto& item : items_) item->ApplyPendingPaint();
}

void TAnimObjects::AdvanceOffline(VirtualClock& clock, uint32_t ms) {
  carryMs_ += ms;
  // Example: 3 ms carried plus 9 ms gives 12, so two slices run and 2 ms carry over to the next
  // call.
  while (carryMs_ >= kOfflineStepMs) {
    carryMs_ -= kOfflineStepMs;
    clock.Advance(kOfflineStepMs);
    for (auto& item : items_) item->OfflineTick();
  }
}

}  // namespace qv
