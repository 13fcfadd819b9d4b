/*
 * Builds one ordered JSON description of either a saver or a bare project file. Inspect first
 * looks for a resource container. When it finds one, it records the container's offset, entry
 * count and stored entry sizes, extracts the first two entries into a scratch folder, and loads
 * them as header and project. When it finds none, it loads the file itself as a project. The
 * helpers turn the loaded header and project into JSON and convert each Windows-1252 text to
 * UTF-8. The project part is written after every load attempt, from whatever the project object
 * holds, while Loaded and Reason tell whether the load succeeded.
 */
#include "package/ProjectInspector.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "objects/ObjectsJson.h"
#include "package/uHeader.h"
#include "package/uProjectExtractor.h"
#include "package/uQVProject.h"
#include "platform/TempFolder.h"
#include "platform/TextCodec.h"

namespace qv {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The stored sizes of the container's entries, up to where the file ends.
Json EntrySizes(std::span<const uint8_t> file, int64_t dataOffset, int32_t count) {
  Json sizes = Json::array();
  for (const StoredEntry& e : ContainerEntries(file, dataOffset, count))
    sizes.push_back(e.StoredSize);
  return sizes;
}

Json HeaderJson(const THeader& h) {
  Json res = Json::array();
  // The argument caps how many names are read, so a damaged header cannot ask for an unbounded
  // list. ResCount is reported as stored, so it can be larger than the number of names in Res.
  for (const std::string& name : h.ResNames(65536)) res.push_back(Win1252ToUtf8(name));
  return Json{{"ResCount", h.ResCount()},         {"Res", res},
              {"Music", h.Music()},               {"MusicFile", Win1252ToUtf8(h.MusicFile())},
              {"MusicVolume", h.MusicVolume()},   {"SoundVolume", h.SoundVolume()}};
}

Json Size(const Surface32& s) { return Json::array({s.Width(), s.Height()}); }

Json ProjectJson(TProject& p) {
  // Counts every mask pixel by its raw 32-bit value. Because std::map keeps its keys sorted, the
  // ordered JSON object lists the values in ascending order.
  std::map<uint32_t, int64_t> histogram;
  for (int y = 0; y < p.Mask.Height(); ++y) {
    const uint32_t* row = p.Mask.Row(y);
    for (int x = 0; x < p.Mask.Width(); ++x) ++histogram[row[x]];
  }
  Json hist = Json::object();
  for (const auto& [value, count] : histogram) {
    // Nine chars hold eight hex digits and the terminating zero. %08X pads with zeros, so
    // 0x00FF00FF becomes "00FF00FF".
    char key[9];
    std::snprintf(key, sizeof key, "%08X", value);
    hist[key] = count;
  }
  Json waves = Json::array();
  for (const TWaveParam& w : p.WaveParams)
    waves.push_back(Json{{"Amplitude", w.Amplitude},   {"Frequency", w.Frequency},
                         {"Speed", w.Speed},           {"WaveMode", w.WaveMode},
                         {"HorzWave", w.HorzWave},     {"VertWave", w.VertWave},
                         {"Perspective", w.Perspective}, {"Period", w.Period},
                         {"Jitter", w.Jitter},         {"Reflection", w.Reflection}});
  const TWeatherParam& w = p.WeatherParam;
  Json sounds = Json::array();
  // Only the first SoundCount slots are listed, not all eight.
  for (int i = 0; i < p.SoundCount(); ++i) {
    const TSoundParam& s = p.Sounds[i];
    sounds.push_back(Json{{"FileName", Win1252ToUtf8(s.FileName)},
                          {"PlayMode", s.PlayMode},
                          {"MinDelay", s.MinDelay},
                          {"MaxDelay", s.MaxDelay}});
  }
  const TExtraInfo& e = p.ExtraInfo;
  return Json{
      {"Title", Win1252ToUtf8(p.Title)},
      {"Description", Win1252ToUtf8(p.Description)},
      {"Background", Size(p.Background)},
      {"Picture", Size(p.Picture)},
      {"Mask", Size(p.Mask)},
      {"MaskHistogram", hist},
      {"WaveParams", waves},
      {"WeatherParam",
       Json{{"WeatherType", w.WeatherType}, {"Amount", w.Amount}, {"SpeedLevel", w.SpeedLevel},
            {"SizeOrAngle", w.SizeOrAngle}, {"DropLength", w.DropLength}, {"Opacity", w.Opacity}}},
      {"Sounds", sounds},
      {"ExtraInfo",
       Json{{"ExeFileName", Win1252ToUtf8(e.ExeFileName)},
            {"ExeSound", e.ExeSound},
            {"ExeMusicFile", Win1252ToUtf8(e.ExeMusicFile)},
            {"ExeMusic", e.ExeMusic},
            {"ScrFileName", Win1252ToUtf8(e.ScrFileName)},
            {"ScrMusicFile", Win1252ToUtf8(e.ScrMusicFile)},
            {"ScrMusic", e.ScrMusic},
            {"ScrSound", e.ScrSound}}},
      {"Objects", ObjectsToJson(p.Objects)},
      {"ObjectsNotLoaded", p.Objects.NotLoaded()},
  };
}

}  // namespace

Inspection ProjectInspector::Inspect(const std::string& path) {
  // The file is opened here only to tell whether it can be read at all, so an unreadable path
  // throws before any parsing. Later load failures are reported through Loaded and Reason instead.
  if (FILE* f = std::fopen(path.c_str(), "rb"))
    std::fclose(f);
  else
    throw std::runtime_error("cannot open " + path);

  Inspection r;
  Json& j = r.Json;
  int64_t dataOffset = 0;
  int32_t count = 0;
  const std::vector<uint8_t> file = ReadProgramFile(path);
  const bool found = LocateResources(file, dataOffset, count);
  TProject project;
  if (found) {
    j["container"] = Json{{"dataOffset", dataOffset},
                          {"count", count},
                          {"sizes", EntrySizes(file, dataOffset, count)}};
    // Entry 1 is the header and entry 2 the project, whatever names the
    // header gives them.
    TempFolder scratch("qvinspect-");
    // The project goes to a fixed scratch name because the header's own entry names are not used
    // here.
    const std::string headerPath = scratch.File(kHeaderFileName);
    const std::string projectPath = scratch.File("project.qvp");
    ExtractResources(file, {headerPath, projectPath});
    // The loads are chosen by count, not by which files were written. For example, a count of 1
    // gives a header, no project load, and the "no project entry" reason.
    if (count >= 1) {
      THeader header;
      header.LoadFromFile(headerPath);
      j["header"] = HeaderJson(header);
    } else {
      j["header"] = nullptr;
    }
    if (count >= 2) {
      r.Loaded = project.Load(projectPath);
      if (!r.Loaded) r.Reason = "the project did not load: " + project.LastError();
    } else {
      r.Reason = "the container holds no project entry";
    }
  } else {
    j["container"] = nullptr;
    j["header"] = nullptr;
    r.Loaded = project.Load(path);
    if (!r.Loaded)
      r.Reason = project.LastError() == "Incorrect Project File!"
                     ? path + " is neither a saver nor a project file"
                     : "the project did not load: " + project.LastError();
  }
  j["loaded"] = r.Loaded;
  // Filled even when loading failed, so the output always has the same keys.
  j["project"] = ProjectJson(project);
  return r;
}

}  // namespace qv
