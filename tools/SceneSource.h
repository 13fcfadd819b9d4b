#pragma once
// The project a render runs, from a saver or a project file. A saver's
// entries are extracted once, into a private folder that lives as long as
// this object; every Load gives a freshly loaded project of them.
#include <memory>
#include <string>
#include <utility>

#include "package/uQVProject.h"
#include "saver/uSession.h"
#include "platform/TempFolder.h"

namespace qvtool {

class SceneSource {
 public:
  // `withSound`: a saver's sounds and music are extracted too.
  SceneSource(std::string file, bool withSound) : file_(std::move(file)), withSound_(withSound) {}
  ~SceneSource();
  SceneSource(const SceneSource&) = delete;
  SceneSource& operator=(const SceneSource&) = delete;

  // Throws std::runtime_error with the reason when FILE gives no scene.
  std::unique_ptr<qv::TProject> Load();
  // The saver's session once Load has run; null for a project file.
  const qv::TSession* Session() const { return session_.get(); }

 private:
  std::string file_;
  bool withSound_;
  // Declared first so that it goes last, after the session that uses it.
  std::unique_ptr<qv::TempFolder> temp_;
  std::unique_ptr<qv::TSession> session_;
};

}  // namespace qvtool
