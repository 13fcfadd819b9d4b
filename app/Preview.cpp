#include "app/Preview.h"

#include <cstdio>

#include "package/uProjectExtractor.h"
#include "package/uQVProject.h"
#include "saver/uFrameRules.h"
#include "saver/uStartMode.h"
#ifdef _WIN32
#include "platform/win32/WinHostScreen.h"
#else
#include "platform/x11/XConnectionLoss.h"
#include "platform/x11/XHostScreen.h"
#endif

namespace qv {

#ifdef _WIN32
using HostScreen = WinHostScreen;
#else
using HostScreen = XHostScreen;
#endif

static constexpr int kViewableWaitMs = 5000;

int RunPreview(const std::string& programFile, const std::string& windowArg,
               const std::string& runtimeFolder) {
  const auto id = ParseWindowId(windowArg);
  if (!id) {
    std::fprintf(stderr, "StandAloneScr: %s\n", WindowIdMessage("/p", windowArg).c_str());
    return 1;
  }
#ifndef _WIN32
  // A server that goes away while the preview waits or draws ends it with
  // the clean-ups registered for that.
  XConnectionLoss::Install();
#endif
  std::string error;
  auto host = HostScreen::Open(*id, error);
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
