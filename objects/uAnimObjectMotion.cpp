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
  PhaseDelay = DisplaySec;
  Showing = DisplaySec == 0;
  PhaseStart = Now();
  StepCount = 0;
  Flipped = false;
  WanderCounter = 0;
  WanderInterval = Random(300) + 50;
  WanderRangeX = Random(1000);
  WanderRangeY = Random(1000);

  const int32_t hw = Half(ImageWidth), hh = Half(ImageHeight);
  const Rect base = MotionAreaType == 0 ? Rect{0, 0, DesignWidth, DesignHeight} : MoveArea;
  const int64_t rw = ScaledHalf(hw, WidthSize), rh = ScaledHalf(hh, HeightSize);
  if (RestrictArea)
    MotionArea = Rect{Clamp32(int64_t{base.Left} + hw), Clamp32(int64_t{base.Top} + hh),
                      Clamp32(base.Right - rw), Clamp32(base.Bottom - rh)};
  else
    MotionArea = Rect{Clamp32(int64_t{base.Left} - hw), Clamp32(int64_t{base.Top} - hh),
                      Clamp32(base.Right + rw), Clamp32(base.Bottom + rh)};

  const auto start = [this](uint8_t type, int32_t described, int32_t lo, int32_t hi) {
    const int32_t r = (type == 4 || type == 5) ? RandomRange(lo, hi) : 0;
    return StartFromDraw(type, described, lo, hi, r);
  };
  PosLeft = start(PosLeftType, PosLeft, MotionArea.Left, MotionArea.Right);
  PosTop = start(PosTopType, PosTop, MotionArea.Top, MotionArea.Bottom);

  // An object that fades in starts invisible, so that no frame drawn before
  // its first step shows it at full weight.
  if (AppearEffect == 1 && AppearEffectDur > 0) MasterAlpha = 0;
  FadeInSeen = false;
  Place();
}

void TAnimObject::Place() {
  OffScreen = false;
  BounceDirX = RandomDir();
  BounceDirY = RandomDir();
  switch (InitialDir) {
    case 1: BounceDirX = -1; break;
    case 2: BounceDirX = 1; break;
    case 3: BounceDirY = -1; break;
    case 4: BounceDirY = 1; break;
    case 5: BounceDirX = -1; BounceDirY = -1; break;
    case 6: BounceDirX = 1; BounceDirY = -1; break;
    case 7: BounceDirX = -1; BounceDirY = 1; break;
    case 8: BounceDirX = 1; BounceDirY = 1; break;
    default: break;
  }
  WanderDirX = BounceDirX;
  WanderDirY = BounceDirY;
  WrapDirX = BounceDirX;
  WrapDirY = BounceDirY;
  // Without a design size there is no scale: the picture is not drawn.
  ScaleX = DesignWidth > 0 ? static_cast<double>(SceneRect.Right) / DesignWidth : 0.0;
  ScaleY = DesignHeight > 0 ? static_cast<double>(SceneRect.Bottom) / DesignHeight : 0.0;
  SetX(PosLeft);
  SetY(PosTop);
  BounceX = WanderX = PosLeft;
  BounceY = WanderY = PosTop;
  Speed = Clamp32(int64_t{MotionSpeed} * 10);
}

void TAnimObject::RunDisplayClock(uint32_t now) {
  const int64_t e = static_cast<int32_t>(now - PhaseStart);
  const int64_t s = int64_t{PhaseDelay} * 1000;
  const int64_t d = (int64_t{PhaseDelay} + DisplayDurationSec) * 1000;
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
      FadeInSeen = true;
    } else if (!FadeInSeen && !fadedOut) {
      // No step came during the whole fade-in (a stalled process): the
      // object started from 0 and would stay invisible; show it at rest.
      MasterAlpha = RestingAlpha;
      FadeInSeen = true;
    }
  }
  if (DisplayDurationType == 2 && OffScreen) showing = false;
  if (showing) return;

  Showing = false;
  if (Redisplay) {
    if (ResetPos) Place();
    PhaseDelay = RedisplayDelay;
    PhaseStart = now;
    OffScreen = false;
    FadeInSeen = false;
    // The next showing starts from the resting weight, or from nothing when
    // it fades in; a fade-out must not leave the object invisible for good.
    MasterAlpha = (AppearEffect == 1 && AppearEffectDur > 0) ? 0 : RestingAlpha;
  } else {
    PhaseStart = kNoPhase;
  }
}

void TAnimObject::Step() {
  const uint32_t now = Now();
  if (!Showing && PhaseStart != kNoPhase &&
      static_cast<int64_t>(static_cast<int32_t>(now - PhaseStart)) >= int64_t{PhaseDelay} * 1000)
    Showing = true;
  if (Showing && PhaseStart != kNoPhase) RunDisplayClock(now);
  if (!Showing) return;

  AdvanceTracks();
  const int32_t oldLeft = ScreenLeft();
  const int32_t cx = Clamp32(MotionArea.Left + (int64_t{MotionArea.Right} - MotionArea.Left) / 2);
  const int32_t cy = Clamp32(MotionArea.Top + (int64_t{MotionArea.Bottom} - MotionArea.Top) / 2);
  MoveByKind(cx, cy);

  const int32_t newLeft = ScreenLeft();
  if (ObjFacing == 1)
    Flipped = DirFlip && (newLeft < oldLeft || (newLeft == oldLeft && Flipped));
  else if (ObjFacing == 0)
    Flipped = DirFlip && (newLeft > oldLeft || (newLeft == oldLeft && Flipped));
}

void TAnimObject::MoveByKind(int32_t cx, int32_t cy) {
  const Rect& a = MotionArea;
  switch (Motion) {
    case 1:
      SetX(WanderX);
      SetY(WanderY);
      break;
    case 2:
      SetX(BounceX);
      SetY(BounceY);
      break;
    case 3: SetX(BounceX); break;
    case 4: SetY(BounceY); break;
    case 5:
      SetX(BounceDirX == WrapDirX ? BounceX : double(a.Left) + a.Right - BounceX);
      break;
    case 6:
      SetY(BounceDirY == WrapDirY ? BounceY : double(a.Top) + a.Bottom - BounceY);
      break;
    case 7: {
      const double angle = -static_cast<double>(StepCount) * std::numbers::pi / 180.0 * Speed / 1000.0;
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
  const double l = MotionArea.Left, t = MotionArea.Top, r = MotionArea.Right,
               b = MotionArea.Bottom;
  const double pace = Speed / 1000.0;
  BounceX += Random(1000) * (pace * BounceDirX) / 100.0;
  BounceY += Random(1000) * (pace * BounceDirY) / 100.0;

  const bool leftSide = OffScreenSides & kSideLeft, rightSide = OffScreenSides & kSideRight;
  const bool topSide = OffScreenSides & kSideTop, bottomSide = OffScreenSides & kSideBottom;
  if (Motion == 2 || Motion == 3 || Motion == 5)
    OffScreen = (BounceX <= l && BounceX < 0 && BounceDirX == -1 && leftSide) ||
                (BounceX >= r && BounceX > DesignWidth && BounceDirX == 1 && rightSide);
  if ((Motion == 2 || Motion == 4 || Motion == 6) && !OffScreen)
    OffScreen = (BounceY <= t && BounceY < 0 && BounceDirY == -1 && topSide) ||
                (BounceY >= b && BounceY > DesignHeight && BounceDirY == 1 && bottomSide);

  if (l >= BounceX) BounceDirX = 1;
  if (t >= BounceY) BounceDirY = 1;
  if (r <= BounceX) BounceDirX = -1;
  if (b <= BounceY) BounceDirY = -1;

  WanderX += Random(WanderRangeX) * (pace * WanderDirX) / 100.0;
  WanderY += Random(WanderRangeY) * (pace * WanderDirY) / 100.0;
  ++WanderCounter;
  if (WanderX <= l || WanderX >= r || WanderY <= t || WanderY >= b) WanderCounter = WanderInterval;
  if (WanderCounter >= WanderInterval) {
    if (Motion == 1)
      OffScreen = (WanderY <= t && WanderY < 0 && WanderDirY == -1 && topSide) ||
                  (WanderY >= b && WanderY > DesignHeight && WanderDirY == 1 && bottomSide) ||
                  (WanderX <= l && WanderX < 0 && WanderDirX == -1 && leftSide) ||
                  (WanderX >= r && WanderX > DesignWidth && WanderDirX == 1 && rightSide);
    if (Random(10) == 0) WanderDirX = RandomDir();
    WanderDirY = Random(3) - 1;
    if (l >= WanderX) WanderDirX = 1;
    if (r <= WanderX) WanderDirX = -1;
    if (t >= WanderY) WanderDirY = 1;
    if (b <= WanderY) WanderDirY = -1;
    WanderInterval = Random(300) + 50;
    WanderRangeX = Random(800) + 200;
    WanderRangeY = Random(1000);
    WanderCounter = 0;
  }
  // Wraps instead of overflowing after 2^31 steps (about 124 days).
  StepCount = static_cast<int32_t>(static_cast<uint32_t>(StepCount) + 1u);
}

}  // namespace qv
