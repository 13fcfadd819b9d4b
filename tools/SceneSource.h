#pragma once
// The project a render runs, from a saver or a project file. A saver's
// entries are extracted once, into a private folder that lives as long as
// this object; every Load gives a freshly loaded project of them.
#include <memory>
#include <string>
#include <utility>

#include "package/SaverEntries.h"
#include "package/uQVProject.h"
#include "platform/TempFolder.h"

namespace qvtool {

class SceneSource {
 public:
  explicit SceneSource(std::string file) : file_(std::move(file)) {}
  SceneSource(const SceneSource&) = delete;
  SceneSource& operator=(const SceneSource&) = delete;

  // Throws std::runtime_error with the reason when FILE gives no scene.
  std::unique_ptr<qv::TProject> Load();
  // The saver's entries once Load has run; null for a project file.
  const qv::SaverEntries* Entries() const { return entries_.get(); }

 private:
  std::string file_;
  std::unique_ptr<qv::TempFolder> temp_;  // removed with the entries in it
  std::unique_ptr<qv::SaverEntries> entries_;
};

}  // namespace qvtool
