#pragma once
// The parsed objects of a list, for inspection: one JSON object per object
// in list order, with its kind, Index and every description key as the
// object writes it (numbers as numbers, texts in UTF-8).
#include <nlohmann/json.hpp>

#include "objects/uAnimObjects.h"

namespace qv {

// Main thread, while the objects are not running (Left and Top come from
// the current position).
nlohmann::ordered_json ObjectsToJson(const TAnimObjects& objects);

}  // namespace qv
