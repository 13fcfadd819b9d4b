#pragma once
// The project's animated objects in drawing order. (For now the list keeps
// no objects: the object kinds are not built yet.)
#include <string>

namespace qv {

class TAnimObjects {
 public:
  int Count() const { return 0; }
  bool Empty() const { return true; }
  void Clear() {}
  void LoadFromText(const std::string& /*text*/) {}
};

}  // namespace qv
