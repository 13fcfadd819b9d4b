#pragma once
// Reads description keys from one section of a parsed object text. Used
// with a key list (ForEachKey): each call reads one key into its field. A
// missing or malformed value gives the key's default; kCurrent as default
// keeps the field's value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/IniStore.h"

namespace qv {

class KeyReader {
 public:
  static constexpr std::nullopt_t kCurrent = std::nullopt;

  KeyReader(const IniStore& store, std::string_view section) : store_(store), section_(section) {}

  void Int(const char* key, int32_t& field, std::optional<int32_t> def) {
    field = store_.ReadInteger(section_, key, def.value_or(field));
  }
  // An integer of which the low 8 bits are kept.
  void Byte(const char* key, uint8_t& field, std::optional<int32_t> def) {
    field = static_cast<uint8_t>(store_.ReadInteger(section_, key, def.value_or(field)));
  }
  void Bool(const char* key, bool& field, std::optional<bool> def) {
    field = store_.ReadBool(section_, key, def.value_or(field));
  }
  void Text(const char* key, std::string& field) { field = store_.ReadString(section_, key, field); }
  // A text turned into a value and back (`parse` and `format`).
  template <typename T, typename Parse, typename Format>
  void Coded(const char* key, T& field, std::string_view def, Parse parse, Format) {
    field = parse(store_.ReadString(section_, key, def));
  }
  // Written only.
  template <typename T>
  void Out(const char*, const T&) {}

 private:
  const IniStore& store_;
  std::string_view section_;
};

}  // namespace qv
