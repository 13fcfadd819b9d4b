#include "tools/SceneSource.h"

#include <stdexcept>

#include "package/uProjectExtractor.h"

namespace qvtool {

SceneSource::~SceneSource() {
  if (!session_) return;
  try {
    session_->CleanSession();
  } catch (const std::exception&) {
    // The temporary folder goes with everything in it.
  }
}

std::unique_ptr<qv::TProject> SceneSource::Load() {
  auto project = std::make_unique<qv::TProject>();
  int64_t offset = 0;
  int32_t count = 0;
  if (session_) {
    project->Load(session_->ProjectPath);
    session_->RewriteReferences(*project);
  } else if (qv::LocateResources(file_, offset, count)) {
    temp_ = std::make_unique<qv::TempFolder>("qvrender.");
    session_ = std::make_unique<qv::TSession>(temp_->Path() + "/");
    session_->PrepareSession(file_, *project, withSound_);
    if (session_->ProjectPath.empty())
      throw std::runtime_error(file_ + ": the saver names no project entry");
  } else if (!project->Load(file_)) {
    throw std::runtime_error(file_ + ": not a saver, and not a project file: " +
                             project->LastError());
  }
  if (project->Background.Empty())
    throw std::runtime_error(file_ + ": the scene has no background");
  return project;
}

}  // namespace qvtool
