/*
 * Keeps an INI file in memory as ordered sections of lines, each either a key=value pair or text
 * kept as it is. Lower-cased maps from section and key names to positions give case-insensitive
 * lookup. SetText parses text into this form and ToText writes it back, so comments and order
 * survive a load and save. LoadFile and SaveFile wrap these around file reading and a temporary
 * file renamed over the target. Readers fall back to defaults, writers append new sections and
 * keys at the end, and free helpers split and join comma lists.
 */
#include "platform/IniStore.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/AsciiCase.h"

namespace qv {

// Every byte up to 32, including control characters and NUL, counts as blank.
static bool IsBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= 32;
}

// Strips blanks from both ends; an all-blank string becomes empty.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// A repeated name, compared case-insensitively, returns the existing section, so "[Main]" and a
// later "[main]" merge into one section named Main. push_back can move sections_, so references
// from earlier calls must not be kept.
IniStore::Section& IniStore::AddSection(std::string_view name) {
  if (Section* s = FindSection(name)) return *s;
  sectionIndex_.emplace(LowerCase(name), sections_.size());
  sections_.push_back(Section{std::string(name), {}, {}});
  return sections_.back();
}

// emplace leaves an existing entry alone, so with a duplicate key the first line stays the one
// Find and WriteString use; the later line is still kept and written back.
void IniStore::AddLine(Section& s, Line line) {
  if (!line.Key.empty()) s.KeyIndex.emplace(LowerCase(line.Key), s.Lines.size());
  s.Lines.push_back(std::move(line));
}

// Replaces all contents. CR LF counts as one line end, and a lone CR or LF as one each; lines are
// trimmed and blank ones dropped.
void IniStore::SetText(std::string_view text) {
  preamble_.clear();
  sections_.clear();
  sectionIndex_.clear();
  Section* current = nullptr;  // none before the first section
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view raw = text.substr(pos, end - pos);
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    pos = end + 1;

    const std::string line = Trim(raw);
    // A trimmed line wrapped in brackets is a header; "[]" gives a section with an empty name.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      current = &AddSection(Trim(std::string_view(line).substr(1, line.size() - 2)));
      continue;
    }
    if (line.empty()) continue;
    // Lines before any header go to the preamble as plain trimmed text, even when they look like
    // keys.
    if (!current) {
      preamble_.push_back(Line{"", line});
      continue;
    }
    const size_t eq = line.find('=');
    Line l{"", line};
    // A line starting with ';' stays plain text even if it holds '='. Otherwise key and value
    // split at the first '=' and are both trimmed, so "a = b=c" gives key a and value b=c.
    if (line[0] != ';' && eq != std::string::npos) {
      // A key with an empty name is kept as a plain line, never matched.
      std::string key = Trim(std::string_view(line).substr(0, eq));
      if (!key.empty()) l = Line{std::move(key), Trim(std::string_view(line).substr(eq + 1))};
    }
    AddLine(*current, std::move(l));
  }
}

// Writes the preamble, then each header and its lines, each followed by eol, plus an empty line
// after every section; blank lines dropped by SetText are not restored.
std::string IniStore::ToText(std::string_view eol) const {
  std::string out;
  for (const Line& l : preamble_) out.append(l.Value).append(eol);
  for (const Section& s : sections_) {
    out.append("[").append(s.Name).append("]").append(eol);
    for (const Line& l : s.Lines) {
      if (l.Key.empty())
        out.append(l.Value);
      else
        out.append(l.Key).append("=").append(l.Value);
      out.append(eol);
    }
    out.append(eol);
  }
  return out;
}

// Any failure empties the store, so no data from before remains; false tells a missing file apart
// from an empty one.
bool IniStore::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetText("");
    return false;
  }
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {  // a folder opens but cannot be read
    SetText("");
    return false;
  }
  SetText(text);
  return true;
}

bool IniStore::SaveFile(const std::string& path, std::string_view eol) const {
  // The temporary name carries the process id, so two processes saving the same path do not share
  // it. The old file stays untouched until the rename, and the temporary is removed on any
  // failure.
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  const std::string text = ToText(eol);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
#ifdef _WIN32
  // Windows renames onto an existing file only when told to replace it.
  const auto replace = [&] { return MoveFileExA(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0; };
#else
  // The new text keeps the old file's permissions.
  struct stat st;
  // Without an existing file, the temporary keeps the mode fopen gave it.
  if (::stat(path.c_str(), &st) == 0) ::fchmod(::fileno(f), st.st_mode & 07777);
  const auto replace = [&] { return std::rename(tmp.c_str(), path.c_str()) == 0; };
#endif
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  // replace() runs only after the data is written and the file is closed, so a short write never
  // reaches path.
  if (!written || !closed || !replace()) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

// The pointer points into sections_ and becomes invalid after AddSection or EraseSection.
IniStore::Section* IniStore::FindSection(std::string_view name) {
  const auto it = sectionIndex_.find(LowerCase(name));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const IniStore::Section* IniStore::FindSection(std::string_view name) const {
  const auto it = sectionIndex_.find(LowerCase(name));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

std::vector<std::string> IniStore::Sections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.Name);
  return names;
}

bool IniStore::SectionExists(std::string_view section) const { return FindSection(section); }

bool IniStore::ValueExists(std::string_view section, std::string_view key) const {
  return Find(section, key).has_value();
}

// Returns keys in file order with their stored case; a repeated key is listed each time, and a
// missing section gives an empty list.
std::vector<std::string> IniStore::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const Line& l : s->Lines)
      if (!l.Key.empty()) keys.push_back(l.Key);
  return keys;
}

// Case-insensitive on both names; returns the value of the first line with that key.
std::optional<std::string> IniStore::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  const auto it = s->KeyIndex.find(LowerCase(key));
  if (it == s->KeyIndex.end()) return std::nullopt;
  return s->Lines[it->second].Value;
}

std::string IniStore::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  auto v = Find(section, key);
  return v ? *v : std::string(def);
}

// Accepts an optional sign, then decimal digits or 0x hex digits, with no blanks. Empty text, a
// lone sign, "0x" alone or any stray character gives nullopt.
std::optional<int32_t> IniStore::ParseInteger(std::string_view t) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i >= t.size()) return std::nullopt;
  uint64_t v = 0;
  // Hex reads up to 32 bits and keeps the bit pattern: "0xFFFFFFFF" gives -1 and "0x80000000"
  // gives INT32_MIN. A minus sign negates modulo 2^32, so "-0x1" also gives -1.
  if (t.size() - i > 2 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    i += 2;
    for (; i < t.size(); ++i) {
      const char c = t[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return std::nullopt;
      v = v * 16 + d;
      if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    const auto bits = static_cast<int32_t>(static_cast<uint32_t>(v));
    return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(bits)) : bits;
  }
  // Decimal stops past 2^31 so v cannot overflow. Only a negative value may reach 2^31 itself,
  // giving -2147483648; "2147483648" is rejected.
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(t[i] - '0');
    if (v > 0x80000000ull) return std::nullopt;
  }
  if (!negative && v > 0x7FFFFFFFull) return std::nullopt;
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
}

int32_t IniStore::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  auto v = Find(section, key);
  if (!v) return def;
  auto n = ParseInteger(*v);
  return n ? *n : def;
}

// Any integer other than 0 is true; text such as "true" or "yes" does not parse and gives def.
bool IniStore::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Creates the section if needed. An existing key, matched case-insensitively, keeps its line,
// position and spelling and takes only the new value; otherwise the pair goes at the section's
// end. Values are stored as given, untrimmed.
void IniStore::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = AddSection(section);
  const auto it = s.KeyIndex.find(LowerCase(key));
  if (it != s.KeyIndex.end()) {
    s.Lines[it->second].Value = std::string(value);
    return;
  }
  AddLine(s, Line{std::string(key), std::string(value)});
}

void IniStore::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniStore::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

// Erasing shifts every later section's position, so the whole name map is rebuilt.
void IniStore::EraseSection(std::string_view section) {
  const auto found = sectionIndex_.find(LowerCase(section));
  if (found == sectionIndex_.end()) return;
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(found->second));
  sectionIndex_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) sectionIndex_.emplace(LowerCase(sections_[i].Name), i);
}

// Items are separated by a comma or by blanks (bytes 1 to 32); a double-quoted item may hold both
// and writes a quote as two. For example, a, "b,c" , gives a, b,c and an empty last item; a b
// gives two items; a,,b keeps an empty middle item.
std::vector<std::string> SplitCommaText(std::string_view t) {
  std::vector<std::string> items;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < t.size() && t[i] >= 1 && static_cast<unsigned char>(t[i]) <= 32) ++i;
  };
  skipBlanks();
  while (i < t.size()) {
    std::string item;
    if (t[i] == '"') {
      ++i;
      while (i < t.size()) {
        if (t[i] == '"') {
          if (i + 1 < t.size() && t[i + 1] == '"') {
            item.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item.push_back(t[i++]);
      }
    } else {
      while (i < t.size() && t[i] != ',' && static_cast<unsigned char>(t[i]) > 32) item.push_back(t[i++]);
    }
    items.push_back(std::move(item));
    skipBlanks();
    if (i < t.size() && t[i] == ',') {
      ++i;
      if (i >= t.size()) items.emplace_back();  // a comma at the very end
      skipBlanks();
    } else if (i < t.size() && t[i] == '\0') {
      // A NUL ends an item but is no blank: step over it so the scan moves on.
      ++i;
      skipBlanks();
    }
  }
  return items;
}

// Quotes an item holding a comma, quote or byte up to 32 and doubles its quotes, so SplitCommaText
// gives it back. A lone empty item is written as "" because empty text splits into no items; empty
// items among others stay bare, so a followed by an empty item becomes "a,".
std::string JoinCommaText(const std::vector<std::string>& items) {
  std::string out;
  for (size_t n = 0; n < items.size(); ++n) {
    if (n) out.push_back(',');
    const std::string& s = items[n];
    bool quote = s.empty() && items.size() == 1;
    for (char c : s)
      if (c == ',' || c == '"' || static_cast<unsigned char>(c) <= 32) quote = true;
    if (!quote) {
      out += s;
      continue;
    }
    out.push_back('"');
    for (char c : s) {
      if (c == '"') out.push_back('"');
      out.push_back(c);
    }
    out.push_back('"');
  }
  return out;
}

// Every line, the last included, is followed by eol; no lines give empty text.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol) {
  std::string out;
  for (const std::string& l : lines) out.append(l).append(eol);
  return out;
}

}  // namespace qv
