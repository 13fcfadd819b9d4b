// A saver session over a program file whose header is hostile: the header
// text (entry names, music file, volumes) comes from the input, and so do
// the entries, among them a project whose sound slots and object files
// carry names from the input too. Preparing, deleting the project and
// sounds, and cleaning the session must never write or delete anything
// outside the session folder, and the clean-up must leave nothing behind.
// The session runs two folders deep inside the scratch folder, beside
// sentinel files, and the whole scratch tree is checked after each step.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FuzzTempDir.h"
#include "objects/uAnimImgObject.h"
#include "package/ContainerWriter.h"
#include "package/ProjectWriter.h"
#include "platform/FileBytes.h"
#include "package/uQVProject.h"
#include "platform/JpegEncoder.h"
#include "saver/uSession.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A project that loads, whose texts are the input's: sound names and
// object files.
std::vector<uint8_t> HostileProject(FuzzedDataProvider& in) {
  static const std::vector<uint8_t> jpeg = qv::JpegEncoder::Encode(qv::Surface32(2, 2, 0xFF336699), 50);
  qv::ProjectDescription d;
  d.BackgroundJpeg = jpeg;
  d.PictureJpeg = jpeg;
  d.Mask = {2, 2, 40};
  for (qv::TSoundParam& s : d.Sounds) {
    if (!in.ConsumeBool()) break;
    s.FileName = in.ConsumeRandomLengthString(300);
    s.PlayMode = in.ConsumeIntegralInRange(0, 2);
  }
  for (int i = 0, n = in.ConsumeIntegralInRange(0, 3); i < n; ++i)
    d.ObjectText += "[Obj" + std::to_string(i) + "]\r\nObjType=" + (in.ConsumeBool() ? "IMG" : "GIF") +
                    "\r\nFilename=" + in.ConsumeRandomLengthString(300) + "\r\n";
  return qv::ProjectWriter::Write(d);
}

// Every path under `root`, folders included.
std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    paths.insert(it->path().generic_string());  // '/' on Windows too
  return paths;
}

// The tree holds `fixed`, and otherwise only plain files directly inside
// `session` (when given).
void CheckTree(const std::string& root, const std::set<std::string>& fixed,
               const std::string& session) {
  const std::set<std::string> now = Tree(root);
  for (const std::string& p : fixed)
    if (!now.count(p)) __builtin_trap();
  for (const std::string& p : now) {
    if (fixed.count(p)) continue;
    if (session.empty() || fs::path(p).parent_path() != session || !fs::is_regular_file(fs::symlink_status(p)))
      __builtin_trap();
  }
}

bool Inside(const std::string& path, const std::string& folder) {
  return fs::path(path).parent_path() == folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string root = qvfuzz::ScratchFolder() + "/s";
  std::error_code ec;
  fs::remove_all(root, ec);
  const std::string runtime = root + "/a/b/";
  const std::string program = root + "/prog/saver.scr";
  fs::create_directories(runtime, ec);
  fs::create_directories(root + "/prog", ec);
  fs::permissions(runtime, fs::perms::owner_all, ec);

  std::vector<std::vector<uint8_t>> entries(1);
  const bool project = in.ConsumeBool();
  if (project) entries.push_back(HostileProject(in));
  for (int i = 0, n = in.ConsumeIntegralInRange(0, 6); i < n; ++i)
    entries.push_back(Bytes(in.ConsumeRandomLengthString(64)));
  // The header: the rest of the input, after a count and names that make
  // the common case quick to reach.
  std::string header;
  if (in.ConsumeBool())
    header = "[Header]\r\nResCount=" + std::to_string(entries.size()) + "\r\nRes1=p.qvp\r\n";
  header += in.ConsumeRemainingBytesAsString();
  entries[0] = Bytes(header);
  std::vector<uint8_t> file = Bytes("\x7F" "ELF player");
  const std::vector<uint8_t> container = qv::ContainerWriter::Build(entries);
  file.insert(file.end(), container.begin(), container.end());
  qv::WriteFileBytes(program, file);

  const std::set<std::string> fixed = {root + "/a",      root + "/a/b",  root + "/prog",
                                       program,          root + "/a/keep", root + "/a/b/keep"};
  qv::WriteFileBytes(root + "/a/keep", {1});
  qv::WriteFileBytes(root + "/a/b/keep", {2});

  const std::string folder = runtime + "saver.scr";
  {
    qv::TSession session(runtime);
    qv::TProject scene;
    session.PrepareSession(program, scene, true);
    if (session.SessionFolder != folder + "/") __builtin_trap();
    std::set<std::string> withFolder = fixed;
    withFolder.insert(folder);
    CheckTree(root, withFolder, folder);
    for (const std::string& f : session.ExtractedFiles)
      if (!f.empty() && !Inside(f, folder)) __builtin_trap();
    if (!session.ProjectPath.empty() && !Inside(session.ProjectPath, folder)) __builtin_trap();
    if (!Inside(session.MusicPath, folder)) __builtin_trap();
    // What the show will open or delete later: the rewritten references.
    for (int i = 0; i < scene.SoundCount(); ++i)
      if (!Inside(scene.Sounds[i].FileName, folder)) __builtin_trap();
    for (int i = 0; i < scene.Objects.Count(); ++i)
      if (auto* img = dynamic_cast<const qv::TAnimImgObject*>(&scene.Objects[i]))
        if (!Inside(img->Filename, folder)) __builtin_trap();

    session.DeleteProjectAndSounds(scene);
    CheckTree(root, withFolder, folder);
    session.CleanSession();  // throws (and so stops the fuzzer) if anything is left
    CheckTree(root, fixed, std::string());
  }
  fs::remove_all(root, ec);
  return 0;
}
