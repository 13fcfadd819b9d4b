/*
 * Counts finished frames and draws a self-overwriting progress line on stderr when stderr is a
 * terminal. Stage restarts the count and the rate for a new pass, while the one-second quiet
 * period is measured from construction. End, also run by the destructor, closes the line with a
 * newline only when something was drawn.
 */
#include "tools/RenderProgress.h"

#include <unistd.h>

#include <cstdio>

namespace qvtool {

RenderProgress::RenderProgress(int total)
    : enabled_(::isatty(STDERR_FILENO) == 1), total_(total), start_(Clock::now()),
      stageStart_(start_) {}

void RenderProgress::End() {
  if (drawn_) std::fputc('\n', stderr);
  drawn_ = false;
}

void RenderProgress::Stage(std::string stage) {
  stage_ = std::move(stage);
  done_ = 0;
  stageStart_ = Clock::now();
}

void RenderProgress::FrameDone() {
  ++done_;
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  // Nothing is drawn in the render's first second, measured from construction rather than from the
  // current stage.
  if (now - start_ < std::chrono::seconds(1)) return;
  // Redraws are at least 250 ms apart, except the first and the last frame of a pass, which are
  // always drawn.
  if (drawn_ && done_ < total_ && now - lastDrawn_ < std::chrono::milliseconds(250)) return;
  lastDrawn_ = now;
  drawn_ = true;
  const double seconds = std::chrono::duration<double>(now - stageStart_).count();
  // "\r\033[K" returns to the start of the line and clears it, so each draw overwrites the
  // previous one.
  std::fprintf(stderr, "\r\033[Kqvtool render: %s%d/%d frames, %.1f frames/s",
               stage_.empty() ? "" : (stage_ + ": ").c_str(), done_, total_,
               seconds > 0 ? done_ / seconds : 0.0);
  std::fflush(stderr);
}

}  // namespace qvtool
