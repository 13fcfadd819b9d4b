#pragma once
// What the background music needs of the platform: a player that opens one
// file, plays it and tells when it has played to its end. The mixer
// implementation lives in platform/sound; tests use fakes.
#include <string>

namespace qv {

class MusicOutput {
 public:
  virtual ~MusicOutput() = default;
  // Opens a music file, closing any open one first. Throws
  // std::runtime_error when it can't be opened.
  virtual void Open(const std::string& path) = 0;
  virtual void Close() = 0;
  // Volume on the 0..1000 scale of the music device (1000 normal).
  virtual void SetVolume(int deviceVolume) = 0;
  // Plays the open file from its current position; throws when none is open.
  virtual void Play() = 0;
  // Whether the open file has played to its end.
  virtual bool AtEnd() const = 0;
  // True once after the music reached its end (the completion notice);
  // polled on the window's thread.
  virtual bool TakeNotify() = 0;
};

}  // namespace qv
