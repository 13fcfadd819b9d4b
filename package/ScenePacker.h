#pragma once
// Turns a scene description (an INI file in UTF-8, see docs/scene-format.md)
// into a project file, or into a saver: a copy of a player with the header,
// the project and the scene's sound, object and music files appended.
#include <optional>
#include <string>
#include <vector>

#include "package/ContainerWriter.h"
#include "package/ProjectWriter.h"

namespace qv {

struct SceneBundle {
  ProjectDescription Project;
  // The files a saver carries after the project, under their entry names:
  // sounds, then objects, then music.
  std::vector<ContainerEntry> Files;
  HeaderValues Header;
  std::vector<std::string> Warnings;
};

class ScenePacker {
 public:
  static constexpr char kProjectEntryName[] = "project.qvp";

  // Reads the scene and every file it names (relative paths are taken from
  // the scene file's folder). Throws std::runtime_error with the reason.
  static SceneBundle ReadScene(const std::string& scenePath);
  // Writes the project file to `outPath`, or with `player` a saver.
  static SceneBundle Pack(const std::string& scenePath, const std::string& outPath,
                          const std::optional<std::string>& player);

  // The object sections ("Obj" + number) of an INI text, line by line as
  // written, with CR LF line ends.
  static std::string ObjectSections(const std::string& text);
};

}  // namespace qv
