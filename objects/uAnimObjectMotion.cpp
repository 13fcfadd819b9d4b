// TAnimObject: the base part of Prepare, placement, the step and its display
// clock, fades and motion.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "objects/uAnimObject.h"
#include "platform/Round.h"

namespace qv {

namespace {

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t Half(int32_t v) { return v / 2; }  // truncates toward zero

// Round(part * percent / 100), the product taken as an integer.
int64_t ScaledHalf(int32_t half, int32_t percent) {
  const double v = static_cast<double>(static_cast<int64_t>(half) * percent) / 100.0;
  return static_cast<int64_t>(std::nearbyint(std::clamp(v, -4e18, 4e18)));
}

}  // namespace

int32_t TAnimObject::StartFromDraw(uint8_t type, int32_t described, int32_t lo, int32_t hi,
                                   int32_t r) {
  const int64_t l = lo, h = hi;
  switch (type) {
    case 1: return lo;
    case 2: return hi;
    case 3: return Clamp32(l + (h - l) / 2);
    case 4: return r;
    case 5: return Clamp32(r < l + (h - l) / 2 ? l - r : 2 * h - r);
    default: return described;
  }
}

void TAnimObject::Prepare() {
  Reseed();
  step_.PhaseDelay = DisplaySec;
  Showing = DisplaySec == 0;
  step_.PhaseStart = Now();
  step_.StepCount = 0;
  Flipped = false;
  step_.WanderCounter = 0;
  step_.WanderInterval = Random(300) + 50;
  step_.WanderRangeX = Random(1000);
  step_.WanderRangeY = Random(1000);

  const int32_t hw = Half(ImageWidth), hh = Half(ImageHeight);
  const Rect base = MotionAreaType == 0 ? Rect{0, 0, designWidth_, designHeight_} : MoveArea;
  const int64_t rw = ScaledHalf(hw, WidthSize), rh = ScaledHalf(hh, HeightSize);
  if (RestrictArea)
    step_.MotionArea = Rect{Clamp32(int64_t{base.Left} + hw), Clamp32(int64_t{base.Top} + hh),
                      Clamp32(base.Right - rw), Clamp32(base.Bottom - rh)};
  else
    step_.MotionArea = Rect{Clamp32(int64_t{base.Left} - hw), Clamp32(int64_t{base.Top} - hh),
                      Clamp32(base.Right + rw), Clamp32(base.Bottom + rh)};

  const auto start = [this](uint8_t type, int32_t described, int32_t lo, int32_t hi) {
    const int32_t r = (type == 4 || type == 5) ? RandomRange(lo, hi) : 0;
    return StartFromDraw(type, described, lo, hi, r);
  };
  PosLeft = start(PosLeftType, PosLeft, step_.MotionArea.Left, step_.MotionArea.Right);
  PosTop = start(PosTopType, PosTop, step_.MotionArea.Top, step_.MotionArea.Bottom);

  // An object that fades in starts invisible, so that no frame drawn before
  // its first step shows it at full weight.
  if (AppearEffect == 1 && AppearEffectDur > 0) MasterAlpha = 0;
  step_.FadeInSeen = false;
  Place();
}

void TAnimObject::Place() {
  step_.OffScreen = false;
  step_.BounceDirX = RandomDir();
  step_.BounceDirY = RandomDir();
  switch (InitialDir) {
    case 1: step_.BounceDirX = -1; break;
    case 2: step_.BounceDirX = 1; break;
    case 3: step_.BounceDirY = -1; break;
    case 4: step_.BounceDirY = 1; break;
    case 5: step_.BounceDirX = -1; step_.BounceDirY = -1; break;
    case 6: step_.BounceDirX = 1; step_.BounceDirY = -1; break;
    case 7: step_.BounceDirX = -1; step_.BounceDirY = 1; break;
    case 8: step_.BounceDirX = 1; step_.BounceDirY = 1; break;
    default: break;
  }
  step_.WanderDirX = step_.BounceDirX;
  step_.WanderDirY = step_.BounceDirY;
  step_.WrapDirX = step_.BounceDirX;
  step_.WrapDirY = step_.BounceDirY;
  // Without a design size there is no scale: the picture is not drawn.
  ScaleX = designWidth_ > 0 ? static_cast<double>(sceneRect_.Right) / designWidth_ : 0.0;
  ScaleY = designHeight_ > 0 ? static_cast<double>(sceneRect_.Bottom) / designHeight_ : 0.0;
  SetX(PosLeft);
  SetY(PosTop);
  step_.BounceX = step_.WanderX = PosLeft;
  step_.BounceY = step_.WanderY = PosTop;
  Speed = Clamp32(int64_t{MotionSpeed} * 10);
}

void TAnimObject::RunDisplayClock(uint32_t now) {
  const int64_t e = static_cast<int32_t>(now - step_.PhaseStart);
  const int64_t s = int64_t{step_.PhaseDelay} * 1000;
  const int64_t d = (int64_t{step_.PhaseDelay} + DisplayDurationSec) * 1000;
  bool showing = true;
  bool fadedOut = false;
  if (DisplayDurationType == 1) {
    if (e >= d) showing = false;
    if (DisappearEffect == 1 && DisappearEffectDur > 0 &&
        e >= d - int64_t{DisappearEffectDur} * 1000) {
      MasterAlpha = FadeWeight(d - e, Opacity, DisappearEffectDur);
      fadedOut = true;
    }
  }
  if (AppearEffect == 1 && AppearEffectDur > 0) {
    if (e <= s + int64_t{AppearEffectDur} * 1000) {
      MasterAlpha = FadeWeight(e - s, Opacity, AppearEffectDur);
      step_.FadeInSeen = true;
    } else if (!step_.FadeInSeen && !fadedOut) {
      // No step came during the whole fade-in (a stalled process): the
      // object started from 0 and would stay invisible; show it at rest.
      MasterAlpha = RestingAlpha;
      step_.FadeInSeen = true;
    }
  }
  if (DisplayDurationType == 2 && step_.OffScreen) showing = false;
  if (showing) return;

  Showing = false;
  if (Redisplay) {
    if (ResetPos) Place();
    step_.PhaseDelay = RedisplayDelay;
    step_.PhaseStart = now;
    step_.OffScreen = false;
    step_.FadeInSeen = false;
    // The next showing starts from the resting weight, or from nothing when
    // it fades in; a fade-out must not leave the object invisible for good.
    MasterAlpha = (AppearEffect == 1 && AppearEffectDur > 0) ? 0 : RestingAlpha;
  } else {
    step_.PhaseStart = kNoPhase;
  }
}

void TAnimObject::Step() {
  const uint32_t now = Now();
  if (!Showing && step_.PhaseStart != kNoPhase &&
      static_cast<int64_t>(static_cast<int32_t>(now - step_.PhaseStart)) >= int64_t{step_.PhaseDelay} * 1000)
    Showing = true;
  if (Showing && step_.PhaseStart != kNoPhase) RunDisplayClock(now);
  if (!Showing) return;

  AdvanceTracks();
  const int32_t oldLeft = ScreenLeft();
  const int32_t cx = Clamp32(step_.MotionArea.Left + (int64_t{step_.MotionArea.Right} - step_.MotionArea.Left) / 2);
  const int32_t cy = Clamp32(step_.MotionArea.Top + (int64_t{step_.MotionArea.Bottom} - step_.MotionArea.Top) / 2);
  MoveByKind(cx, cy);

  const int32_t newLeft = ScreenLeft();
  if (ObjFacing == 1)
    Flipped = DirFlip && (newLeft < oldLeft || (newLeft == oldLeft && Flipped));
  else if (ObjFacing == 0)
    Flipped = DirFlip && (newLeft > oldLeft || (newLeft == oldLeft && Flipped));
}

void TAnimObject::MoveByKind(int32_t cx, int32_t cy) {
  const Rect& a = step_.MotionArea;
  switch (Motion) {
    case 1:
      SetX(step_.WanderX);
      SetY(step_.WanderY);
      break;
    case 2:
      SetX(step_.BounceX);
      SetY(step_.BounceY);
      break;
    case 3: SetX(step_.BounceX); break;
    case 4: SetY(step_.BounceY); break;
    case 5:
      SetX(step_.BounceDirX == step_.WrapDirX ? step_.BounceX : double(a.Left) + a.Right - step_.BounceX);
      break;
    case 6:
      SetY(step_.BounceDirY == step_.WrapDirY ? step_.BounceY : double(a.Top) + a.Bottom - step_.BounceY);
      break;
    case 7: {
      const double angle = -static_cast<double>(step_.StepCount) * std::numbers::pi / 180.0 * Speed / 1000.0;
      const double rx = static_cast<double>((int64_t{a.Right} - a.Left) / 2 - Half(ImageWidth));
      const double ry = static_cast<double>((int64_t{a.Bottom} - a.Top) / 2 - Half(ImageHeight));
      SetX(std::sin(angle) * rx + cx);
      SetY(std::cos(angle) * ry + cy);
      break;
    }
    case 9: {
      const int32_t dx = Random(9) - 4;
      SetX(X + dx * static_cast<double>(Speed) / 1000.0);
      const int32_t dy = Random(9) - 4;
      SetY(Y + dy * static_cast<double>(Speed) / 1000.0);
      break;
    }
    default: break;  // 0, 8 and any other value: still
  }
}

void TAnimObject::AdvanceTracks() {
  const double l = step_.MotionArea.Left, t = step_.MotionArea.Top, r = step_.MotionArea.Right,
               b = step_.MotionArea.Bottom;
  const double pace = Speed / 1000.0;
  step_.BounceX += Random(1000) * (pace * step_.BounceDirX) / 100.0;
  step_.BounceY += Random(1000) * (pace * step_.BounceDirY) / 100.0;

  const bool leftSide = OffScreenSides & kSideLeft, rightSide = OffScreenSides & kSideRight;
  const bool topSide = OffScreenSides & kSideTop, bottomSide = OffScreenSides & kSideBottom;
  if (Motion == 2 || Motion == 3 || Motion == 5)
    step_.OffScreen = (step_.BounceX <= l && step_.BounceX < 0 && step_.BounceDirX == -1 && leftSide) ||
                (step_.BounceX >= r && step_.BounceX > designWidth_ && step_.BounceDirX == 1 && rightSide);
  if ((Motion == 2 || Motion == 4 || Motion == 6) && !step_.OffScreen)
    step_.OffScreen = (step_.BounceY <= t && step_.BounceY < 0 && step_.BounceDirY == -1 && topSide) ||
                (step_.BounceY >= b && step_.BounceY > designHeight_ && step_.BounceDirY == 1 && bottomSide);

  if (l >= step_.BounceX) step_.BounceDirX = 1;
  if (t >= step_.BounceY) step_.BounceDirY = 1;
  if (r <= step_.BounceX) step_.BounceDirX = -1;
  if (b <= step_.BounceY) step_.BounceDirY = -1;

  step_.WanderX += Random(step_.WanderRangeX) * (pace * step_.WanderDirX) / 100.0;
  step_.WanderY += Random(step_.WanderRangeY) * (pace * step_.WanderDirY) / 100.0;
  ++step_.WanderCounter;
  if (step_.WanderX <= l || step_.WanderX >= r || step_.WanderY <= t || step_.WanderY >= b) step_.WanderCounter = step_.WanderInterval;
  if (step_.WanderCounter >= step_.WanderInterval) {
    if (Motion == 1)
      step_.OffScreen = (step_.WanderY <= t && step_.WanderY < 0 && step_.WanderDirY == -1 && topSide) ||
                  (step_.WanderY >= b && step_.WanderY > designHeight_ && step_.WanderDirY == 1 && bottomSide) ||
                  (step_.WanderX <= l && step_.WanderX < 0 && step_.WanderDirX == -1 && leftSide) ||
                  (step_.WanderX >= r && step_.WanderX > designWidth_ && step_.WanderDirX == 1 && rightSide);
    if (Random(10) == 0) step_.WanderDirX = RandomDir();
    step_.WanderDirY = Random(3) - 1;
    if (l >= step_.WanderX) step_.WanderDirX = 1;
    if (r <= step_.WanderX) step_.WanderDirX = -1;
    if (t >= step_.WanderY) step_.WanderDirY = 1;
    if (b <= step_.WanderY) step_.WanderDirY = -1;
    step_.WanderInterval = Random(300) + 50;
    step_.WanderRangeX = Random(800) + 200;
    step_.WanderRangeY = Random(1000);
    step_.WanderCounter = 0;
  }
  // Wraps instead of overflowing after 2^31 steps (about 124 days).
  step_.StepCount = static_cast<int32_t>(static_cast<uint32_t>(step_.StepCount) + 1u);
}

}  // namespace qv
