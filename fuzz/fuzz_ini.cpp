// Parses arbitrary bytes as INI text and as comma text. Every value read
// must survive writing the store out and parsing it again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/IniStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qv::IniStore ini(text);
  const qv::IniStore again(ini.ToText("\r\n"));
  for (const std::string& section : ini.Sections()) {
    if (!again.SectionExists(section)) __builtin_trap();
    for (const std::string& key : ini.Keys(section)) {
      if (ini.ReadString(section, key, "") != again.ReadString(section, key, "")) __builtin_trap();
      ini.ReadInteger(section, key, 7);
      ini.ReadBool(section, key, true);
    }
  }
  qv::IniStore::ParseInteger(text.substr(0, 24));

  const std::vector<std::string> items = qv::SplitCommaText(text);
  // Items joined back into comma text split into the same items.
  if (!items.empty() && qv::SplitCommaText(qv::JoinCommaText(items)) != items) __builtin_trap();
  const qv::IniStore fromComma(qv::JoinLines(items));
  fromComma.ReadString("BuildScr", "Filename", "");
  return 0;
}
