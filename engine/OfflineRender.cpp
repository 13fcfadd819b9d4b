#include "engine/OfflineRender.h"

#include <algorithm>

#include "engine/ShowSetup.h"
#include "engine/uAnimEngine.h"

namespace qv {

namespace {

constexpr uint64_t kStepMs = TAnimObjects::kOfflineStepMs;

// Moves show time `elapsed` (and the clock with it) on by `ms`, stopping at
// each object step mark on the way to step every object, in list order.
void AdvanceShowTime(VirtualClock& clock, TAnimObjects& objects, uint64_t& elapsed,
                     uint64_t ms) {
  const uint64_t end = elapsed + ms;
  for (uint64_t mark = (elapsed / kStepMs + 1) * kStepMs; mark <= end; mark += kStepMs) {
    clock.Advance(static_cast<uint32_t>(mark - elapsed));
    elapsed = mark;
    for (auto& object : objects) object->OfflineTick();
  }
  clock.Advance(static_cast<uint32_t>(end - elapsed));
  elapsed = end;
}

}  // namespace

void RenderScene(TProject& project, const RenderOptions& options,
                 const std::function<void(int, const Surface32&)>& sink) {
  const bool screen = options.Width > 0 && options.Height > 0;
  const ShowSettings show{options.Stretch, options.Proportional, options.Speed,
                          options.ClockCorner >= 0,
                          static_cast<uint8_t>(std::max(options.ClockCorner, 0)), options.Weather};
  FitShow(project, show, options.Width, options.Height);

  VirtualClock clock;
  clock.SetTimeOfDay(options.Time);
  // Objects step on the same virtual clock, on this thread.
  project.Objects.SetClock(clock);
  project.Objects.SetOffline(true);
  project.Objects.SetSeedSalt(options.Seed);
  TAnimEngine engine(clock);
  engine.SetRandomSeed(options.Seed);
  StartShow(engine, project, show);

  Surface32 canvas;
  if (screen) canvas.SetSize(options.Width, options.Height, 0xFF000000);
  uint64_t shown = 0;  // the engine's serial of the frame on the canvas; 0: none
  auto emit = [&](int index) {
    const Surface32& frame = engine.GetFrame();
    if (!screen) return sink(index, frame);
    const TScreenOffset at = FullScreenFrameOffset(options.Width, options.Height, frame.Width(),
                                                   frame.Height(), options.Stretch,
                                                   options.Proportional);
    // The canvas holds the frame before this one: only the changes go.
    if (shown != 0 && shown + 1 == engine.FrameSerial() && !engine.FrameChangedWhole())
      for (const Rect& r : engine.FrameChanges())
        canvas.CopyRect(frame, r, at.X + r.Left, at.Y + r.Top);
    else
      canvas.CopyFrom(frame, at.X, at.Y);
    shown = engine.FrameSerial();
    sink(index, canvas);
  };
  uint64_t elapsed = 0;
  auto next = [&](uint64_t ms) {
    AdvanceShowTime(clock, project.Objects, elapsed, ms);
    engine.NextFrame();
  };
  // Up to the start at the pace of the render, the last step shorter.
  const uint64_t pace = options.DtMs > 0 ? options.DtMs : options.FromMs;
  while (elapsed < options.FromMs) next(std::min(pace, options.FromMs - elapsed));
  emit(0);
  for (int i = 1; i <= options.Frames; ++i) {
    next(options.DtMs);
    emit(i);
  }
}

}  // namespace qv
