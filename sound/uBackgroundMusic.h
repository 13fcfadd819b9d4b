#pragma once
// The background music: one file played from its start, and again each time
// it reaches its end, for as long as the show runs. Stands in for the saver
// window's media player.
#include <cstdint>
#include <string>

namespace qv {

class MusicOutput;

class TBackgroundMusic {
 public:
  // `output` must outlive this object.
  TBackgroundMusic(MusicOutput& output, int32_t volume) : output_(output), volume_(volume) {}

  // Opens the file, sets the volume and plays it. False (and no music) when
  // any step fails.
  bool PlayMusic(const std::string& path);
  // The player's completion notice: at the end, close and play the same
  // file again at the same volume. Errors leave the music off.
  void MediaPlayerNotify();
  // Polls the player for a notice and handles it; called once per frame.
  void Poll();
  void Stop();

  bool Playing() const { return playing_; }
  int Restarts() const { return restarts_; }

 private:
  MusicOutput& output_;
  int32_t volume_;
  std::string path_;
  bool playing_ = false;
  int restarts_ = 0;
};

}  // namespace qv
