#pragma once
// When the frames of an animated GIF change. Frame 0 is on the canvas when
// the timeline starts; before moving on, each frame stays for its delay
// (hundredths of a second in the file, 10 when 0, at least 3, counted at
// 12 ms a unit, times 100 / speed percent) less half the overrun of the
// previous wait. The frames repeat for as many passes as the loop count
// gives (0: for ever; a file without a loop count plays once) and the last
// frame stays. Speed 0 holds the current frame.
#include <cstdint>
#include <vector>

namespace qv {

struct GifDue {
  int Frame = 0;
  bool NewPass = false;  // the animation starts over: clear the canvas first
};

class GifTimeline {
 public:
  // Percent from the description's AnimSpeed: x 10 up to 10, then
  // (AnimSpeed - 10) x 50 + 100; kept within 0..1000.
  static int SpeedPercent(int32_t animSpeed);
  // Milliseconds to wait after a frame with `delayCs`; -1 to hold (speed 0).
  static int64_t FrameWaitMs(int delayCs, int speedPercent, int64_t previousOverrun);

  // `loopCount`: -1 none (one pass), 0 for ever, n passes.
  void Start(std::vector<int> delaysCs, int loopCount, int speedPercent, uint32_t now);
  bool Finished() const { return finished_; }
  bool IsDue(uint32_t now) const;
  // Moves to the next frame, noting how late the wait ended.
  GifDue Take(uint32_t now);
  // Starts the wait of the current frame at `now`.
  void Schedule(uint32_t now);

  uint32_t Deadline() const { return deadline_; }
  int Current() const { return current_; }
  int64_t Overrun() const { return overrun_; }

 private:
  std::vector<int> delays_;
  int passes_ = 1;  // 0: for ever
  int speed_ = 100;
  int current_ = 0;
  int pass_ = 0;
  int64_t overrun_ = 0;
  uint32_t deadline_ = 0;
  bool finished_ = true;
};

}  // namespace qv
