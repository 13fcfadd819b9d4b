#pragma once
// A saver for the dialog's checks: the split red/blue scene of the window
// tests with falling snow, so that preview frames differ, packed behind a
// stand-in player, in a folder with a private runtime folder beside it.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "package/ContainerWriter.h"
#include "package/ProjectWriter.h"
#include "support/TempDir.h"
#include "support/SaverScene.h"

namespace qv::test {

struct DialogFiles {
  TempDir Dir;
  std::string Runtime;  // ends in '/'
  std::string Program;
  std::string Settings;

  explicit DialogFiles(bool withScene = true) {
    Runtime = Dir / "run";
    ::mkdir(Runtime.c_str(), 0700);
    Runtime += "/";
    const std::string player = Dir / "player";
    WriteFile(player, std::string("\x7F" "ELF stand-in player"));
    Program = Dir / "Split.scr";
    Settings = Dir / "Split.ini";
    if (!withScene) {
      std::filesystem::copy_file(player, Program);
      return;
    }
    ProjectDescription p = SplitScene();
    p.Description = "Two halves\r\n@ snow";
    p.Weather.WeatherType = 1;
    p.Weather.Amount = 400;
    p.Weather.SpeedLevel = 10;
    p.Weather.SizeOrAngle = 3;
    p.Weather.Opacity = 255;
    std::vector<ContainerEntry> entries;
    entries.push_back(ContainerEntry{"project.qvp", ProjectWriter::Write(p)});
    ContainerWriter::WriteSaver(player, entries, HeaderValues{}, Program);
  }
  // Whether the runtime folder holds anything (the session's leftovers).
  bool RuntimeEmpty() const { return std::filesystem::is_empty(Runtime); }
};

}  // namespace qv::test
