#pragma once
// The user's settings for one saver program: an INI file beside the program
// file, named after it ("Ocean Waves.scr" -> "Ocean Waves.ini"), section
// "Config". Only the saver window reads it and only the configuration
// dialog writes it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

struct TSettings {
  int32_t Speed = 100;
  bool Stretch = true;
  bool Proportional = false;
  bool Sound = true;
  bool Music = true;
  bool ShowClock = false;
  int32_t ClockPos = 1;
  bool operator==(const TSettings&) const = default;
};

// A settings file that could not be written; the text is
// "Unable to write to <path>".
class SettingsWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings path of a given program file: its folder, its file name up
// to the last ".", then ".ini".
std::string SettingsPathFor(std::string_view programPath);
// The settings path of the running program (/proc/self/exe).
std::string GetSettingsPath();
// The running program's own file.
std::string ProgramFilePath();

// The saver's read: Music defaults to the header's Music flag.
TSettings ReadSaverSettings(const std::string& path, bool headerMusic);
// The dialog's read: Music defaults to true.
TSettings ReadDialogSettings(const std::string& path);

// Writes Speed, Stretch, Proportional, Sound, Music, ClockPos, ShowClock in
// this order, each at once, keeping every other section and key. Throws
// SettingsWriteError on the first write that fails; keys written before it
// stay written.
void WriteSettings(const std::string& path, const TSettings& settings);

// Reads an integer the settings way: decimal, or hexadecimal after "0x",
// "0X" or "$"; anything else gives `def`.
int32_t ParseSettingInteger(std::string_view text, int32_t def);

}  // namespace qv
