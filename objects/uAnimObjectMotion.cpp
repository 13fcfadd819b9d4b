// TAnimObject: the base part of Prepare, placement, the step and its display
// clock, fades and motion.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "objects/uAnimObject.h"
#include "platform/Round.h"

namespace qv {

namespace {

// Example: -5 gives -2.
int32_t Half(int32_t v) { return v / 2; }  // truncates toward zero

// Round(part * percent / 100), the product taken as an integer.
int64_t ScaledHalf(int32_t half, int32_t percent) {
  // The 64-bit product keeps large halves from overflowing before division. Example: half 50 at
  // 150 percent gives 75.
  const double v = static_cast<double>(static_cast<int64_t>(half) * percent) / 100.0;
  return RoundWithin(v, 4e18);
}

}  // namespace

// Type 1 gives lo, 2 gives hi, 3 the midpoint, 4 the draw itself, and 5 l - r below the midpoint
// or 2h - r above it. Example: lo 100 and hi 300 with r 150 give -50, and with r 250 give 350. Any
// other type keeps the described value. The sums are done in 64 bits and then clamped.
int32_t TAnimObject::StartFromDraw(uint8_t type, int32_t described, int32_t lo, int32_t hi,
                                   int32_t r) {
  const int64_t l = lo, h = hi;
  switch (type) {
    case 1: return lo;
    case 2: return hi;
    case 3: return ClampToInt32(l + (h - l) / 2);
    case 4: return r;
    case 5: return ClampToInt32(r < l + (h - l) / 2 ? l - r : 2 * h - r);
    default: return described;
  }
}

void TAnimObject::Prepare() {
  TStepState& st = step_;
  Reseed();
  // The first phase waits DisplaySec seconds; with 0 the object shows at once.
  st.PhaseDelay = DisplaySec;
  Showing = DisplaySec == 0;
  st.PhaseStart = Now();
  st.StepCount = 0;
  Flipped = false;
  st.WanderCounter = 0;
  st.WanderInterval = Random(300) + 50;
  st.WanderRangeX = Random(1000);
  st.WanderRangeY = Random(1000);

  const int32_t hw = Half(ImageWidth), hh = Half(ImageHeight);
  // MotionAreaType 0 uses the whole design area; any other value uses the described MoveArea.
  const Rect base = MotionAreaType == 0 ? Rect{0, 0, designWidth_, designHeight_} : MoveArea;
  const int64_t rw = ScaledHalf(hw, WidthSize), rh = ScaledHalf(hh, HeightSize);
  // The left and top edges move by half the picture, the right and bottom by half the resized
  // picture: inward when restricted, outward when not. Example: design width 800, ImageWidth 100
  // and WidthSize 200 give a restricted area with Left 50 and Right 700.
  if (RestrictArea)
    st.MotionArea = Rect{ClampToInt32(int64_t{base.Left} + hw), ClampToInt32(int64_t{base.Top} + hh),
                         ClampToInt32(base.Right - rw), ClampToInt32(base.Bottom - rh)};
  else
    st.MotionArea = Rect{ClampToInt32(int64_t{base.Left} - hw), ClampToInt32(int64_t{base.Top} - hh),
                         ClampToInt32(base.Right + rw), ClampToInt32(base.Bottom + rh)};

  const auto start = [this](uint8_t type, int32_t described, int32_t lo, int32_t hi) {
    // Only types 4 and 5 draw from the generator, so other types leave the sequence of random
    // draws unchanged.
    const int32_t r = (type == 4 || type == 5) ? RandomRange(lo, hi) : 0;
    return StartFromDraw(type, described, lo, hi, r);
  };
  // The start replaces PosLeft itself, so a later WriteKeys writes the drawn value.
  PosLeft = start(PosLeftType, PosLeft, st.MotionArea.Left, st.MotionArea.Right);
  PosTop = start(PosTopType, PosTop, st.MotionArea.Top, st.MotionArea.Bottom);

  // An object that fades in starts invisible, so that no frame drawn before
  // its first step shows it at full weight.
  if (AppearEffect == 1 && AppearEffectDur > 0) MasterAlpha = 0;
  st.FadeInSeen = false;
  // Place runs last so it picks up the new PosLeft and PosTop.
  Place();
}

void TAnimObject::Place() {
  TStepState& st = step_;
  st.OffScreen = false;
  // Both directions are always drawn, even when InitialDir 1 to 8 then fixes one or both axes.
  // Values 0 and above 8 keep the random directions.
  st.BounceDirX = RandomDir();
  st.BounceDirY = RandomDir();
  switch (InitialDir) {
    case 1: st.BounceDirX = -1; break;
    case 2: st.BounceDirX = 1; break;
    case 3: st.BounceDirY = -1; break;
    case 4: st.BounceDirY = 1; break;
    case 5:
      st.BounceDirX = -1;
      st.BounceDirY = -1;
      break;
    case 6:
      st.BounceDirX = 1;
      st.BounceDirY = -1;
      break;
    case 7:
      st.BounceDirX = -1;
      st.BounceDirY = 1;
      break;
    case 8:
      st.BounceDirX = 1;
      st.BounceDirY = 1;
      break;
    default: break;
  }
  // The wander and wrap tracks start heading the same way as the bounce track. Motions 5 and 6
  // compare the bounce direction with WrapDir to tell whether to mirror.
  st.WanderDirX = st.BounceDirX;
  st.WanderDirY = st.BounceDirY;
  st.WrapDirX = st.BounceDirX;
  st.WrapDirY = st.BounceDirY;
  // Without a design size there is no scale: the picture is not drawn.
  ScaleX = designWidth_ > 0 ? static_cast<double>(sceneRect_.Right) / designWidth_ : 0.0;
  ScaleY = designHeight_ > 0 ? static_cast<double>(sceneRect_.Bottom) / designHeight_ : 0.0;
  SetX(PosLeft);
  SetY(PosTop);
  st.BounceX = st.WanderX = PosLeft;
  st.BounceY = st.WanderY = PosTop;
  // Speed is overwritten from MotionSpeed: 10 becomes 100, which AdvanceTracks turns into a pace
  // of 0.1.
  Speed = ClampToInt32(int64_t{MotionSpeed} * 10);
}

void TAnimObject::RunDisplayClock(uint32_t now) {
  TStepState& st = step_;
  // The ticks are subtracted as a signed 32-bit difference, so a wrapped tick count still gives
  // the true elapsed milliseconds. s is the end of the wait and d the end of the showing. Example:
  // PhaseDelay 5 and DisplayDurationSec 60 give s 5000 and d 65000.
  const int64_t e = static_cast<int32_t>(now - st.PhaseStart);
  const int64_t s = int64_t{st.PhaseDelay} * 1000;
  const int64_t d = (int64_t{st.PhaseDelay} + DisplayDurationSec) * 1000;
  bool showing = true;
  bool fadedOut = false;
  if (DisplayDurationType == 1) {
    if (e >= d) showing = false;
    // With DisappearEffectDur 2 the fade-out covers 63000..65000. At e 64500, FadeWeight(500, 10,
    // 2) gives 64.
    if (DisappearEffect == 1 && DisappearEffectDur > 0 &&
        e >= d - int64_t{DisappearEffectDur} * 1000) {
      MasterAlpha = FadeWeight(d - e, Opacity, DisappearEffectDur);
      fadedOut = true;
    }
  }
  // The fade-in ramp starts at weight 0 at e = s. It is written after the fade-out, so where both
  // apply, the fade-in weight is the one kept.
  if (AppearEffect == 1 && AppearEffectDur > 0) {
    if (e <= s + int64_t{AppearEffectDur} * 1000) {
      MasterAlpha = FadeWeight(e - s, Opacity, AppearEffectDur);
      st.FadeInSeen = true;
    } else if (!st.FadeInSeen && !fadedOut) {
      // No step came during the whole fade-in (a stalled process): the
      // object started from 0 and would stay invisible; show it at rest.
      MasterAlpha = RestingAlpha;
      st.FadeInSeen = true;
    }
  }
  // Type 2 ends the showing when the object leaves through an OffScreenOpt side.
  if (DisplayDurationType == 2 && st.OffScreen) showing = false;
  if (showing) return;

  Showing = false;
  if (Redisplay) {
    if (ResetPos) Place();
    // The next phase waits RedisplayDelay seconds counted from now, and Step turns Showing back on
    // when it ends.
    st.PhaseDelay = RedisplayDelay;
    st.PhaseStart = now;
    st.OffScreen = false;
    st.FadeInSeen = false;
    // The next showing starts from the resting weight, or from nothing when
    // it fades in; a fade-out must not leave the object invisible for good.
    MasterAlpha = (AppearEffect == 1 && AppearEffectDur > 0) ? 0 : RestingAlpha;
  } else {
    // With kNoPhase, Step never sets Showing again, so the object stays hidden until the next
    // Prepare.
    st.PhaseStart = kNoPhase;
  }
}

void TAnimObject::Step() {
  TStepState& st = step_;
  const uint32_t now = Now();
  // The display clock runs in the same step that ends the wait, so a fade-in starts from that step
  // on.
  if (!Showing && st.PhaseStart != kNoPhase &&
      static_cast<int64_t>(static_cast<int32_t>(now - st.PhaseStart)) >=
          int64_t{st.PhaseDelay} * 1000)
    Showing = true;
  if (Showing && st.PhaseStart != kNoPhase) RunDisplayClock(now);
  // A hidden object does not advance its tracks or move.
  if (!Showing) return;

  AdvanceTracks();
  // The position before the move is kept to tell which way the picture went.
  const int32_t oldLeft = ScreenLeft();
  const int32_t cx =
      ClampToInt32(st.MotionArea.Left + (int64_t{st.MotionArea.Right} - st.MotionArea.Left) / 2);
  const int32_t cy =
      ClampToInt32(st.MotionArea.Top + (int64_t{st.MotionArea.Bottom} - st.MotionArea.Top) / 2);
  MoveByKind(cx, cy);

  const int32_t newLeft = ScreenLeft();
  // ObjFacing 1 flips when moving left and 0 when moving right. An unchanged position keeps the
  // previous flip, DirFlip false never flips, and other ObjFacing values leave Flipped as it was.
  if (ObjFacing == 1)
    Flipped = DirFlip && (newLeft < oldLeft || (newLeft == oldLeft && Flipped));
  else if (ObjFacing == 0)
    Flipped = DirFlip && (newLeft > oldLeft || (newLeft == oldLeft && Flipped));
}

void TAnimObject::MoveByKind(int32_t cx, int32_t cy) {
  TStepState& st = step_;
  const Rect& a = st.MotionArea;
  switch (Motion) {
    case 1:
      SetX(st.WanderX);
      SetY(st.WanderY);
      break;
    case 2:
      SetX(st.BounceX);
      SetY(st.BounceY);
      break;
    case 3: SetX(st.BounceX); break;
    case 4: SetY(st.BounceY); break;
    case 5:
      // Motion 5 mirrors X across the area while the direction differs from the start direction.
      // Example: area 0..800 and BounceX 300 give 500.
      SetX(st.BounceDirX == st.WrapDirX ? st.BounceX : double(a.Left) + a.Right - st.BounceX);
      break;
    case 6:
      SetY(st.BounceDirY == st.WrapDirY ? st.BounceY : double(a.Top) + a.Bottom - st.BounceY);
      break;
    case 7: {
      // Each step turns by StepCount * Speed / 1000 degrees, so Speed 100 makes a full circle in
      // 3600 steps. Step 0 sits at (cx, cy + ry). Each radius is half the area minus half the
      // picture.
      const double angle =
          -static_cast<double>(st.StepCount) * std::numbers::pi / 180.0 * Speed / 1000.0;
      const double rx = static_cast<double>((int64_t{a.Right} - a.Left) / 2 - Half(ImageWidth));
      const double ry = static_cast<double>((int64_t{a.Bottom} - a.Top) / 2 - Half(ImageHeight));
      SetX(std::sin(angle) * rx + cx);
      SetY(std::cos(angle) * ry + cy);
      break;
    }
    case 9: {
      const int32_t dx = Random(9) - 4;
      // The object jitters from its current position. Example: with Speed 100, a dx of 2 moves it
      // 0.2.
      SetX(X + dx * static_cast<double>(Speed) / 1000.0);
      const int32_t dy = Random(9) - 4;
      SetY(Y + dy * static_cast<double>(Speed) / 1000.0);
      break;
    }
    default: break;  // 0, 8 and any other value: still
  }
}

void TAnimObject::AdvanceTracks() {
  TStepState& st = step_;
  const double l = st.MotionArea.Left, t = st.MotionArea.Top, r = st.MotionArea.Right,
               b = st.MotionArea.Bottom;
  const double pace = Speed / 1000.0;
  // Example: Speed 100 with a draw of 500 moves the bounce track 500 * 0.1 / 100 = 0.5 design
  // units.
  st.BounceX += Random(1000) * (pace * st.BounceDirX) / 100.0;
  st.BounceY += Random(1000) * (pace * st.BounceDirY) / 100.0;

  const bool leftSide = OffScreenSides & kSideLeft, rightSide = OffScreenSides & kSideRight;
  const bool topSide = OffScreenSides & kSideTop, bottomSide = OffScreenSides & kSideBottom;
  // Leaving needs all four: being at or past the area edge, being beyond the design edge (below 0,
  // or above the design size), moving outward, and that side being enabled. Motions not listed
  // keep the previous OffScreen value.
  if (Motion == 2 || Motion == 3 || Motion == 5)
    st.OffScreen =
        (st.BounceX <= l && st.BounceX < 0 && st.BounceDirX == -1 && leftSide) ||
        (st.BounceX >= r && st.BounceX > designWidth_ && st.BounceDirX == 1 && rightSide);
  if ((Motion == 2 || Motion == 4 || Motion == 6) && !st.OffScreen)
    st.OffScreen =
        (st.BounceY <= t && st.BounceY < 0 && st.BounceDirY == -1 && topSide) ||
        (st.BounceY >= b && st.BounceY > designHeight_ && st.BounceDirY == 1 && bottomSide);

  // The bounce directions turn only after the leave test, so the step that leaves still sees its
  // outward direction. In an area with l >= r, the right check runs last and leaves -1.
  if (l >= st.BounceX) st.BounceDirX = 1;
  if (t >= st.BounceY) st.BounceDirY = 1;
  if (r <= st.BounceX) st.BounceDirX = -1;
  if (b <= st.BounceY) st.BounceDirY = -1;

  st.WanderX += Random(st.WanderRangeX) * (pace * st.WanderDirX) / 100.0;
  st.WanderY += Random(st.WanderRangeY) * (pace * st.WanderDirY) / 100.0;
  ++st.WanderCounter;
  // Touching any edge forces a turn in this same step.
  if (st.WanderX <= l || st.WanderX >= r || st.WanderY <= t || st.WanderY >= b)
    st.WanderCounter = st.WanderInterval;
  if (st.WanderCounter >= st.WanderInterval) {
    // Leaving for Motion 1 is tested only on a turn.
    if (Motion == 1)
      st.OffScreen =
          (st.WanderY <= t && st.WanderY < 0 && st.WanderDirY == -1 && topSide) ||
          (st.WanderY >= b && st.WanderY > designHeight_ && st.WanderDirY == 1 && bottomSide) ||
          (st.WanderX <= l && st.WanderX < 0 && st.WanderDirX == -1 && leftSide) ||
          (st.WanderX >= r && st.WanderX > designWidth_ && st.WanderDirX == 1 && rightSide);
    // X changes direction only on some turns; Y is drawn fresh every turn and can become 0. The
    // edge checks after that override both draws.
    if (Random(10) == 0) st.WanderDirX = RandomDir();
    st.WanderDirY = Random(3) - 1;
    if (l >= st.WanderX) st.WanderDirX = 1;
    if (r <= st.WanderX) st.WanderDirX = -1;
    if (t >= st.WanderY) st.WanderDirY = 1;
    if (b <= st.WanderY) st.WanderDirY = -1;
    st.WanderInterval = Random(300) + 50;
    // Unlike the values set in Prepare, the X range gets a floor of 200 from the first turn on.
    st.WanderRangeX = Random(800) + 200;
    st.WanderRangeY = Random(1000);
    st.WanderCounter = 0;
  }
  // Wraps instead of overflowing after 2^31 steps (about 124 days).
  st.StepCount = static_cast<int32_t>(static_cast<uint32_t>(st.StepCount) + 1u);
}

}  // namespace qv
