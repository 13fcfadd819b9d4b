// Loads arbitrary bytes as a project's object text through the object list.
// The list must keep to its cap and its Index rule, every object's written
// description must read back to the same text, and the inspection view must
// build. Objects are not started, so no thread runs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "objects/ObjectsJson.h"
#include "objects/uAnimObjects.h"
#include "objects/uGifObject.h"
#include "objects/uImgObject.h"

namespace {

template <typename Kind>
bool ReadsBack(const Kind& object, const std::string& text) {
  Kind copy;
  copy.Index = object.Index;
  copy.ReadTypeDescription(text);
  std::string again;
  copy.WriteDescription(again);
  return again == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qv::VirtualClock clock(0);
  qv::TAnimObjects list;
  list.SetClock(clock);
  list.SetOffline(true);
  list.LoadFromText(text);
  if (list.Count() > qv::TAnimObjects::kMaxObjects || list.NotLoaded() < 0) __builtin_trap();
  if (list.NotLoaded() > 0 && list.Count() != qv::TAnimObjects::kMaxObjects) __builtin_trap();
  for (int i = 0; i < list.Count(); ++i) {
    const qv::TAnimObject& o = list[i];
    if (o.Index != i) __builtin_trap();
    std::string written;
    o.WriteDescription(written);
    bool same = false;
    if (auto* gif = dynamic_cast<const qv::TGifObject*>(&o))
      same = ReadsBack(*gif, written);
    else if (auto* img = dynamic_cast<const qv::TImgObject*>(&o))
      same = ReadsBack(*img, written);
    if (!same) __builtin_trap();
  }
  qv::ObjectsToJson(list).dump();
  return 0;
}
