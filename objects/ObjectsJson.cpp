/*
 * Serialises each object by having it write its keys into a fresh IniStore and reading that
 * section back in key order.
 */
#include "objects/ObjectsJson.h"

#include "platform/IniStore.h"
#include "platform/TextCodec.h"

namespace qv {

nlohmann::ordered_json ObjectsToJson(const TAnimObjects& objects) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& object : objects) {
    IniStore store;
    object->WriteKeys(store);
    const std::string section = object->SectionName();
    nlohmann::ordered_json entry;
    entry["Index"] = object->Index;
    for (const std::string& key : store.Keys(section)) {
      const std::string value = store.ReadString(section, key, "");
      const auto number = IniStore::ParseInteger(value);
      // Filename and OffScreenOpt stay texts even when they read as integers; every other
      // integer-looking value becomes a JSON number.
      if (number && key != "Filename" && key != "OffScreenOpt")
        entry[key] = *number;
      else
        entry[key] = Win1252ToUtf8(value);
    }
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace qv
