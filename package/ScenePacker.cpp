/*
 * Reads a UTF-8 INI scene and the pictures, sounds, object files and music it names. From them it
 * produces a ProjectDescription, the extra files a saver carries, and the header values. ReadScene
 * does all parsing and checking and throws on the first hard error, while softer problems such as
 * a mask size mismatch become warnings. Pack serializes the project with ProjectWriter and either
 * writes it alone or passes it to ContainerWriter, ahead of the bundle's files, to append to a
 * copy of a player. Texts are converted to Windows-1252 before they are stored.
 */
#include "package/ScenePacker.h"

#include <filesystem>
#include <stdexcept>

#include "package/uFileIO.h"
#include "package/uHeader.h"
#include "platform/IniStore.h"
#include "platform/JpegEncoder.h"
#include "platform/PathParts.h"
#include "platform/PictureLoader.h"
#include "platform/TextCodec.h"
#include "platform/FileBytes.h"
#include "platform/AsciiCase.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxSceneFile = size_t(256) << 20;  // any single packed file

// Relative names are taken from the scene's folder, and an absolute name is used as given.
std::string Resolve(const fs::path& folder, const std::string& name) {
  const fs::path p(name);
  return (p.is_absolute() ? p : folder / p).string();
}

// Lines of a text, without their CR / LF ends.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    // A CR LF pair counts as one line end. For example, "a\r\r\nb" gives "a", "" and "b", and a
    // trailing line end adds no empty last line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    pos = end + 1;
  }
  return lines;
}

bool IsObjectSectionName(std::string_view name) {
  // Requires "Obj" (any case) followed by at least one digit and nothing else: Obj0 and OBJ12
  // match, while Obj and Obj1a do not.
  if (name.size() < 4 || !EqualsNoCase(name.substr(0, 3), "Obj")) return false;
  for (char c : name.substr(3))
    if (c < '0' || c > '9') return false;
  return true;
}

// "\n" in a one-line INI value stands for a line break (CR LF in the file).
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only backslash-n is an escape; any other backslash, including a trailing one, is kept as is.
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

Surface32 LoadPicture(const std::string& path, const char* what) {
  try {
    return PictureLoader::LoadFile(path).Image;
  } catch (const std::exception& e) {
    // Keeps the loader's reason and adds which picture and which path failed.
    throw std::runtime_error(std::string(what) + " " + path + ": " + e.what());
  }
}

TWaveParam ReadWave(const IniStore& ini, const std::string& section) {
  // Each key missing from the section keeps its TWaveParam default.
  TWaveParam w;  // defaults
  auto i32 = [&](const char* key, int32_t def) { return ini.ReadInteger(section, key, def); };
  auto flag = [&](const char* key, uint8_t def) {
    // Any non-zero integer is stored as 1, so flags are always 0 or 1.
    return static_cast<uint8_t>(ini.ReadInteger(section, key, def) != 0);
  };
  w.Amplitude = i32("Amplitude", w.Amplitude);
  w.Frequency = i32("Frequency", w.Frequency);
  w.Speed = i32("Speed", w.Speed);
  w.WaveMode = i32("WaveMode", w.WaveMode);
  w.HorzWave = flag("HorzWave", w.HorzWave);
  w.VertWave = flag("VertWave", w.VertWave);
  w.Perspective = flag("Perspective", w.Perspective);
  w.Period = i32("Period", w.Period);
  w.Jitter = i32("Jitter", w.Jitter);
  w.Reflection = flag("Reflection", w.Reflection);
  return w;
}

std::string ExtraInfoText(const IniStore& ini) {
  std::vector<std::string> items;
  // BuildScr comes before BuildExe. Each present section adds its bracketed name and then its
  // key=value items, and absent sections add nothing.
  for (const char* section : {"BuildScr", "BuildExe"}) {
    if (!ini.SectionExists(section)) continue;
    items.push_back(std::string("[") + section + "]");
    for (const std::string& key : ini.Keys(section))
      items.push_back(Utf8ToWin1252(key + "=" + ini.ReadString(section, key, "")));
  }
  return JoinCommaText(items);
}

}  // namespace

std::string ScenePacker::ObjectSections(const std::string& text) {
  std::string out;
  bool inObject = false;
  for (std::string_view raw : SplitLines(text)) {
    const std::string line = Trim(raw);
    // Each section header line switches inObject on or off. So lines before the first section and
    // lines inside other sections are dropped, while an object section's header is kept. Lines are
    // appended untrimmed.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
      inObject = IsObjectSectionName(Trim(std::string_view(line).substr(1, line.size() - 2)));
    if (inObject) out.append(raw).append("\r\n");
  }
  return out;
}

SceneBundle ScenePacker::ReadScene(const std::string& scenePath) {
  // The scene text itself is capped at 16 MiB.
  const std::vector<uint8_t> raw = ReadFileBytes(scenePath, size_t(16) << 20);
  std::string text(raw.begin(), raw.end());
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a UTF-8 byte order mark
  const IniStore ini(text);
  const fs::path folder = fs::path(scenePath).parent_path();
  SceneBundle b;
  ProjectDescription& p = b.Project;

  const int quality = ini.ReadInteger("Scene", "JpegQuality", 90);
  if (quality < 1 || quality > 100) throw std::runtime_error("JpegQuality must be 1..100");
  p.Title = Utf8ToWin1252(ini.ReadString("Scene", "Title", ""));
  p.Description = Utf8ToWin1252(Unescape(ini.ReadString("Scene", "Description", "")));

  const std::string bgName = ini.ReadString("Scene", "Background", "");
  if (bgName.empty()) throw std::runtime_error("[Scene] Background is missing");
  const Surface32 background = LoadPicture(Resolve(folder, bgName), "background");
  p.BackgroundJpeg = JpegEncoder::Encode(background, quality);
  const std::string picName = ini.ReadString("Scene", "Picture", "");
  // Without a separate Picture, the background's JPEG is reused as the picture.
  p.PictureJpeg = picName.empty()
                      ? p.BackgroundJpeg
                      : JpegEncoder::Encode(LoadPicture(Resolve(folder, picName), "picture"), quality);

  const std::string maskName = ini.ReadString("Scene", "Mask", "");
  if (maskName.empty()) {
    // With no mask file, an all-zero mask of the background's size is used, so there are no wave
    // regions.
    p.Mask = EncodeMask(Surface32(background.Width(), background.Height(), 0));
  } else {
    const Surface32 mask = LoadPicture(Resolve(folder, maskName), "mask");
    if (mask.Width() != background.Width() || mask.Height() != background.Height())
      b.Warnings.push_back("the mask is " + std::to_string(mask.Width()) + " x " +
                           std::to_string(mask.Height()) + ", the background " +
                           std::to_string(background.Width()) + " x " +
                           std::to_string(background.Height()));
    // A mask of another size is still encoded as it is; only the warning records the mismatch.
    p.Mask = EncodeMask(mask);
  }
  p.LegacySound = Utf8ToWin1252(ini.ReadString("Scene", "LegacySound", "<NO SOUND>"));

  // Sections Wave1 to Wave8 fill layers 0 to 7.
  for (int i = 0; i < 8; ++i) p.WaveParams[i] = ReadWave(ini, "Wave" + std::to_string(i + 1));

  TWeatherParam& w = p.Weather;
  w.WeatherType = ini.ReadInteger("Weather", "WeatherType", 0);
  w.Amount = ini.ReadInteger("Weather", "Amount", 0);
  w.SpeedLevel = ini.ReadInteger("Weather", "SpeedLevel", 0);
  w.SizeOrAngle = ini.ReadInteger("Weather", "SizeOrAngle", 0);
  w.DropLength = ini.ReadInteger("Weather", "DropLength", 0);
  w.Opacity = ini.ReadInteger("Weather", "Opacity", 0);

  // Sound slots: used slots first; the player ignores a slot after an empty one.
  bool gap = false;
  for (int i = 0; i < 8; ++i) {
    const std::string section = "Sound" + std::to_string(i);
    const std::string file = ini.ReadString(section, "File", "");
    if (file.empty()) {
      gap = true;
      continue;
    }
    // For example, Sound0 set, Sound1 empty and Sound2 set throws at Sound2, while empty slots
    // only at the end pass.
    if (gap) throw std::runtime_error("[" + section + "] follows an empty sound slot");
    TSoundParam& s = p.Sounds[i];
    s.FileName = Utf8ToWin1252(StoredFilePart(file));
    if (s.FileName.size() > 255) throw std::runtime_error("sound file name longer than 255");
    s.PlayMode = ini.ReadInteger(section, "PlayMode", 0);
    s.MinDelay = ini.ReadInteger(section, "MinDelay", 0);
    s.MaxDelay = ini.ReadInteger(section, "MaxDelay", 0);
    // The entry name comes from the slot index and stored name through SoundEntryName, the same
    // call PointAtEntries uses to find it again.
    b.Files.push_back({SoundEntryName(i, s.FileName),
                       ReadFileBytes(Resolve(folder, file), kMaxSceneFile)});
  }

  // Objects: sections Obj0..Obj<n-1>, each of a known kind, so that object i
  // of the player's list is section "Obj" + i.
  p.ObjectText = Utf8ToWin1252(ObjectSections(text));
  // The object sections are parsed on their own so their count and names can be checked against
  // positions.
  const IniStore objects(p.ObjectText);
  const std::vector<std::string> names = objects.Sections();
  // Checks by position: with three object sections, Obj0, Obj1 and Obj2 must each exist with
  // ObjType IMG or GIF. For example, Obj0, Obj1 and Obj5 fail at Obj2.
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string section = "Obj" + std::to_string(i);
    const std::string kind = objects.ReadString(section, "ObjType", "");
    if (!objects.SectionExists(section) || (kind != "IMG" && kind != "GIF"))
      throw std::runtime_error("object sections must be Obj0..Obj" + std::to_string(names.size() - 1) +
                               ", each with ObjType IMG or GIF (" + section + ")");
    // Filename is read from the UTF-8 scene, not from the converted object text, so the path that
    // is opened stays UTF-8.
    const std::string file = ini.ReadString(section, "Filename", "");
    if (file.empty()) throw std::runtime_error("[" + section + "] has no Filename");
    b.Files.push_back({ObjectEntryName(static_cast<int>(i), Utf8ToWin1252(file)),
                       ReadFileBytes(Resolve(folder, file), kMaxSceneFile)});
  }

  p.ExtraInfo = ExtraInfoText(ini);

  const std::string music = ini.ReadString("Music", "File", "");
  // Enabled defaults to whether a music file is named.
  b.Header.Music = ini.ReadBool("Music", "Enabled", !music.empty());
  b.Header.MusicFile = Utf8ToWin1252(StoredFilePart(music));
  b.Header.MusicVolume = ini.ReadInteger("Music", "MusicVolume", 100);
  b.Header.SoundVolume = ini.ReadInteger("Music", "SoundVolume", 100);
  // The music file is appended last, after the sounds and objects.
  if (!music.empty())
    b.Files.push_back({MusicEntryName(b.Header.MusicFile),
                       ReadFileBytes(Resolve(folder, music), kMaxSceneFile)});
  return b;
}

SceneBundle ScenePacker::Pack(const std::string& scenePath, const std::string& outPath,
                              const std::optional<std::string>& player) {
  SceneBundle b = ReadScene(scenePath);
  std::vector<uint8_t> project = ProjectWriter::Write(b.Project);
  if (!player) {
    // Without a player only the project is written, and the bundle's files are not written
    // anywhere.
    WriteFileBytes(outPath, project);
    return b;
  }
  std::vector<ContainerEntry> entries;
  // The project comes first here, which makes it entry 2 after the header WriteSaver puts first;
  // that is where ProjectInspector and ProjectPath look for it.
  entries.push_back({kProjectEntryName, std::move(project)});
  // The bytes are moved out, so the returned bundle's Files keep their names but are left
  // moved-from.
  for (ContainerEntry& e : b.Files) entries.push_back({e.Name, std::move(e.Bytes)});
  ContainerWriter::WriteSaver(*player, entries, b.Header, outPath);
  return b;
}

}  // namespace qv
