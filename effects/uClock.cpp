/*
 * Draws an analogue clock into Face, over whatever Face already holds, so the owner copies the
 * background in with GrabBackground before each Render. SetSize fixes the size, precomputes the
 * ends of the sixty dial marks and reserves the polygon filler. Each draw puts a shadow one pixel
 * down and to the right first, then the main colour on top. Hands are recomputed from the injected
 * clock every frame.
 */
#include "effects/uClock.h"

#include <algorithm>
#include <cstring>

#include "effects/EffectMath.h"
#include "platform/Blend32.h"

namespace qv {

namespace {

constexpr uint32_t kShadowDial = 0x64000000;  // black, alpha 100
constexpr uint32_t kShadowHand = 0x50000000;  // black, alpha 80
constexpr uint32_t kCapPen = 0xFF707070;

TPoint Offset(TPoint p, int32_t d) { return TPoint{p.X + d, p.Y + d}; }

// The point at `deg` degrees clockwise from 12 o'clock, `radius` from (cx, cy).
TPoint OnCircle(int32_t cx, int32_t cy, double deg, double radius) {
  // Screen y grows downward, so the cosine is subtracted: at 90 degrees the point is (cx + radius,
  // cy), i.e. 3 o'clock.
  return TPoint{static_cast<int32_t>(cx + RoundCoord(SinDeg(deg) * radius)),
                static_cast<int32_t>(cy - RoundCoord(CosDeg(deg) * radius))};
}

}  // namespace

TClock::TClock(const Clock& time) : time_(&time) { SetSize(100, 100); }

uint32_t TClock::MainColor() const {
  // Example: ClockAlpha 200 and ClockColor 0xFF0000 give 0xC8FF0000.
  return (static_cast<uint32_t>(ClockAlpha) << 24) + static_cast<uint32_t>(ClockColor);
}

void TClock::SetSize(int32_t w, int32_t h) {
  w = std::clamp(w, 0, Surface32::kMaxSide);
  h = std::clamp(h, 0, Surface32::kMaxSide);
  Face.SetSize(w, h);
  // The hands sweep every direction; room for a bar over the whole face now
  // keeps the frames that draw them from allocating.
  filler_.Reserve(w, h);
  ClockWidth = w;
  ClockHeight = h;
  // Example: a 100 × 100 face gives cx = cy = 50, r = 40, rMinute 38 and rHour 34, so the
  // five-minute marks run deeper toward the centre.
  const int32_t cx = w / 2, cy = h / 2, r = cy - 10;
  const double rMinute = static_cast<double>(Round(r * 19 / 20.0));
  const double rHour = static_cast<double>(Round(r * 8.5 / 10));
  // Mark 60 sits at 360 degrees, i.e. 12 o'clock; index 0 is never written.
  for (int i = 1; i <= 60; ++i) {
    const double a = 6.0 * i;
    DialOuter[i] = OnCircle(cx, cy, a, r);
    DialInner[i] = OnCircle(cx, cy, a, i % 5 == 0 ? rHour : rMinute);
  }
}

TPoint TClock::GetPosition(int32_t W, int32_t H) const {
  const int corner = Corner <= 3 ? Corner : 1;
  const bool right = corner == 1 || corner == 3;
  const bool bottom = corner >= 2;
  // Example: W = 800, ClockWidth = 100, corner 1 gives x = 690, y = 10.
  return TPoint{right ? W - ClockWidth - 10 : 10, bottom ? H - ClockHeight - 10 : 10};
}

void TClock::GrabBackground(const Surface32& frame, int32_t x, int32_t y) {
  // The clipped rectangle is in frame coordinates; subtracting x and y maps it onto Face, so parts
  // off the frame are left untouched.
  const Rect src = ClipRect(Rect{x, y, x + Face.Width(), y + Face.Height()}, frame.Width(),
                            frame.Height());
  if (src.Empty()) return;
  const size_t bytes = static_cast<size_t>(src.Width()) * sizeof(uint32_t);
  for (int fy = src.Top; fy < src.Bottom; ++fy)
    std::memcpy(Face.Row(fy - y) + (src.Left - x), frame.Row(fy) + src.Left, bytes);
}

Surface32& TClock::Render() {
  DrawDial();
  DrawHands();
  return Face;
}

void TClock::DrawDial() {
  const uint32_t main = MainColor();
  for (int i = 1; i <= 60; ++i) {
    const TPoint p = DialOuter[i], q = DialInner[i];
    // Minute marks are one-pixel lines; five-minute marks are bars.
    if (i % 5 != 0) {
      BlendLine(Face, p.X + 1, p.Y + 1, q.X + 1, q.Y + 1, kShadowDial);
      BlendLine(Face, p.X, p.Y, q.X, q.Y, main);
    } else {
      DrawBar(Offset(p, 1), Offset(q, 1), 1, kShadowDial);
      DrawBar(p, q, 1, main);
    }
  }
}

THandAngles TClock::HandAngles(const TimeOfDay& t) {
  int h = t.Hour % 12;
  // C++ % keeps the sign, so hour 0, 12 and negative hours land in 1..12: -3 % 12 is -3, which
  // becomes 9. Example: 15:30 gives 90 + 15 = 105 degrees.
  if (h <= 0) h += 12;
  return THandAngles{30.0 * h + t.Minute / 2.0, 6.0 * t.Minute, 6.0 * t.Second};
}

THandEnds TClock::HandEnds(const TimeOfDay& t) const {
  const int32_t cx = ClockWidth / 2, cy = ClockHeight / 2;
  // Example: cy = 50 gives rLong 40 and rShort 25.
  const double rLong = static_cast<double>(Round(cy * 8 / 10.0));
  const double rShort = static_cast<double>(Round(cy * 5 / 10.0));
  const THandAngles angles = HandAngles(t);
  return THandEnds{OnCircle(cx, cy, angles.Hour, rShort), OnCircle(cx, cy, angles.Minute, rLong),
                   OnCircle(cx, cy, angles.Second, rLong)};
}

void TClock::DrawHands() {
  const int32_t cx = ClockWidth / 2, cy = ClockHeight / 2;
  // The clock is read once per frame, so all three hands show the same instant.
  const THandEnds ends = HandEnds(time_->LocalTime());
  const TPoint c{cx, cy}, sec = ends.Second, min = ends.Minute, hour = ends.Hour;
  const uint32_t main = MainColor();

  // The minute hand's shadow uses the lighter hand shadow; the hour hand's uses the darker dial
  // shadow.
  DrawBar(Offset(c, 1), Offset(min, 1), 1, kShadowHand);
  DrawBar(c, min, 1, main);
  DrawBar(Offset(c, 1), Offset(hour, 1), 1, kShadowDial);
  DrawBar(c, hour, 1, main);
  BlendLine(Face, cx + 1, cy + 1, sec.X + 1, sec.Y + 1, kShadowHand);
  BlendLine(Face, cx, cy, sec.X, sec.Y, main);

  // Centre cap: the ellipse inscribed in the box (cx - 4, cy - 4) to
  // (cx + 4, cy + 4), right and bottom edges excluded, filled opaque with
  // ClockColor; pixels of it that touch the outside form the grey outline.
  const uint32_t fill = 0xFF000000u | (static_cast<uint32_t>(ClockColor) & 0x00FFFFFFu);
  // Tests the pixel centre (dx + 0.5, dy + 0.5) against radius 4: dx = -4, dy = -2 gives 14.5
  // (inside), dy = -3 gives 18.5 (outside).
  auto inside = [](int dx, int dy) {  // pixel offsets -4..3 inside the box
    if (dx < -4 || dx > 3 || dy < -4 || dy > 3) return false;
    const double fx = dx + 0.5, fy = dy + 0.5;
    return fx * fx + fy * fy <= 16.0;
  };
  for (int dy = -4; dy <= 3; ++dy) {
    for (int dx = -4; dx <= 3; ++dx) {
      if (!inside(dx, dy) || !Face.Contains(cx + dx, cy + dy)) continue;
      // A pixel whose four-neighbour is outside the disc, or off the 8 × 8 box, is on the rim.
      const bool rim = !inside(dx - 1, dy) || !inside(dx + 1, dy) || !inside(dx, dy - 1) ||
                       !inside(dx, dy + 1);
      // SetPixel overwrites rather than blends, so the cap hides the hands beneath it.
      Face.SetPixel(cx + dx, cy + dy, rim ? kCapPen : fill);
    }
  }
}

void TClock::DrawBar(TPoint a, TPoint b, int32_t w, uint32_t color) {
  const double ax = a.X + 0.5, ay = a.Y + 0.5, bx = b.X + 0.5, by = b.Y + 0.5;
  // One quad is widened horizontally and one vertically, so a bar in any direction keeps some
  // width: a vertical bar gets its width from the sideways quad, a horizontal one from upDown.
  const PointD sideways[4] = {{ax - w, ay}, {ax + w, ay}, {bx + w, by}, {bx - w, by}};
  const PointD upDown[4] = {{ax, ay + w}, {ax, ay - w}, {bx, by - w}, {bx, by + w}};
  filler_.Fill(Face, sideways, color);
  filler_.Fill(Face, upDown, color);
}

}  // namespace qv
