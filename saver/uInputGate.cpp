/*
 * Decides for each mouse move whether a full-screen show ends, once the skip count has run out.
 */
#include "saver/uInputGate.h"

#include <cstdlib>

namespace qv {

bool TInputGate::MouseMove(int x, int y) {
  if (windowed_) return false;
  if (mouseSkip_ > 0) {
    --mouseSkip_;
    return false;
  }
  // -1 means no earlier move, so the first counted move is compared with itself and never closes.
  if (lastX_ == -1) lastX_ = x;
  if (lastY_ == -1) lastY_ = y;
  const bool close = std::abs(x - lastX_) > kMaxDrift || std::abs(y - lastY_) > kMaxDrift;
  lastX_ = x;
  lastY_ = y;
  return close;
}

}  // namespace qv
