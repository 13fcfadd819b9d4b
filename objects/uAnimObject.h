#pragma once
// The base of every animated object: a picture placed on the scene in design
// coordinates, with its description, its display clock (waiting, showing,
// ended), its motion, its fades, and the worker that steps it.
//
// Threads: Start, Stop, the description operations and destruction run on
// the main thread. While the object runs, its worker runs Step; the frame
// loop reads X, Y, the cached screen position, the scale, Showing, Flipped
// and MasterAlpha, which are therefore Relaxed atomics. Everything else is
// touched by the worker only while it runs, and by the main thread only
// while the worker is paused.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "objects/Relaxed.h"
#include "objects/StretchBlend.h"
#include "objects/uObjectThread.h"
#include "platform/Clock.h"
#include "platform/IniStore.h"
#include "platform/RandomSource.h"
#include "platform/Surface32.h"

namespace qv {

// OffScreenSides bits.
enum : uint8_t { kSideTop = 1, kSideBottom = 2, kSideLeft = 4, kSideRight = 8 };

class TAnimObject {
 public:
  static constexpr uint32_t kNoPhase = 0xFFFFFFFFu;  // PhaseStart: no further phase

  // The construction values. `clock` gives the tick count; it must outlive
  // the object.
  explicit TAnimObject(Clock& clock = SystemClock::Instance());
  virtual ~TAnimObject();
  TAnimObject(const TAnimObject&) = delete;
  TAnimObject& operator=(const TAnimObject&) = delete;

  // Virtual operations, in slot order.
  // Base part: motion area, start position, first placement. Kinds load
  // their picture first, then call this.
  virtual void Prepare();
  // Pauses the worker if it runs.
  virtual void Stop();
  // Writes the keys into Store and gives the whole Store text (CR LF lines).
  virtual void WriteDescription(std::string& text);
  // Loads `text` into Store and reads the base keys of this object's section.
  virtual void ReadDescription(std::string_view text);

  // Additions after the slots above.
  // Image-bearing kinds describe how their picture is drawn; false for
  // objects that are never drawn.
  virtual bool GetBlendRule(bool flipped, BlendRule& rule);
  // Main thread, between two frames: applies a frame paint that is due.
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

  int32_t ScreenLeft() const;
  int32_t ScreenTop() const;
  // Where the engine draws the picture: left ScreenLeft, top ScreenTop,
  // right and bottom from the scaled, resized picture size.
  Rect ScreenRect() const;
  void SetX(double v);
  void SetY(double v);
  std::string SectionName() const { return "Obj" + std::to_string(Index); }

  // Helpers with fixed rules, public for tests.
  static uint8_t ParseOffScreenOpt(std::string_view text);
  static std::string OffScreenOptText(uint8_t sides);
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

  // Fields, in the order of the object's data.
  Relaxed<double> X{0.0};
  Relaxed<double> Y{0.0};
  int32_t StepCount = 0;
  double BounceX = 0;
  int32_t BounceDirX = 0;
  double BounceY = 0;
  int32_t BounceDirY = 0;
  int32_t WanderRangeX = 500;
  int32_t WanderRangeY = 1000;
  int32_t Width = 0, Height = 0;
  int32_t DesignWidth = 0, DesignHeight = 0;
  Relaxed<double> ScaleX{0.0};
  Relaxed<double> ScaleY{0.0};
  std::unique_ptr<TObjectThread> Worker;
  bool Scaled = false;
  int32_t Speed = 100;
  Rect MoveArea;
  Rect MotionArea;
  Rect SceneRect;
  uint8_t Motion = 0;
  int32_t ImageWidth = 0, ImageHeight = 0;
  Surface32 FlipSurface;
  Surface32 MainSurface;
  int32_t PosTop = 0, PosLeft = 0;
  uint8_t ObjFacing = 0;
  int32_t DisplaySec = 0;
  uint8_t DisplayDurationType = 0;
  int32_t DisplayDurationSec = 0;
  int32_t DIsplayDurationCycle = 0;
  int32_t MotionSpeed = 0;
  uint8_t MotionAreaType = 0;
  int32_t Opacity = 0;
  uint8_t InitialPos = 0;
  uint8_t InitialDir = 0;
  bool DirFlip = false;
  int32_t Index = 0;
  uint8_t PosTopType = 0, PosLeftType = 0;
  Relaxed<bool> Flipped{false};
  Relaxed<bool> Showing{false};
  bool Running = false;
  double WanderX = 0, WanderY = 0;
  int32_t WanderDirX = 0;
  int32_t WanderDirY = 0;
  int32_t WanderCounter = 0;
  int32_t WanderInterval = 0;
  bool Redisplay = false;
  bool ResetPos = false;
  uint32_t PhaseStart = 0;
  bool RestrictArea = false;
  int32_t WrapDirX = 0, WrapDirY = 0;
  int32_t HeightSize = 0, WidthSize = 0;
  int32_t RedisplayTimes = 0;
  int32_t RedisplayDelay = 0;
  uint8_t OffScreenSides = 0;
  bool OffScreen = false;
  int32_t PhaseDelay = 0;
  uint8_t AppearEffect = 0;
  int32_t AppearEffectDur = 0;
  uint8_t DisappearEffect = 0;
  int32_t DisappearEffectDur = 0;
  Relaxed<int32_t> CachedLeft{0};
  Relaxed<int32_t> CachedTop{0};
  IniStore Store;

  // The master alpha of MainSurface (FlipSurface takes it with every flip
  // copy): the weight the picture is blended with, 0 to 255.
  Relaxed<int32_t> MasterAlpha{255};
  // The weight set at Prepare from Opacity.
  int32_t RestingAlpha = 255;
  // Worker state: a step of this showing fell inside the fade-in window.
  bool FadeInSeen = false;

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
};

}  // namespace qv
