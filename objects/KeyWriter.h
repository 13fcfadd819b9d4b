#pragma once
// Writes description keys into one section of an INI store, in the order of
// the key list (ForEachKey) that drives it: integers in decimal, booleans
// as "0" or "1", texts as they are.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/IniStore.h"

namespace qv {

class KeyWriter {
 public:
  KeyWriter(IniStore& store, std::string_view section) : store_(store), section_(section) {}

  template <typename D>
  void Int(const char* key, int32_t field, D) { store_.WriteInteger(section_, key, field); }
  template <typename D>
  void Byte(const char* key, uint8_t field, D) { store_.WriteInteger(section_, key, field); }
  template <typename D>
  void Bool(const char* key, bool field, D) { store_.WriteBool(section_, key, field); }
  void Text(const char* key, const std::string& field) { store_.WriteString(section_, key, field); }
  template <typename T, typename Parse, typename Format>
  void Coded(const char* key, const T& field, std::string_view, Parse, Format format) {
    store_.WriteString(section_, key, format(field));
  }
  void Out(const char* key, int32_t value) { store_.WriteInteger(section_, key, value); }
  void Out(const char* key, bool value) { store_.WriteBool(section_, key, value); }
  void Out(const char* key, const char* value) { store_.WriteString(section_, key, value); }

 private:
  IniStore& store_;
  std::string_view section_;
};

}  // namespace qv
