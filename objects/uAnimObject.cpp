#include "objects/uAnimObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Round.h"

namespace qv {

namespace {

// Round to nearest, ties to even, kept within int32 (NaN gives 0).
int32_t RoundSafe(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return Round32(v);
}

}  // namespace

TAnimObject::TAnimObject(Clock& clock) : Clk(&clock) {
  Worker = std::make_unique<TObjectThread>([this] { Step(); });
  Reseed();
}

TAnimObject::~TAnimObject() { EndWorker(); }

void TAnimObject::EndWorker() {
  if (!Worker) return;
  Worker->End();
  Running = false;
}

void TAnimObject::Reseed() {
  // Mixed so that objects prepared at the same tick still differ.
  const uint64_t ticks = Clk->Ticks();
  Rng.Seed(ticks * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(Index) << 32) ^ SeedSalt);
}

int32_t TAnimObject::RandomRange(int32_t a, int32_t b) {
  const int64_t lo = std::min(a, b), hi = std::max(a, b);
  const auto span = static_cast<uint64_t>(hi - lo);
  if (span == 0) return static_cast<int32_t>(lo);
  return static_cast<int32_t>(lo + static_cast<int64_t>((Rng.NextU32() * span) >> 32));
}

bool TAnimObject::GetBlendRule(bool, BlendRule&) { return false; }

void TAnimObject::Start() {
  Stop();
  Prepare();
  if (!Offline) Worker->Resume();
  OfflineFailed = false;
  Running = true;
}

void TAnimObject::Stop() {
  if (!Running) return;
  try {
    Worker->Pause();
  } catch (...) {
  }
  Running = false;
}

void TAnimObject::OfflineTick() {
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

int32_t TAnimObject::ScreenLeft() const { return RoundSafe((X - ImageWidth / 2.0) * ScaleX); }
int32_t TAnimObject::ScreenTop() const { return RoundSafe((Y - ImageHeight / 2.0) * ScaleY); }

Rect TAnimObject::ScreenRect() const {
  const int32_t left = ScreenLeft(), top = ScreenTop();
  const double w = ImageWidth * ScaleX * WidthSize / 100.0;
  const double h = ImageHeight * ScaleY * HeightSize / 100.0;
  return Rect{left, top, RoundSafe(left + w), RoundSafe(top + h)};
}

void TAnimObject::SetX(double v) {
  X = v;
  CachedLeft = ScreenLeft();
}

void TAnimObject::SetY(double v) {
  Y = v;
  CachedTop = ScreenTop();
}

uint8_t TAnimObject::ParseOffScreenOpt(std::string_view text) {
  uint8_t sides = 0;
  for (char c : text) {
    if (c == 'T') sides |= kSideTop;
    if (c == 'B') sides |= kSideBottom;
    if (c == 'L') sides |= kSideLeft;
    if (c == 'R') sides |= kSideRight;
  }
  return sides;
}

std::string TAnimObject::OffScreenOptText(uint8_t sides) {
  std::string s;
  if (sides & kSideTop) s += 'T';
  if (sides & kSideBottom) s += 'B';
  if (sides & kSideLeft) s += 'L';
  if (sides & kSideRight) s += 'R';
  return s;
}

void TAnimObject::ReadDescription(std::string_view text) {
  Store.SetText(text);
  const std::string sec = SectionName();
  auto Int = [&](const char* key, int32_t def) { return Store.ReadInteger(sec, key, def); };
  auto Byte = [&](const char* key, int32_t def) { return static_cast<uint8_t>(Int(key, def)); };
  auto Bool = [&](const char* key, bool def) { return Store.ReadBool(sec, key, def); };

  Width = Int("Width", Width);
  Height = Int("Height", Height);
  Bool("Scaled", true);
  Scaled = true;  // whatever the text says
  WidthSize = Int("WidthSize", 100);
  HeightSize = Int("HeightSize", 100);
  Rect area;
  area.Left = Int("MoveAreaRectleft", MoveArea.Left);
  area.Top = Int("MoveAreaRecttop", MoveArea.Top);
  area.Right = Int("MoveAreaRectright", MoveArea.Right);
  area.Bottom = Int("MoveAreaRectbottom", MoveArea.Bottom);
  MoveArea = area;
  Speed = Int("Speed", 10);
  InitialDir = Byte("InitialDir", InitialDir);
  PosLeftType = Byte("PosLeftType", 0);
  PosTopType = Byte("PosTopType", 0);
  PosLeft = Int("PosLeft", 100);
  PosTop = Int("PosTop", 100);
  ObjFacing = Byte("ObjFacing", 1);
  Opacity = Int("Opacity", 10);
  DisplaySec = Int("DisplaySec", 0);
  DisplayDurationType = Byte("DisplayDurationType", 0);
  DisplayDurationSec = Int("DisplayDurationSec", 60);
  DIsplayDurationCycle = Int("DIsplayDurationCycle", 10);
  Motion = Byte("Motion", 0);
  MotionSpeed = Int("MotionSpeed", 10);
  MotionAreaType = Byte("MotionAreaType", 0);
  DirFlip = Bool("DirFlip", false);
  Redisplay = Bool("Redisplay", true);
  RedisplayDelay = Int("RedisplayDelay", 30);
  RedisplayTimes = Int("RedisplayTimes", 0);
  ResetPos = Bool("ResetPos", true);
  RestrictArea = Bool("RestrictArea", true);
  OffScreenSides = ParseOffScreenOpt(Store.ReadString(sec, "OffScreenOpt", "TBLR"));
  AppearEffect = Byte("AppearEffect", 0);
  AppearEffectDur = Int("AppearEffectDur", 2);
  DisappearEffect = Byte("DisappearEffect", 0);
  DisappearEffectDur = Int("DisappearEffectDur", 2);
}

void TAnimObject::WriteDescription(std::string& text) {
  Store.SetText("");
  const std::string sec = SectionName();
  auto Int = [&](const char* key, int32_t v) { Store.WriteInteger(sec, key, v); };
  auto Bool = [&](const char* key, bool v) { Store.WriteBool(sec, key, v); };
  Int("Left", ScreenLeft());
  Int("Top", ScreenTop());
  Int("Width", Width);
  Int("Height", Height);
  Bool("Scaled", Scaled);
  Int("MoveAreaRectleft", MoveArea.Left);
  Int("MoveAreaRecttop", MoveArea.Top);
  Int("MoveAreaRectright", MoveArea.Right);
  Int("MoveAreaRectbottom", MoveArea.Bottom);
  Int("WidthSize", WidthSize);
  Int("HeightSize", HeightSize);
  Int("Speed", Speed);
  Int("InitialPos", InitialPos);
  Int("InitialDir", InitialDir);
  Int("PosLeftType", PosLeftType);
  Int("PosTopType", PosTopType);
  Int("PosLeft", PosLeft);
  Int("PosTop", PosTop);
  Int("ObjFacing", ObjFacing);
  Int("Opacity", Opacity);
  Int("DisplaySec", DisplaySec);
  Int("DisplayDurationType", DisplayDurationType);
  Int("DisplayDurationSec", DisplayDurationSec);
  Int("DIsplayDurationCycle", DIsplayDurationCycle);
  Int("Motion", Motion);
  Int("MotionSpeed", MotionSpeed);
  Int("MotionAreaType", MotionAreaType);
  Bool("DirFlip", DirFlip);
  Bool("Redisplay", Redisplay);
  Int("RedisplayDelay", RedisplayDelay);
  Int("RedisplayTimes", RedisplayTimes);
  Bool("ResetPos", ResetPos);
  Bool("RestrictArea", RestrictArea);
  Store.WriteString(sec, "OffScreenOpt", OffScreenOptText(OffScreenSides));
  Int("AppearEffect", AppearEffect);
  Int("AppearEffectDur", AppearEffectDur);
  Int("DisappearEffect", DisappearEffect);
  Int("DisappearEffectDur", DisappearEffectDur);
  text = Store.ToText("\r\n");
}

int32_t TAnimObject::RestingWeight(int32_t opacity) {
  return std::clamp(RoundSafe(opacity * 2550.0 / 100.0), 0, 255);
}

int32_t TAnimObject::FadeWeight(int64_t ms, int32_t opacity, int32_t durSec) {
  const double p = static_cast<double>(RoundSafe(static_cast<double>(ms * 100) * (opacity / 10.0) /
                                                 (static_cast<double>(durSec) * 1000.0)));
  return std::clamp(RoundSafe(p * 255.0 / 100.0), 0, 255);
}

}  // namespace qv
