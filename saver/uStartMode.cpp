#include "saver/uStartMode.h"

namespace qv {

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string PathFileName(std::string_view path, std::string_view separators) {
  const size_t sep = path.find_last_of(separators);
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string PathExtension(std::string_view path, std::string_view separators) {
  const std::string name = PathFileName(path, separators);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool HasExeExtension(std::string_view programPath) {
  return UpperCase(PathExtension(programPath)) == ".EXE";
}

std::optional<uint64_t> ParseWindowId(std::string_view t) {
  int base = 10;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  if (t.empty() || t.size() > 16) return std::nullopt;
  uint64_t v = 0;
  for (char c : t) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = v * base + d;
    if (v > 0xFFFFFFFFull) return std::nullopt;  // X11 ids are 29-bit values
  }
  if (v == 0) return std::nullopt;
  return v;
}

static bool IsOneOf(const std::string& arg, char letter) {
  const char dash[] = {'-', letter, 0};
  const char slash[] = {'/', letter, 0};
  const char bare[] = {letter, 0};
  return arg == dash || arg == slash || arg == bare;
}

// XScreenSaver's forms; anywhere in the arguments.
static bool FindHostWindow(const std::vector<std::string>& args, const char* xssWindow,
                           std::string& host) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-window-id" || a == "--window-id") {
      host = i + 1 < args.size() ? args[i + 1] : std::string("?");
      return true;
    }
  }
  for (const std::string& a : args)
    if (a == "-root" || a == "--root") {
      host = xssWindow ? xssWindow : "";
      return true;
    }
  if (args.empty() && xssWindow && *xssWindow) {
    host = xssWindow;
    return true;
  }
  return false;
}

TStartRequest ChooseStartMode(const std::vector<std::string>& args, std::string_view programPath,
                              const char* xscreensaverWindow) {
  TStartRequest r;
  r.Windowed = HasExeExtension(programPath);
  if (FindHostWindow(args, xscreensaverWindow, r.HostWindow)) {
    r.Mode = TStartMode::Embedded;
    r.Windowed = false;
    return r;
  }
  r.FirstArg = UpperCase(args.empty() ? std::string() : args[0]).substr(0, 2);
  if (args.size() > 1) r.SecondArg = UpperCase(args[1]);
  const std::string& a = r.FirstArg;
  if (IsOneOf(a, 'A')) r.Mode = TStartMode::Password;
  else if (IsOneOf(a, 'P')) r.Mode = TStartMode::Preview;
  else if (IsOneOf(a, 'S') || r.Windowed) r.Mode = TStartMode::Saver;
  else if (a.empty() || IsOneOf(a, 'C')) r.Mode = TStartMode::Config;
  else r.Mode = TStartMode::None;
  return r;
}

}  // namespace qv
