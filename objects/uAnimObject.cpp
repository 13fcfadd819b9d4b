/*
 * Builds and tears down an animated object's worker, starts and stops it, steps it offline, places
 * its picture on screen and turns opacity into blend weights. The worker calls Step on its own
 * thread. Start runs Stop, checks that the worker is quiet, then calls Prepare and resumes the
 * worker unless the object is offline. Stop pauses the worker, or ends it when pausing throws.
 * Offline objects are stepped instead by OfflineTick on the calling thread, which runs Step and
 * then PaintOffline.
 */
#include "objects/uAnimObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/Round.h"

namespace qv {

TAnimObject::TAnimObject(Clock& clock, StepPacer& pacer) : Clk(&clock) {
  Worker = std::make_unique<TObjectThread>([this] { Step(); }, pacer);
  Reseed();
}

// The worker is ended in the destructor body, before any member that Step uses is destroyed.
TAnimObject::~TAnimObject() { EndWorker(); }

void TAnimObject::EndWorker() {
  if (!Worker) return;
  Worker->End();
  Running = false;
}

void TAnimObject::Reseed() {
  // Mixed so that objects prepared at the same tick still differ.
  const uint64_t ticks = Clk->Ticks();
  // Index goes into the high 32 bits and the salt is mixed in by XOR, so two objects seeded at the
  // same tick get different seeds.
  Rng.Seed(ticks * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(Index) << 32) ^ SeedSalt);
}

// The product of a 32-bit draw and the span is taken, and its high 32 bits are kept, so the result
// is always in lo..hi-1. Example: a=10, b=4 gives lo 4 and span 6, and a draw of 0x80000000 gives
// 4 + 3 = 7. The 64-bit span keeps the full int32 range from overflowing.
int32_t TAnimObject::RandomRange(int32_t a, int32_t b) {
  const int64_t lo = std::min(a, b), hi = std::max(a, b);
  const auto span = static_cast<uint64_t>(hi - lo);
  if (span == 0) return static_cast<int32_t>(lo);
  return static_cast<int32_t>(lo + static_cast<int64_t>((Rng.NextU32() * span) >> 32));
}

// The base object has no picture, so the rule is left untouched.
bool TAnimObject::GetBlendRule(bool, BlendRule&) { return false; }

void TAnimObject::Start() {
  Stop();
  // A worker that could not be paused was ended; one that still steps
  // (Start called from its own step) must not see Prepare beside it.
  if (!Worker->Quiet()) throw std::logic_error("object started while its worker steps");
  Prepare();
  if (!Offline) Worker->Resume();
  // Cleared on every start, so an offline object whose step threw gets stepped again after a
  // restart.
  OfflineFailed = false;
  Running = true;
}

void TAnimObject::Stop() {
  if (!Running) return;
  try {
    Worker->Pause();
  } catch (...) {
    // Not paused: end it instead, so the object stays still from here on.
    Worker->End();
  }
  Running = false;
}

void TAnimObject::SetScene(Rect sceneRect, int32_t designWidth, int32_t designHeight) {
  Stop();
  sceneRect_ = sceneRect;
  designWidth_ = designWidth;
  designHeight_ = designHeight;
}

void TAnimObject::OfflineTick() {
  // An offline step throws at most once per start, but the paint still runs on every tick after
  // that.
  if (!Offline || !Running) return;  // like a paused worker
  if (!OfflineFailed) {
    try {
      Step();
    } catch (...) {
      OfflineFailed = true;
    }
  }
  PaintOffline();
}

// Position is measured from the centre X minus half the unresized width. Example: X 400,
// ImageWidth 100 and ScaleX 0.5 give (400 - 50) * 0.5 = 175.
int32_t TAnimObject::ScreenLeft() const { return RoundToInt32((X - ImageWidth / 2.0) * ScaleX); }
int32_t TAnimObject::ScreenTop() const { return RoundToInt32((Y - ImageHeight / 2.0) * ScaleY); }

Rect TAnimObject::ScreenRect() const {
  const int32_t left = ScreenLeft(), top = ScreenTop();
  const double w = ImageWidth * ScaleX * WidthSize / 100.0;
  const double h = ImageHeight * ScaleY * HeightSize / 100.0;
  // Resizing moves only the right and bottom edges. Continuing the example, WidthSize 200 gives w
  // = 100 * 0.5 * 2 = 100, so the right edge is 275.
  return Rect{left, top, RoundToInt32(left + w), RoundToInt32(top + h)};
}

void TAnimObject::ReadDescription(std::string_view text) { ReadDescription(IniStore(text)); }

void TAnimObject::ReadDescription(const IniStore& store) { ReadKeys(store, SectionName()); }

void TAnimObject::WriteKeys(IniStore& store) const {
  const std::string sec = SectionName();
  // Left and Top are the current screen position, written ahead of the base keys.
  store.WriteInteger(sec, "Left", ScreenLeft());
  store.WriteInteger(sec, "Top", ScreenTop());
  TObjectDescription::WriteKeys(store, sec);
}

void TAnimObject::WriteDescription(std::string& text) const {
  IniStore store;
  WriteKeys(store);
  text = store.ToText("\r\n");
}

int32_t TAnimObject::RestingWeight(int32_t opacity) {
  // Opacity runs on a 0..10 scale: 4 gives 102, and anything from 10 up gives 255.
  return std::clamp(RoundToInt32(opacity * 2550.0 / 100.0), 0, 255);
}

// Example: ms 500, opacity 10 and durSec 2 give p = Round(50000 / 2000) = 25, then Round(63.75) =
// 64. A negative ms clamps to 0. The step calls this only when the duration is positive.
int32_t TAnimObject::FadeWeight(int64_t ms, int32_t opacity, int32_t durSec) {
  const double p = static_cast<double>(RoundToInt32(static_cast<double>(ms * 100) * (opacity / 10.0) /
                                                 (static_cast<double>(durSec) * 1000.0)));
  return std::clamp(RoundToInt32(p * 255.0 / 100.0), 0, 255);
}

}  // namespace qv
