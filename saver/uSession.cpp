#include "saver/uSession.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "package/SaverEntries.h"
#include "package/uQVProject.h"
#include "platform/PathParts.h"
#include "platform/RuntimeFolder.h"
#include "platform/TextCodec.h"
#include "saver/uStartMode.h"

namespace qv {

TSession::TSession(std::string runtimeFolder, uid_t owner)
    : runtimeFolder_(std::move(runtimeFolder)),
      owner_(owner == static_cast<uid_t>(-1) ? CurrentUser() : owner) {}

// "<screen>.<window>", both decimal and of sensible length.
static bool ParseScreenAndWindow(const std::string& text, int& screen, uint64_t& window) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot > 3 || dot + 1 >= text.size()) return false;
  const std::string s = text.substr(0, dot), w = text.substr(dot + 1);
  if (w.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos ||
      w.find_first_not_of("0123456789") != std::string::npos)
    return false;
  screen = std::stoi(s);
  window = std::stoull(w);
  return true;
}

void TSession::RemoveStaleHostSessions(const std::string& runtimeFolder,
                                       const std::string& programFile,
                                       const std::string& displayKey,
                                       const std::function<bool(int, uint64_t)>& showRuns) {
  const std::string program = PathFileName(programFile);
  if (runtimeFolder.empty() || program.empty() || displayKey.empty()) return;
  const std::string prefix = program + "." + displayKey + ".";
  struct Found {
    std::string Name;
    int Screen;
    uint64_t Window;
  };
  std::vector<Found> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(runtimeFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    int screen = 0;
    uint64_t window = 0;
    if (ParseScreenAndWindow(name.substr(prefix.size()), screen, window))
      found.push_back({name, screen, window});
  }
  const uid_t owner = CurrentUser();
  for (const Found& f : found) {
    const std::string folder = runtimeFolder + f.Name;
    if (!IsPrivateFolder(folder, owner) || showRuns(f.Screen, f.Window)) continue;
    RemoveFilesIn(folder);
    RemoveEmptyFolder(folder);
  }
}

void TSession::PrepareSession(const std::string& programFile, TProject& project, bool withMusic,
                              const std::string& folderSuffix) {
  std::string runtime = runtimeFolder_.empty() ? PrivateRuntimeFolder() : runtimeFolder_;
  if (runtime.empty()) throw SessionError("no private temporary folder is available");
  if (runtime.back() != '/') runtime.push_back('/');
  const std::string name = PathFileName(programFile) + folderSuffix;
  // Only a plain name: an empty name, "." or ".." would make the runtime
  // folder itself (or its parent) the session folder, whose other files the
  // leftover sweep and the clean-up would then delete.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    throw SessionError("no session folder name in the program path \"" + programFile + "\"");
  const std::string folder = runtime + name;
  SessionFolder.clear();
  HeaderPath.clear();
  ExtractedFiles.clear();
  ProjectPath.clear();

  // The session's paths are set only for a folder that passed the check,
  // so the clean-up of a refused session touches nothing.
  if (!EnsurePrivateFolder(folder, owner_))
    throw SessionError("cannot use the session folder " + folder);
  SessionFolder = folder + "/";
  HeaderPath = SessionFolder + kHeaderFileName;
  RemoveFilesIn(folder);  // what a killed run left

  SaverEntries entries = ExtractSaverEntries(programFile, folder);
  ExtractedFiles = std::move(entries.Files);
  if (withMusic) {
    const THeader& header = entries.Header;
    Music = header.Music();
    MusicVolume = header.MusicVolume();
    SoundVolume = header.SoundVolume();
    MusicPath = entries.MusicPath;
  }

  if (ExtractedFiles.size() >= 2 && !ExtractedFiles[1].empty()) {
    ProjectPath = ExtractedFiles[1];
    project.Load(ProjectPath);  // a failed load leaves an empty scene
  }

  RewriteReferences(project);
}

void TSession::RewriteReferences(TProject& project) const {
  PointAtEntries(project, SessionFolder);
}

void TSession::DeleteProjectAndSounds(const TProject& project) const {
  // Only names inside the session folder: a project whose references were
  // never rewritten still holds the names it was authored with.
  const auto inside = [&](const std::string& f) {
    return !SessionFolder.empty() && f.size() > SessionFolder.size() &&
           f.compare(0, SessionFolder.size(), SessionFolder) == 0;
  };
  for (int i = 0; i < project.SoundCount(); ++i)
    if (inside(project.Sounds[i].FileName)) std::remove(project.Sounds[i].FileName.c_str());
  if (inside(ProjectPath)) std::remove(ProjectPath.c_str());
}

void TSession::CleanSession() {
  if (SessionFolder.empty()) return;
  for (const std::string& f : ExtractedFiles)
    if (!f.empty()) std::remove(f.c_str());
  // The header was written by us whatever name the header gave it.
  std::remove(HeaderPath.c_str());
  const std::string folder = SessionFolder.substr(0, SessionFolder.size() - 1);
  const std::string was = SessionFolder;
  SessionFolder.clear();
  ExtractedFiles.clear();
  if (!RemoveEmptyFolder(folder)) throw SessionError("cannot remove the session folder " + was);
}

}  // namespace qv
