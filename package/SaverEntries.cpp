/*
 * Unpacks a saver's container into a folder in two passes. The first pass extracts only the
 * header, and the header's names then decide what the second pass extracts and under which file
 * names. The result gathers each written path once, the path of every entry, the refused names and
 * the music path. PointAtEntries rewrites a loaded project's sound and picture-object file names
 * to the names those entries were extracted under.
 */
#include "package/SaverEntries.h"

#include <algorithm>

#include "objects/uAnimImgObject.h"
#include "package/uQVProject.h"
#include "platform/TextCodec.h"

namespace qv {

// More entries than any real saver holds; keeps a damaged header from
// asking for billions of names.
static constexpr int32_t kMaxEntries = 4096;

SaverEntries ExtractSaverEntries(const std::string& programFile, const std::string& folder) {
  return ExtractSaverEntries(ReadProgramFile(programFile), folder);
}

SaverEntries ExtractSaverEntries(std::span<const uint8_t> programFile, const std::string& folder) {
  SaverEntries e;
  // Keeps Written free of duplicates in first-seen order, since the second pass may write a path
  // the first pass already wrote.
  const auto note = [&e](const std::vector<std::string>& paths) {
    for (const std::string& p : paths)
      if (std::find(e.Written.begin(), e.Written.end(), p) == e.Written.end())
        e.Written.push_back(p);
  };
  e.HeaderPath = folder + "/" + kHeaderFileName;
  const ExtractResult head = ExtractResourcesInto(programFile, folder, {kHeaderFileName});
  note(head.Written);
  // Only a header of this container: a file left in the folder is not one.
  if (!head.Written.empty()) e.Header.LoadFromFile(head.Written.front());

  int32_t available = 0;
  int64_t offset = 0;
  // Without a container the count stays 0, so no names are requested.
  if (!LocateResources(programFile, offset, available)) available = 0;
  // The clamp limits the request: a count of 10000 asks the header for at most 4096 names, and a
  // negative count for none.
  const std::vector<std::string> names =
      e.Header.ResNames(static_cast<size_t>(std::clamp(available, 0, kMaxEntries)));
  ExtractResult r = ExtractResourcesInto(programFile, folder, names);
  note(r.Written);
  e.Refused = std::move(r.Refused);
  for (const std::string& name : names) {
    // Keeps Files aligned with names by giving a refused name an empty string.
    const auto path = SafeEntryPath(folder, name);
    e.Files.push_back(path ? *path : std::string());
  }
  e.MusicPath = folder + "/" + Win1252ToUtf8(MusicEntryName(e.Header.MusicFile()));
  return e;
}

void PointAtEntries(TProject& project, const std::string& folder) {
  for (int i = 0; i < project.SoundCount(); ++i) {
    std::string name = folder + Win1252ToUtf8(SoundEntryName(i, project.Sounds[i].FileName));
    // A sound slot holds at most 255 name bytes.
    if (name.size() > 255) name.resize(255);
    project.Sounds[i].FileName = name;
  }
  for (int i = 0; i < project.Objects.Count(); ++i)
    if (auto* img = dynamic_cast<TAnimImgObject*>(&project.Objects[i]))
      img->Filename = folder + Win1252ToUtf8(ObjectEntryName(i, img->Filename));
}

}  // namespace qv
