#include "engine/uAnimEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "objects/DrawAnimObject.h"
#include "platform/Picture.h"
#include "platform/Round.h"

namespace qv {

namespace {
// What an engine without a project works on: an empty scene.
const Surface32 kNoPicture;
const std::array<TWaveParam, TAnimEngine::kLayers> kNoLayers{};
}  // namespace

TAnimEngine::TAnimEngine(qv::Clock& clock)
    : Background(&kNoPicture),
      Mask(&kNoPicture),
      WaveParams(&kNoLayers),
      ClockOverlay(clock),
      WaveSource(&kNoPicture),
      timeSource_(&clock) {
  for (int i = 0; i <= 360; ++i) CosTable[i] = std::cos(i * std::numbers::pi / 180);
}

TAnimEngine::~TAnimEngine() = default;

void TAnimEngine::SetProject(TProject& project) {
  Project = &project;
  Background = &project.Background;
  Mask = &project.Mask;
  WaveParams = &project.WaveParams;
  SpeedPercent = project.Speed;
  Objects = &project.Objects;
}

int32_t TAnimEngine::WeatherType() const {
  return Project ? Project->WeatherParam.WeatherType : 0;
}

bool TAnimEngine::UsesComposition() const {
  return WeatherOn || (Objects && !Objects->Empty()) || ShowClock;
}

void TAnimEngine::Prepare() {
  LastTick = timeSource_->Ticks();

  Width = Background->Width();
  Height = Background->Height();
  // Starting from the background (rather than a blank surface) keeps the
  // first frame, drawn below, a whole picture.
  WaveSurface.CopyPixels(*Background);

  ClockOverlay.ClockColor = 0xFFFFFF;
  ClockOverlay.ClockAlpha = 180;
  if (ShowClock) {
    const int32_t side = RoundToInt32(Width / 8.0);
    ClockOverlay.SetSize(side, side);
  }

  if (WeatherType() > 0 || (Objects && !Objects->Empty()) || ShowClock)
    Composition.SetSize(Width, Height);

  if (!fixedSeed_) random_.Seed(timeSource_->Ticks());
  Phase.fill(0);

  HasReflection = false;
  for (const TWaveParam& p : *WaveParams) HasReflection = HasReflection || p.Reflection != 0;
  BuildRegionMap();
  WaveSource = Background;
  if (HasReflection) {
    ReflectionPicture.CopyPixels(*Background);
    BuildReflection();
    WaveSource = &ReflectionPicture;
  } else {
    ReflectionPicture.Clear();
  }
  BuildColumnOffsets();
  BuildRowSpans();
  ResetChanges();

  StartObjects();
  SetWeather(WeatherOn);
  NextFrame();

  // The waves wrote inside their areas only.
  waveTiles_.Collect(restore_);
  for (const Rect& r : restore_) WaveSurface.CopyRect(*Background, r, r.Left, r.Top);
  // The frame shown now is no longer WaveSurface plus overlays.
  composed_ = false;
  changedWhole_ = true;
  changes_.clear();
}

void TAnimEngine::SetWeather(bool on) {
  WeatherOn = on;
  // A switched-on weather draws on Composition, so make sure it has the
  // scene's size even when the owner switches weather on for a project
  // whose record says none.
  if (on && (Composition.Width() != Width || Composition.Height() != Height)) {
    Composition.SetSize(Width, Height);
    composed_ = false;
  }
  MakeWeather();
}

void TAnimEngine::NextFrame() {
  const uint32_t now = timeSource_->Ticks();
  const uint32_t dt = now - LastTick;
  LastTick = now;

  // The background, not WaveSource: with reflection on, WaveSource is the
  // engine's own copy and keeps its size whatever the project does.
  if (Background->Width() != Width || Background->Height() != Height)
    throw std::logic_error("the scene changed size since Prepare");
  // A frame that did not finish left Composition half drawn.
  if (frameOpen_) composed_ = false;
  frameOpen_ = true;
  StartValues();
  for (int y = 0; y < Height; ++y) {
    for (int i = 0; i < kLayers; ++i)
      if (RegionTop[i] <= y && y <= RegionBottom[i]) RowValues(i, y);
    WaveRow(y);
  }
  AdvancePhases(dt);

  const bool compose = UsesComposition();
  if (compose) {
    // Sized here only if the owner turned the clock on after Prepare.
    if (Composition.Width() != Width || Composition.Height() != Height) {
      Composition.SetSize(Width, Height);
      composed_ = false;
    }
    RestoreComposition();
  }
  DrawObjects();
  if (WeatherOn) StepWeather(dt);
  if (ShowClock) DrawClock();
  FinishChanges(compose);
  frameOpen_ = false;
}

const Surface32& TAnimEngine::GetFrame() const {
  return UsesComposition() ? Composition : WaveSurface;
}

// --- Objects, weather and clock -------------------------------------------

// For each object in list order: SceneRect := (0, 0, Width, Height),
// DesignWidth x DesignHeight := the project's OrigWidth x OrigHeight, then
// Start. An object whose picture cannot be read is left out of the show;
// the others start as usual.
void TAnimEngine::StartObjects() {
  if (!Objects || !Project) return;
  for (auto& object : *Objects) {
    // Pauses a running worker (a second Prepare) before the values it reads.
    object->SetScene(Rect{0, 0, Width, Height}, Project->OrigWidth, Project->OrigHeight);
    try {
      object->Start();
    } catch (const std::exception&) {
      object->Stop();
    }
  }
}

// Every object in list order (a later one over an earlier one): a GIF paint
// that is due is applied first, then a showing object's picture is drawn
// into its screen rectangle on Composition.
void TAnimEngine::DrawObjects() {
  if (!Objects) return;
  for (auto& object : *Objects) drawnTiles_.Mark(DrawAnimObject(*object, Composition));
}

// Drops the running snow or rain and, when WeatherOn, makes the effect of
// the project's WeatherType anew (1 snow, 2 rain; any other type makes none)
// on Composition with the record's Amount.
void TAnimEngine::MakeWeather() {
  Snow.reset();
  Rain.reset();
  if (!WeatherOn || !Project) return;
  const TWeatherParam& w = Project->WeatherParam;
  if (w.WeatherType == 1) {
    Snow = std::make_unique<TSnow>(random_);
    Snow->Surface = &Composition;
    Snow->SetCount(w.Amount);
    Snow->Init();
  } else if (w.WeatherType == 2) {
    Rain = std::make_unique<TRain>(random_);
    Rain->Surface = &Composition;
    Rain->SetCount(w.Amount);
    Rain->Init();
  }
}

// Hands the effect the time since the last frame and the weather record's
// current values, then steps it. A tick gap beyond the 32-bit signed range
// is held there; the slant is taken modulo a full turn, which leaves its
// cosine and sine alone and keeps 180 - SizeOrAngle from overflowing.
void TAnimEngine::StepWeather(uint32_t dt) {
  if (!Project) return;
  const TWeatherParam& w = Project->WeatherParam;
  const auto elapsed = static_cast<int32_t>(std::min<uint32_t>(dt, INT32_MAX));
  if (Snow) {
    Snow->Elapsed = elapsed;
    Snow->SpeedPercent = SpeedPercent;
    Snow->SpeedLevel = w.SpeedLevel;
    Snow->Opacity = w.Opacity;
    Snow->MaxSize = w.SizeOrAngle;
    Snow->Step();
    MarkWeather();
  } else if (Rain) {
    Rain->Elapsed = elapsed;
    Rain->SpeedPercent = SpeedPercent;
    Rain->SpeedLevel = w.SpeedLevel;
    Rain->DropLength = w.DropLength;
    Rain->Opacity = w.Opacity;
    Rain->Angle = 180 - w.SizeOrAngle % 360;
    Rain->Step();
    MarkWeather();
  }
}

// Position from the corner, grab the frame under the clock, render the dial
// and hands, copy the face back onto the frame opaque and clipped. With the
// clock on, the frame is always Composition.
void TAnimEngine::DrawClock() {
  const TPoint at = ClockOverlay.GetPosition(Width, Height);
  ClockOverlay.GrabBackground(Composition, at.X, at.Y);
  const Surface32& face = ClockOverlay.Render();
  Composition.CopyFrom(face, at.X, at.Y);
  drawnTiles_.Mark(Rect{at.X, at.Y, at.X + face.Width(), at.Y + face.Height()});
}

}  // namespace qv
