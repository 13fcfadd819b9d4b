#pragma once
// The progress line of qvtool render: frames done and frames a second,
// redrawn on stderr at most four times a second once a render has run for a
// second; nothing at all when stderr is not a terminal.
#include <chrono>
#include <string>

namespace qvtool {

class RenderProgress {
 public:
  explicit RenderProgress(int total);
  ~RenderProgress() { End(); }
  RenderProgress(const RenderProgress&) = delete;
  RenderProgress& operator=(const RenderProgress&) = delete;

  // Starts counting a pass over the frames anew, named `stage`.
  void Stage(std::string stage);
  void FrameDone();
  // Ends the line if one was drawn.
  void End();

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  bool drawn_ = false;
  int total_, done_ = 0;
  std::string stage_;
  Clock::time_point start_, stageStart_, lastDrawn_;
};

}  // namespace qvtool
