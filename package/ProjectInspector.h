#pragma once
// What a saver or a bare project file holds, as one JSON object: the
// container, the header, and the project as it loads. Texts are given in
// UTF-8.
#include <string>

#include <nlohmann/json.hpp>

namespace qv {

struct Inspection {
  nlohmann::ordered_json Json;
  bool Loaded = false;
  std::string Reason;  // one line, when the project did not load
};

class ProjectInspector {
 public:
  // Throws std::runtime_error only when the file cannot be read at all.
  static Inspection Inspect(const std::string& path);
};

}  // namespace qv
