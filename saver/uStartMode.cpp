/*
 * Turns the command line into one start request. XScreenSaver's host-window forms are checked
 * first; otherwise the upper-cased two-character first argument picks the mode, and an ".EXE"
 * program name turns the saver, configuration and unknown cases into a windowed saver.
 * ParseWindowId reads window ids, and WindowIdMessage words the complaint when one is missing or
 * malformed.
 */
#include "saver/uStartMode.h"

#include "platform/AsciiCase.h"
#include "platform/PathParts.h"

namespace qv {

bool HasExeExtension(std::string_view programPath) {
  return UpperCase(PathExtension(programPath)) == ".EXE";
}

std::optional<uint64_t> ParseWindowId(std::string_view t) {
  int base = 10;
  // Requiring more than two characters keeps a bare "0x" decimal, where it then fails on the 'x'.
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
    // Checked after every digit, so v never nears 2^64 before the next multiply; "0x100000000" is
    // refused here.
    if (v > 0xFFFFFFFFull) return std::nullopt;  // X11 ids are 29-bit values
  }
  // Zero is refused whatever its spelling, so "0" and "0x0" both give nothing.
  if (v == 0) return std::nullopt;
  return v;
}

std::string WindowIdMessage(std::string_view from, std::string_view given) {
  const std::string f(from);
  // A name not starting with '-' or '/' is treated as an environment variable:
  // "XSCREENSAVER_WINDOW" gets the VAR=1234 forms, while "-window-id" gets quoted argument forms.
  const bool variable = !f.empty() && f[0] != '-' && f[0] != '/';
  const std::string forms = variable ? f + "=1234 or " + f + "=0x4a00007"
                                     : "\"" + f + " 1234\" or \"" + f + " 0x4a00007\"";
  const std::string expected =
      "a window id is a decimal number or \"0x\" and hex digits, as in " + forms;
  if (given.empty()) {
    if (variable) return f + " is empty: " + expected;
    return "\"" + f + "\" needs a window id as the next argument: " + expected;
  }
  return "\"" + std::string(given) + "\"" + (variable ? " in " + f : std::string()) +
         " is not a window id: " + expected;
}

// Matches "-X", "/X" or the bare letter exactly; the caller passes FirstArg, already upper-cased
// and cut to two characters.
static bool IsOneOf(const std::string& arg, char letter) {
  const char dash[] = {'-', letter, 0};
  const char slash[] = {'/', letter, 0};
  const char bare[] = {letter, 0};
  return arg == dash || arg == slash || arg == bare;
}

// XScreenSaver's forms; anywhere in the arguments.
static bool FindHostWindow(const std::vector<std::string>& args, const char* xssWindow,
                           TStartRequest& r) {
  // "-window-id" wins over "-root" wherever each appears; a missing or empty value is flagged, not
  // refused here.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-window-id" || a == "--window-id") {
      r.HostWindowFrom = a;
      r.HostWindowMissing = i + 1 >= args.size() || args[i + 1].empty();
      if (!r.HostWindowMissing) r.HostWindow = args[i + 1];
      return true;
    }
  }
  for (const std::string& a : args)
    if (a == "-root" || a == "--root") {
      // "-root" with the variable unset leaves HostWindow empty, which means the root window.
      r.HostWindow = xssWindow ? xssWindow : "";
      r.HostWindowFrom = "XSCREENSAVER_WINDOW";
      return true;
    }
  // With no arguments at all, a non-empty variable alone selects the host window.
  if (args.empty() && xssWindow && *xssWindow) {
    r.HostWindow = xssWindow;
    r.HostWindowFrom = "XSCREENSAVER_WINDOW";
    return true;
  }
  return false;
}

TStartRequest ChooseStartMode(const std::vector<std::string>& args, std::string_view programPath,
                              const char* xscreensaverWindow, bool hostWindowForms) {
  TStartRequest r;
  r.Windowed = HasExeExtension(programPath);
  // A show in a host window is never windowed, even for an ".EXE" name.
  if (hostWindowForms && FindHostWindow(args, xscreensaverWindow, r)) {
    r.Mode = TStartMode::Embedded;
    r.Windowed = false;
    return r;
  }
  // No arguments give an empty FirstArg, which leads to Config below unless the name ends in
  // ".EXE".
  r.FirstArg = UpperCase(args.empty() ? std::string() : args[0]).substr(0, 2);
  if (args.size() > 1) r.SecondArg = UpperCase(args[1]);
  const std::string& a = r.FirstArg;
  // The order matters: password and preview beat ".EXE", while ".EXE" beats configuration and
  // unknown forms, so "/c" on an ".EXE" file runs the saver.
  if (IsOneOf(a, 'A')) r.Mode = TStartMode::Password;
  else if (IsOneOf(a, 'P')) r.Mode = TStartMode::Preview;
  else if (IsOneOf(a, 'S') || r.Windowed) r.Mode = TStartMode::Saver;
  else if (a.empty() || IsOneOf(a, 'C')) r.Mode = TStartMode::Config;
  else r.Mode = TStartMode::None;
  return r;
}

std::optional<uint64_t> ConfigOwnerWindow(std::string_view a) {
  // One leading '/' or '-' is dropped; "/C:0x1F" gives 31, and "c:" alone is too short and gives
  // nothing.
  if (!a.empty() && (a[0] == '/' || a[0] == '-')) a.remove_prefix(1);
  if (a.size() < 3 || (a[0] != 'c' && a[0] != 'C') || a[1] != ':') return std::nullopt;
  return ParseWindowId(a.substr(2));
}

}  // namespace qv
