/*
 * Maps a program file to its INI settings file and reads or writes the seven keys of section
 * "Config" through IniStore. Each key that is missing or does not parse reads as its default.
 * WriteSettings follows symbolic links to the real file and refuses an existing file it has no
 * write permission for. It loads the file first so other keys stay, then saves the whole file
 * after each key.
 */
#include "config/uSettings.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/IniStore.h"
#include "platform/SystemFolders.h"

namespace qv {

static constexpr std::string_view kSection = "Config";

std::string SettingsPathFor(std::string_view programPath) {
  const size_t sep = programPath.rfind('/');
  const std::string_view folder =
      sep == std::string_view::npos ? std::string_view() : programPath.substr(0, sep + 1);
  const std::string_view name =
      sep == std::string_view::npos ? programPath : programPath.substr(sep + 1);
  const size_t dot = name.rfind('.');
  // Only the last dot ends the base, so "a.b.scr" becomes "a.b.ini".
  const std::string_view base = dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
  return std::string(folder).append(base).append(".ini");
}

std::string ProgramFilePath() { return RunningProgramFile(); }

std::string GetSettingsPath() { return SettingsPathFor(ProgramFilePath()); }

int32_t ParseSettingInteger(std::string_view text, int32_t def) {
  std::optional<int32_t> v;
  // "$1F" is parsed as "0x1F"; "$", "$+1" and "$-5" all give def.
  if (!text.empty() && text[0] == '$') {
    if (text.size() > 1 && text[1] != '+' && text[1] != '-')
      v = IniStore::ParseInteger(std::string("0x").append(text.substr(1)));
  } else {
    v = IniStore::ParseInteger(text);
  }
  return v ? *v : def;
}

static int32_t ReadInt(const IniStore& ini, std::string_view key, int32_t def) {
  const auto text = ini.Find(kSection, key);
  return text ? ParseSettingInteger(*text, def) : def;
}

static bool ReadFlag(const IniStore& ini, std::string_view key, bool def) {
  // Any nonzero value counts as true, so "2" reads as on.
  return ReadInt(ini, key, def ? 1 : 0) != 0;
}

static TSettings Read(const std::string& path, bool musicDefault) {
  IniStore ini;
  ini.LoadFile(path);  // a missing file reads as all defaults
  TSettings s;
  // These defaults equal TSettings' own, except Music, whose default the caller chooses.
  s.Speed = ReadInt(ini, "Speed", 100);
  s.Stretch = ReadFlag(ini, "Stretch", true);
  s.Proportional = ReadFlag(ini, "Proportional", false);
  s.Sound = ReadFlag(ini, "Sound", true);
  s.Music = ReadFlag(ini, "Music", musicDefault);
  s.ShowClock = ReadFlag(ini, "ShowClock", false);
  s.ClockPos = ReadInt(ini, "ClockPos", 1);
  return s;
}

TSettings ReadSaverSettings(const std::string& path, bool headerMusic) {
  return Read(path, headerMusic);
}

TSettings ReadDialogSettings(const std::string& path) { return Read(path, true); }

// The file a write lands in: a settings file that is a symbolic link is
// written through, so that it stays a link (the new text replaces its
// target, atomically, beside the target).
static std::string WriteTarget(const std::string& path) {
  namespace fs = std::filesystem;
  std::string target = path;
  // The 40-hop limit ends a loop of links that point at each other.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
    const std::string link = fs::read_symlink(target, ec).string();
    // A link that cannot be read stops the walk, and the write goes to the last path reached.
    if (ec || link.empty()) return target;
    const size_t sep = target.rfind('/');
    // A relative link resolves against the link's own folder, so "/a/b.ini" pointing to
    // "../c/b.ini" gives "/a/../c/b.ini".
    target = link[0] == '/' || sep == std::string::npos ? link : target.substr(0, sep + 1) + link;
  }
  return target;
}

void WriteSettings(const std::string& path, const TSettings& s) {
  const std::string target = WriteTarget(path);
  // The message names the path the caller gave, not the link target.
  const auto fail = [&] { throw SettingsWriteError("Unable to write to " + path); };
  // A file the user may not write is not replaced behind its back.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) fail();
  IniStore ini;
  // Loading first keeps every other section and key; a file that does not exist yet is created by
  // the first save.
  ini.LoadFile(target);
  const auto put = [&](std::string_view key, int32_t value) {
    ini.WriteInteger(kSection, key, value);
    // Every key saves the whole file, so one successful write saves it seven times.
    if (!ini.SaveFile(target)) fail();
  };
  put("Speed", s.Speed);
  put("Stretch", s.Stretch ? 1 : 0);
  put("Proportional", s.Proportional ? 1 : 0);
  put("Sound", s.Sound ? 1 : 0);
  put("Music", s.Music ? 1 : 0);
  put("ClockPos", s.ClockPos);
  put("ShowClock", s.ShowClock ? 1 : 0);
}

}  // namespace qv
