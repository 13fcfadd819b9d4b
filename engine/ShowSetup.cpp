/*
 * Shared show startup. FitShow rescales the scene before StartShow, which sets speed, project,
 * clock and preparation in order and only then the weather. FullScreenFrameOffset places each
 * frame on screen.
 */
#include "engine/ShowSetup.h"

#include "engine/uResizer.h"

namespace qv {

void FitShow(TProject& project, const ShowSettings& settings, int screenW, int screenH) {
  if (settings.Stretch) ResizeScene(settings.Proportional, project, screenW, screenH);
}

void StartShow(TAnimEngine& engine, TProject& project, const ShowSettings& settings) {
  project.SetSpeed(settings.Speed);
  engine.SetProject(project);
  engine.ShowClock = settings.ShowClock;
  engine.Clock().Corner = settings.ClockCorner;
  engine.Prepare();
  // Weather stays off for projects whose WeatherType is not positive, even when the settings ask
  // for it.
  engine.SetWeather(settings.Weather && project.WeatherParam.WeatherType > 0);
}

TScreenOffset FullScreenFrameOffset(int screenW, int screenH, int frameW, int frameH, bool stretch,
                                    bool proportional) {
  if (stretch && !proportional) return TScreenOffset{0, 0};
  // Example: screen 800, frame 1000 gives X = -100, showing the centre.
  return TScreenOffset{(screenW - frameW) / 2, (screenH - frameH) / 2};
}

}  // namespace qv
