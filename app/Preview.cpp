#include "app/Preview.h"

#include <cstdio>

#include "package/uProjectExtractor.h"
#include "package/uQVProject.h"
#include "platform/x11/XConnectionLoss.h"
#include "platform/x11/XHostScreen.h"
#include "saver/uFrameRules.h"
#include "saver/uStartMode.h"

namespace qv {

static constexpr int kViewableWaitMs = 5000;

int RunPreview(const std::string& programFile, const std::string& windowArg,
               const std::string& runtimeFolder) {
  const auto id = ParseWindowId(windowArg);
  if (!id) {
    std::fprintf(stderr, "StandAloneScr: %s\n", WindowIdMessage("/p", windowArg).c_str());
    return 1;
  }
  // A server that goes away while the preview waits or draws ends it with
  // the clean-ups registered for that.
  XConnectionLoss::Install();
  std::string error;
  auto host = XHostScreen::Open(*id, error);
  if (!host) {
    std::fprintf(stderr, "StandAloneScr: %s\n", error.c_str());
    return 1;
  }
  if (!host->WaitViewable(kViewableWaitMs)) {
    std::fprintf(stderr, "StandAloneScr: window %s did not become visible\n", windowArg.c_str());
    return 1;
  }
  TProject project;
  if (!runtimeFolder.empty()) {
    // Both names are ours: the second entry, the project, is what stays.
    const std::string temp = runtimeFolder + "~QVTemp.QVP";
    ExtractResources(programFile, {temp, temp});
    project.Load(temp);
    std::remove(temp.c_str());
  }
  if (project.Background.Empty()) return 0;  // nothing to draw
  Surface32 picture(host->Width(), host->Height());
  StretchFrame(project.Background, picture);
  host->Present(picture, 0, 0);
  return 0;
}

}  // namespace qv
