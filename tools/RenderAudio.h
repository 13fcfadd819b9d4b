#pragma once
// qvtool render --audio: what the show would sound over the rendered frames.
// The sound timetable runs on the render's virtual time (a pass at set-up,
// then one per frame) with its own generator seeded from --seed, so the same
// command always gives the same samples.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/RandomSource.h"
#include "platform/sound/OfflineMixer.h"
#include "sound/uSoundEffect.h"
#include "sound/uSoundSchedule.h"

namespace qv {
class TProject;
}

namespace qvtool {

class RenderAudio {
 public:
  // `musicPath` empty: no music. Problems with single sounds are printed as
  // one line each; they leave only that sound silent.
  RenderAudio(const qv::TProject& project, int32_t soundVolume, const std::string& musicPath,
              int32_t musicVolume, uint64_t seed, uint32_t dtMs);
  // Runs the timetable for frame `index` (0: the show's start).
  void Frame(int index);
  // Writes the first `ms` milliseconds as a 44.1 kHz stereo wave file.
  // Returns false (after a message) when there is no mixer.
  bool Write(const std::string& path, uint32_t ms);
  int Triggers() const { return mixer_.Plays(); }

 private:
  const qv::TProject& project_;
  uint32_t dtMs_;
  qv::VirtualClock clock_;
  qv::RandomSource random_;
  qv::OfflineMixer mixer_;
  qv::TSoundEffect player_;
  qv::TSoundSchedule schedule_;
  int32_t soundVolume_;
};

}  // namespace qvtool
