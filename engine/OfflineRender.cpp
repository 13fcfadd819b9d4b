#include "engine/OfflineRender.h"

#include "engine/uAnimEngine.h"
#include "engine/uResizer.h"

namespace qv {

void RenderScene(TProject& project, const RenderOptions& options,
                 const std::function<void(int, const Surface32&)>& sink) {
  const bool screen = options.Width > 0 && options.Height > 0;
  project.SetSpeed(options.Speed);
  if (options.Stretch && screen)
    ResizeScene(options.Proportional, project, options.Width, options.Height);

  VirtualClock clock;
  clock.SetTimeOfDay(options.Time);
  // Objects step on the same virtual clock, on this thread, one step per
  // 5 virtual milliseconds between the frames.
  project.Objects.SetClock(clock);
  project.Objects.SetOffline(true);
  project.Objects.SetSeedSalt(options.Seed);
  TAnimEngine engine(clock);
  engine.SetRandomSeed(options.Seed);
  engine.SetProject(project);
  engine.ShowClock = options.ClockCorner >= 0;
  if (engine.ShowClock) engine.Clock().Corner = static_cast<uint8_t>(options.ClockCorner);
  engine.Prepare();
  engine.SetWeather(options.Weather && project.WeatherParam.WeatherType > 0);

  Surface32 canvas;
  if (screen) canvas.SetSize(options.Width, options.Height, 0xFF000000);
  const bool atOrigin = options.Stretch && !options.Proportional;
  auto emit = [&](int index) {
    const Surface32& frame = engine.GetFrame();
    if (!screen) return sink(index, frame);
    const int x = atOrigin ? 0 : (options.Width - frame.Width()) / 2;
    const int y = atOrigin ? 0 : (options.Height - frame.Height()) / 2;
    canvas.CopyFrom(frame, x, y);
    sink(index, canvas);
  };
  emit(0);
  for (int i = 1; i <= options.Frames; ++i) {
    project.Objects.AdvanceOffline(clock, options.DtMs);
    engine.NextFrame();
    emit(i);
  }
}

}  // namespace qv
