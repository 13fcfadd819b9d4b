#pragma once
// Choice of the process's one mode from its arguments and its own file name.
//
// The first argument is upper-cased and cut to two characters, so "/s",
// "/S5" and "S" all select the saver and "/c:1234" the configuration. A
// program file with the ".EXE" extension runs every mode but the password
// and preview forms as a saver in a normal window.
//
// Linux screen-saver daemons (XScreenSaver) start a saver with "-root" or
// "-window-id ID" and may name the window in $XSCREENSAVER_WINDOW; those
// forms are looked for first and run the show inside that window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class TStartMode {
  None,      // unknown first argument: the process ends at once
  Password,  // change the screen-saver password
  Preview,   // draw the background into another program's window
  Saver,     // the show, full screen or (".EXE") in a normal window
  Config,    // the configuration dialog
  Embedded,  // the show inside a host window (XScreenSaver)
};

struct TStartRequest {
  TStartMode Mode = TStartMode::None;
  std::string FirstArg;   // upper-cased, cut to two characters
  std::string SecondArg;  // upper-cased
  bool Windowed = false;  // the program file's extension is ".EXE"
  // Embedded mode: the host window's id as given ("" means the root window),
  // where it came from ("-window-id" as spelt, or "XSCREENSAVER_WINDOW"),
  // and whether the option came without its value.
  std::string HostWindow;
  std::string HostWindowFrom;
  bool HostWindowMissing = false;
};

// `args` are the arguments after the program name; `xscreensaverWindow` is
// the value of $XSCREENSAVER_WINDOW, or null when it is not set.
// `hostWindowForms` false (Windows) leaves XScreenSaver's forms unlooked-for.
TStartRequest ChooseStartMode(const std::vector<std::string>& args, std::string_view programPath,
                              const char* xscreensaverWindow, bool hostWindowForms = true);

// The window that asked for the configuration, from a first argument of the
// form "/c:1234" (also "-c:" or "c:", any letter case), as ParseWindowId
// reads it; nothing for any other form.
std::optional<uint64_t> ConfigOwnerWindow(std::string_view firstArg);

bool HasExeExtension(std::string_view programPath);

// A window id in decimal or, after "0x"/"0X", in hexadecimal; nothing for
// an empty, malformed, zero or out-of-range text.
std::optional<uint64_t> ParseWindowId(std::string_view text);

// The line for a window id that is missing (`given` empty) or malformed,
// saying which form is expected. `from` is the option that takes the id
// ("/p", "-window-id") or the environment variable that held it.
std::string WindowIdMessage(std::string_view from, std::string_view given);

}  // namespace qv
