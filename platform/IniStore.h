#pragma once
// INI text held in memory, read leniently and written back without losing
// what it does not know about.
//
// Reading: lines end in CR LF, CR or LF; each line is trimmed of blanks;
// empty lines and lines starting with ";" are skipped; "[name]" opens a
// section; "key=value" inside a section sets a key (both sides trimmed, the
// first "=" splits); lines before the first section are ignored. Section and
// key names match without regard to ASCII letter case. A section that appears
// twice is one section; of a key that appears twice the first counts.
//
// Writing changes a key in place, or appends it to its section, or appends
// the section; every other line (comments included) is kept.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

class IniStore {
 public:
  IniStore() = default;
  explicit IniStore(std::string_view text) { SetText(text); }

  void SetText(std::string_view text);
  // Lines joined by `eol`; each section is followed by an empty line.
  std::string ToText(std::string_view eol = "\n") const;

  // File access. LoadFile gives false (and an empty store) when the file
  // cannot be read; SaveFile writes a temporary file and renames it over the
  // target, so a failed write never leaves half a file.
  bool LoadFile(const std::string& path);
  bool SaveFile(const std::string& path, std::string_view eol = "\n") const;

  std::vector<std::string> Sections() const;  // in order of first appearance
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> Keys(std::string_view section) const;

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void EraseSection(std::string_view section);

  // Integer parsing shared by every reader: optional sign, decimal digits,
  // or "0x" and hexadecimal digits (up to 32 bits, two's complement).
  static std::optional<int32_t> ParseInteger(std::string_view text);

 private:
  struct Line {
    std::string Key;    // empty for a kept line (comment, blank, other)
    std::string Value;  // the value, or the whole kept line
  };
  // Names are looked up by their lower-cased form, so that reading a text
  // with many sections or keys stays linear in its length.
  struct Section {
    std::string Name;
    std::vector<Line> Lines;
    std::unordered_map<std::string, size_t> KeyIndex;  // first line of each key
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  Section& AddSection(std::string_view name);
  static void AddLine(Section& s, Line line);

  std::vector<Line> preamble_;  // lines before the first section
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> sectionIndex_;  // into sections_
};

// Comma text: items separated by commas; blanks and control characters
// (codes 1..32) around an item are skipped; an item starting with a double
// quote runs to the closing quote ("" inside stands for one); any other item
// ends at a comma or at a character of code 32 or below; a comma at the very
// end adds one empty item.
std::vector<std::string> SplitCommaText(std::string_view text);
// The inverse: items that need it are quoted.
std::string JoinCommaText(const std::vector<std::string>& items);
// Joins lines with CR LF, the form in which INI text travels inside files.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol = "\r\n");

std::string Trim(std::string_view s);

}  // namespace qv
