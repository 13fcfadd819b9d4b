/*
 * Loads the scene to render from FILE: a saver's project comes from entries extracted once into a
 * temporary folder, and any other file is read as a project file.
 */
#include "tools/SceneSource.h"

#include <stdexcept>

namespace qvtool {

std::unique_ptr<qv::TProject> SceneSource::Load() {
  auto project = std::make_unique<qv::TProject>();
  int64_t offset = 0;
  int32_t count = 0;
  // Extraction runs only on the first Load that finds resources in the file; later calls reuse
  // entries_ and temp_.
  if (!entries_ && qv::LocateResources(file_, offset, count)) {
    temp_ = std::make_unique<qv::TempFolder>("qvrender.");
    entries_ = std::make_unique<qv::SaverEntries>(qv::ExtractSaverEntries(file_, temp_->Path()));
    if (entries_->ProjectPath().empty())
      throw std::runtime_error(file_ + ": the saver names no project entry");
  }
  if (entries_) {
    project->Load(entries_->ProjectPath());  // a failed load leaves an empty scene
    qv::PointAtEntries(*project, temp_->Path() + "/");
  } else if (!project->Load(file_)) {
    throw std::runtime_error(file_ + ": not a saver, and not a project file: " +
                             project->LastError());
  }
  if (project->Background.Empty())
    throw std::runtime_error(file_ + ": the scene has no background");
  return project;
}

}  // namespace qvtool
