#pragma once
// The project a render runs, from a saver or a project file. A saver's
// entries are extracted once, into a private folder that lives as long as
// this object; every Load gives a freshly loaded project of them.
#include <memory>
#include <string>
#include <utility>

#include "package/uQVProject.h"
#include "saver/uSession.h"
#include "tools/TempFolder.h"

namespace qvtool {

class SceneSource {
 public:
  explicit SceneSource(std::string file) : file_(std::move(file)) {}
  ~SceneSource();
  SceneSource(const SceneSource&) = delete;
  SceneSource& operator=(const SceneSource&) = delete;

  // Throws std::runtime_error with the reason when FILE gives no scene.
  std::unique_ptr<qv::TProject> Load();

 private:
  std::string file_;
  // Declared first so that it goes last, after the session that uses it.
  std::unique_ptr<TempFolder> temp_;
  std::unique_ptr<qv::TSession> session_;
};

}  // namespace qvtool
