#pragma once
// The base of every animated object: a picture placed on the scene in design
// coordinates, with its description, its display clock (waiting, showing,
// ended), its motion, its fades, and the worker that steps it.
//
// Threads, by type:
// - TObjectDescription (the base): the object text's keys; set on the main
//   thread while the worker is paused, read by the worker.
// - TStepState (StepState()): the worker's own state; Prepare sets it up
//   while the worker is paused, nothing else on the main thread touches it.
// - Relaxed values (X, Y, ScaleX, ScaleY, Showing, Flipped, MasterAlpha):
//   written by the worker while the frame loop reads them, each read whole.
// - The scene size (SetScene) is set only through a call that pauses the
//   worker first.
// Start, Stop, the description operations and destruction run on the main
// thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "objects/Relaxed.h"
#include "objects/StepPacer.h"
#include "objects/StretchBlend.h"
#include "objects/TObjectDescription.h"
#include "objects/TStepState.h"
#include "objects/uObjectThread.h"
#include "platform/Clock.h"
#include "platform/IniStore.h"
#include "platform/RandomSource.h"
#include "platform/Surface32.h"

namespace qv {

class TAnimObject : public TObjectDescription {
 public:
  static constexpr uint32_t kNoPhase = TStepState::kNoPhase;

  // The construction values. `clock` gives the tick count, `pacer` the pause
  // between the worker's steps; both must outlive the object.
  explicit TAnimObject(Clock& clock = SystemClock::Instance(),
                       StepPacer& pacer = StepPacer::System());
  virtual ~TAnimObject();
  TAnimObject(const TAnimObject&) = delete;
  TAnimObject& operator=(const TAnimObject&) = delete;

  // Base part: motion area, start position, first placement. Kinds load
  // their picture first, then call this.
  virtual void Prepare();
  // Pauses the worker if it runs. A worker that cannot be paused is ended,
  // so that nothing on the main thread ever writes beside a step.
  virtual void Stop();
  // The whole description (Left, Top, the base keys, then the kind's) as
  // text with CR LF lines. Changes nothing in the object.
  void WriteDescription(std::string& text) const;
  // Writes the same keys into this object's section of `store`.
  virtual void WriteKeys(IniStore& store) const;
  // Reads the base keys of this object's section, from a text or from a
  // text parsed once for many objects.
  void ReadDescription(std::string_view text);
  void ReadDescription(const IniStore& store);

  // Image-bearing kinds describe how their picture is drawn; false for
  // objects that are never drawn.
  virtual bool GetBlendRule(bool flipped, BlendRule& rule);
  // Main thread, once per frame before drawing: applies a frame paint that
  // is due.
  virtual void ApplyPendingPaint() {}
  // Offline stepping: paints what is due at the object's clock, without
  // any thread.
  virtual void PaintOffline() {}

  // Stop, Prepare, resume the worker (unless offline), Running := true.
  void Start();
  void Place();
  void Step();
  void AdvanceTracks();

  // One offline step: Step on the calling thread (an error ends stepping
  // for good, as it would end a worker), then the offline paint.
  void OfflineTick();

  // Pauses the worker (Stop), then sets the scene rectangle in screen
  // pixels and the design size that the next Prepare places the object by.
  void SetScene(Rect sceneRect, int32_t designWidth, int32_t designHeight);
  const Rect& SceneRect() const { return sceneRect_; }
  int32_t DesignWidth() const { return designWidth_; }
  int32_t DesignHeight() const { return designHeight_; }

  int32_t ScreenLeft() const;
  int32_t ScreenTop() const;
  // Where the engine draws the picture: left ScreenLeft, top ScreenTop,
  // right and bottom from the scaled, resized picture size.
  Rect ScreenRect() const;
  void SetX(double v) { X = v; }
  void SetY(double v) { Y = v; }
  std::string SectionName() const { return "Obj" + std::to_string(Index); }

  // Helpers with fixed rules, public for tests.
  // Start value by PosLeftType / PosTopType, with `r` the value drawn by
  // RandomRange(lo, hi) (used by types 4 and 5).
  static int32_t StartFromDraw(uint8_t type, int32_t described, int32_t lo, int32_t hi, int32_t r);
  // Round(opacity * 2550 / 100), kept within 0..255.
  static int32_t RestingWeight(int32_t opacity);
  // Weight of a fade ramp: p := Round(ms * 100 * (opacity / 10) / (dur * 1000)),
  // Round(p * 255 / 100), kept within 0..255.
  static int32_t FadeWeight(int64_t ms, int32_t opacity, int32_t durSec);

  // Mode and injection (main thread, before Start).
  void SetClock(Clock& clock) { Clk = &clock; }
  Clock& GetClock() const { return *Clk; }
  void SetOffline(bool offline) { Offline = offline; }
  void SetSeedSalt(uint64_t salt) { SeedSalt = salt; }
  TObjectThread& GetWorker() { return *Worker; }
  const TObjectThread& GetWorker() const { return *Worker; }
  // The worker's state, to look at while the worker is paused.
  const TStepState& StepState() const { return step_; }

  // Read by the frame loop while the worker writes them.
  Relaxed<double> X{0.0};
  Relaxed<double> Y{0.0};
  Relaxed<double> ScaleX{0.0};
  Relaxed<double> ScaleY{0.0};
  Relaxed<bool> Flipped{false};
  Relaxed<bool> Showing{false};
  // The master alpha of MainSurface (FlipSurface takes it with every flip
  // copy): the weight the picture is blended with, 0 to 255.
  Relaxed<int32_t> MasterAlpha{255};

  // Main thread; the picture fields change only in Prepare.
  int32_t Index = 0;
  bool Running = false;
  int32_t ImageWidth = 0, ImageHeight = 0;
  Surface32 FlipSurface;
  Surface32 MainSurface;
  // Whoever changes MainSurface's pixels calls this: FlipSurface is then
  // mirrored again at the next flipped draw, and kept as it is until then.
  void MainSurfaceChanged() { FlipStale = true; }
  // True while FlipSurface does not mirror MainSurface (DrawAnimObject).
  bool FlipStale = true;
  // The weight the object rests at, set before the base Prepare from Opacity.
  int32_t RestingAlpha = 255;

 protected:
  // Kinds call this from their destructor before releasing their own parts:
  // pauses and ends the worker.
  void EndWorker();
  // Reseeds the object's generator from the clock (and Index, SeedSalt).
  void Reseed();
  int32_t Random(int32_t n) { return Rng.Random(n); }
  int32_t RandomRange(int32_t a, int32_t b);
  int32_t RandomDir() { return Random(2) == 0 ? -1 : 1; }
  uint32_t Now() const { return Clk->Ticks(); }

  Clock* Clk;
  RandomSource Rng;
  uint64_t SeedSalt = 0;
  bool Offline = false;
  bool OfflineFailed = false;

 private:
  void RunDisplayClock(uint32_t now);
  void MoveByKind(int32_t cx, int32_t cy);

  std::unique_ptr<TObjectThread> Worker;
  TStepState step_;
  Rect sceneRect_;
  int32_t designWidth_ = 0, designHeight_ = 0;
};

}  // namespace qv
