#pragma once
// Which input ends a full-screen show. The first five mouse moves are
// ignored whatever their distance (the window's own appearance can cause
// some); after that a move of more than 2 pixels on either axis since the
// previous move event, any mouse button or any key ends it. A show in a
// normal window (".EXE") ignores all of them: only closing the window ends it.
namespace qv {

class TInputGate {
 public:
  static constexpr int kSkippedMoves = 5;
  static constexpr int kMaxDrift = 2;

  explicit TInputGate(bool windowed) : windowed_(windowed) {}

  // Each returns true when the show should close.
  bool MouseMove(int x, int y);
  bool MouseDown() const { return !windowed_; }
  bool KeyDown() const { return !windowed_; }

  // Forgets the previous position (window shown again).
  void ResetPosition() { lastX_ = lastY_ = -1; }
  // Ignores the next five moves again (after a password prompt).
  void SkipMouseMoves() { mouseSkip_ = kSkippedMoves; }

  int MouseSkip() const { return mouseSkip_; }

 private:
  bool windowed_;
  int mouseSkip_ = kSkippedMoves;
  int lastX_ = -1;
  int lastY_ = -1;
};

}  // namespace qv
