#pragma once
// An analogue clock drawn over the scene: sixty dial marks and three hands
// in a translucent colour with soft dark shadows, and a small centre cap.
// Each frame the owner places it (GetPosition), lets it copy the frame
// area under it into Face (GrabBackground), lets it draw (Render) and
// copies Face back. The time comes from an injected clock, so a render can
// show any given time.
#include <array>
#include <cstdint>

#include "platform/Clock.h"
#include "platform/PolygonFiller.h"
#include "platform/Surface32.h"

namespace qv {

struct TPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Directions of the hands in degrees, clockwise from 12 o'clock.
struct THandAngles {
  double Hour = 0, Minute = 0, Second = 0;
};

// Outer ends of the hands on Face; they all start at its centre.
struct THandEnds {
  TPoint Hour, Minute, Second;
};

class TClock {
 public:
  // `time` gives the local time; it must outlive the clock.
  explicit TClock(const Clock& time = SystemClock::Instance());
  virtual ~TClock() = default;

  // Sizes Face w × h (negative sizes count as 0) and computes the dial.
  void SetSize(int32_t w, int32_t h);
  // Top-left corner of the clock in a W × H frame, by Corner; a corner
  // outside 0..3 acts as 1 (top right).
  TPoint GetPosition(int32_t W, int32_t H) const;
  // Face(i, j) := frame(x + i, y + j) wherever that lies inside the frame;
  // the rest of Face keeps what it held.
  void GrabBackground(const Surface32& frame, int32_t x, int32_t y);
  // DrawDial, then DrawHands; returns Face.
  Surface32& Render();
  void DrawDial();
  void DrawHands();
  // A bar of half-width w from a to b: two anti-aliased quadrilaterals, one
  // widened sideways and one widened up and down, blended one after the
  // other. Integer points are pixel centres.
  void DrawBar(TPoint a, TPoint b, int32_t w, uint32_t color);

  // The hour in 12-hour form (12 for midnight and noon) moves half a degree
  // a minute; minutes and seconds move 6 degrees a step.
  static THandAngles HandAngles(const TimeOfDay& t);
  // The second and minute hands reach Round(cy × 8 / 10) from the centre,
  // the hour hand Round(cy × 5 / 10), with cx, cy the centre of Face.
  THandEnds HandEnds(const TimeOfDay& t) const;

  Surface32 Face;
  std::array<TPoint, 61> DialOuter{};  // marks 1..60; [0] unused
  std::array<TPoint, 61> DialInner{};
  int32_t ClockAlpha = 0;
  int32_t ClockColor = 0;  // RGB
  uint8_t Corner = 0;      // 0 top left, 1 top right, 2 bottom left, 3 bottom right
  int32_t ClockHeight = 0, ClockWidth = 0;

 private:
  uint32_t MainColor() const;

  const Clock* time_;
  PolygonFiller filler_;
};

}  // namespace qv
