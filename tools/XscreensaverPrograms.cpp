#include "tools/XscreensaverPrograms.h"

#include <charconv>
#include <vector>

namespace qvtool {
namespace {

constexpr std::string_view kProgramsKey = "programs:";
constexpr std::string_view kSelectedKey = "selected:";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// One physical line: its text without the line end, whether that text ends
// in a backslash (the resource goes on), and whether a '\n' follows it.
struct Line {
  std::string_view Body;
  bool Joined = false;
  bool HasNewline = false;
  std::string_view Content() const { return Joined ? Body.substr(0, Body.size() - 1) : Body; }
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    Line l;
    l.Body = text.substr(0, nl);
    l.HasNewline = nl != std::string_view::npos;
    l.Joined = !l.Body.empty() && l.Body.back() == '\\';
    lines.push_back(l);
    text.remove_prefix(l.HasNewline ? nl + 1 : text.size());
  }
  return lines;
}

std::string Join(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) {
    out += l.Body;
    if (l.HasNewline) out += '\n';
  }
  return out;
}

// Index of the first line of the resource `key`, looking only at lines that
// start a resource (the line before does not end in a backslash).
std::optional<size_t> FindResource(const std::vector<Line>& lines, std::string_view key) {
  bool continued = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!continued) {
      std::string_view s = lines[i].Body;
      while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
      if (s.substr(0, key.size()) == key) return i;
    }
    continued = lines[i].Joined;
  }
  return std::nullopt;
}

struct Entry {
  std::string Text;  // trimmed, without its `\n`
  size_t FirstLine = 0;
  bool OneLine = true;
};

// The programs: resource: its lines [First, Last] and its entries in order.
struct Programs {
  size_t First = 0, Last = 0;
  std::vector<Entry> Entries;
};

std::optional<Programs> ParsePrograms(const std::vector<Line>& lines) {
  const std::optional<size_t> first = FindResource(lines, kProgramsKey);
  if (!first) return std::nullopt;
  Programs p;
  p.First = p.Last = *first;
  while (lines[p.Last].Joined && p.Last + 1 < lines.size()) ++p.Last;

  // The value with the joins taken out, each character tagged with its line.
  std::string value;
  std::vector<size_t> lineOf;
  for (size_t i = p.First; i <= p.Last; ++i) {
    std::string_view c = lines[i].Content();
    if (i == p.First) c.remove_prefix(c.find(':') + 1);
    value += c;
    lineOf.insert(lineOf.end(), c.size(), i);
  }
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find("\\n", start);
    if (end == std::string::npos) end = value.size();
    size_t a = start, b = end;
    while (a < b && (IsBlank(value[a]) || value[a] == '\r')) ++a;
    while (b > a && (IsBlank(value[b - 1]) || value[b - 1] == '\r')) --b;
    if (a < b) p.Entries.push_back({value.substr(a, b - a), lineOf[a], lineOf[a] == lineOf[b - 1]});
    start = end + 2;
  }
  return p;
}

// The program an entry runs: its first word after the optional '-' (off),
// visual ("GL:") and quoted label.
std::string_view ProgramOf(std::string_view e) {
  e = Trim(e);
  if (!e.empty() && e.front() == '-') e = Trim(e.substr(1));
  const size_t word = e.find_first_of(" \t\"");
  if (word != 0 && word != std::string_view::npos && e[word - 1] == ':') e = Trim(e.substr(word));
  if (!e.empty() && e.front() == '"') {
    const size_t close = e.find('"', 1);
    e = close == std::string_view::npos ? std::string_view() : Trim(e.substr(close + 1));
  }
  return e.substr(0, e.find_first_of(" \t"));
}

std::optional<size_t> FindEntry(const Programs& p, std::string_view program) {
  for (size_t i = 0; i < p.Entries.size(); ++i)
    if (ProgramOf(p.Entries[i].Text) == program) return i;
  return std::nullopt;
}

// Moves a `selected:` index that points past `removed` down by one.
void ShiftSelected(std::vector<Line>& lines, std::string& storage, int removed) {
  const std::optional<size_t> at = FindResource(lines, kSelectedKey);
  if (!at) return;
  const std::string_view body = lines[*at].Body;
  const size_t from = body.find(':') + 1;
  size_t digits = body.find_first_not_of(" \t", from);
  if (digits == std::string_view::npos) return;
  int n = 0;
  const auto [end, ec] = std::from_chars(body.data() + digits, body.data() + body.size(), n);
  if (ec != std::errc() || n <= removed) return;
  storage = std::string(body.substr(0, digits)) + std::to_string(n - 1) +
            std::string(body.substr(size_t(end - body.data())));
  lines[*at].Body = storage;
}

}  // namespace

std::string XscreensaverPrograms::EntryText(std::string_view label, std::string_view command) {
  return "  \"" + std::string(label) + "\"  " + std::string(command) + " \\n";
}

std::optional<int> XscreensaverPrograms::Find(std::string_view text, std::string_view program) {
  const std::optional<Programs> p = ParsePrograms(SplitLines(text));
  if (!p) return std::nullopt;
  const std::optional<size_t> i = FindEntry(*p, program);
  if (!i) return std::nullopt;
  return int(*i);
}

std::optional<XscreensaverPrograms::Edit> XscreensaverPrograms::Add(std::string_view text,
                                                                    std::string_view entry) {
  std::vector<Line> lines = SplitLines(text);
  const std::optional<Programs> p = ParsePrograms(lines);
  if (!p) return std::nullopt;
  // The last line that holds anything: the last entry's, or the key's own.
  size_t k = p->First;
  for (size_t i = p->First + 1; i <= p->Last; ++i)
    if (!Trim(lines[i].Content()).empty()) k = i;
  std::string_view tail = Trim(lines[k].Content());
  if (k == p->First) tail = Trim(tail.substr(tail.find(':') + 1));
  const bool emptyList = k == p->First && tail.empty();
  if (!emptyList && (tail.size() < 2 || tail.substr(tail.size() - 2) != "\\n")) return std::nullopt;
  if (lines[k].Joined && !lines[k].HasNewline) return std::nullopt;

  // The new line takes over how line k ended; line k then goes on to it.
  std::string added(entry);
  Line ours;
  ours.HasNewline = lines[k].HasNewline;
  ours.Joined = lines[k].Joined;
  if (ours.Joined) added += '\\';
  std::string joinedK;
  if (!lines[k].Joined) {
    joinedK = std::string(lines[k].Body) + "\\";
    lines[k].Body = joinedK;
    lines[k].Joined = lines[k].HasNewline = true;
  }
  ours.Body = added;
  lines.insert(lines.begin() + std::ptrdiff_t(k + 1), ours);
  return Edit{Join(lines), int(p->Entries.size())};
}

std::optional<XscreensaverPrograms::Edit> XscreensaverPrograms::Remove(std::string_view text,
                                                                       std::string_view program) {
  std::vector<Line> lines = SplitLines(text);
  const std::optional<Programs> p = ParsePrograms(lines);
  if (!p) return std::nullopt;
  const std::optional<size_t> found = FindEntry(*p, program);
  if (!found) return std::nullopt;
  const Entry& e = p->Entries[*found];
  const size_t at = e.FirstLine;
  const bool alone = e.OneLine && at != p->First &&
                     (*found + 1 == p->Entries.size() || p->Entries[*found + 1].FirstLine != at) &&
                     (*found == 0 || p->Entries[*found - 1].FirstLine != at);
  if (!alone) return std::nullopt;

  // A line that ended the resource hands its ending back to the line before.
  std::string before;
  if (!lines[at].Joined) {
    Line& prev = lines[at - 1];
    before = std::string(prev.Body.substr(0, prev.Body.size() - 1));
    prev.Body = before;
    prev.Joined = false;
    prev.HasNewline = lines[at].HasNewline;
  }
  lines.erase(lines.begin() + std::ptrdiff_t(at));
  std::string selected;
  ShiftSelected(lines, selected, int(*found));
  return Edit{Join(lines), int(*found)};
}

}  // namespace qvtool
