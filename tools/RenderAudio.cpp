/*
 * Runs the project's sound timetable against a virtual clock that follows the render's frame
 * index, and mixes the result offline into a wave file. The constructor wires clock, random
 * source, mixer, player and schedule in member order, then sets the music. Frame must see index 0
 * first, which sets the sound volume and starts the timetable, then each later frame; Write mixes
 * the requested span at the end. When the mixer is not ready, Frame does nothing and Write only
 * reports it.
 */
#include "tools/RenderAudio.h"

#include <cstdio>

#include "package/uQVProject.h"
#include "platform/WavFile.h"

namespace qvtool {

namespace {

void Complain(const std::string& what) { std::fprintf(stderr, "qvtool render: %s\n", what.c_str()); }

}  // namespace

RenderAudio::RenderAudio(const qv::TProject& project, int32_t soundVolume,
                         const std::string& musicPath, int32_t musicVolume, uint64_t seed,
                         uint32_t dtMs)
    : project_(project),
      dtMs_(dtMs),
      random_(seed ^ 0x736F756E64ull),  // apart from the engine's draws on the same seed
      mixer_(clock_),
      player_(mixer_),
      schedule_(clock_, random_),
      soundVolume_(soundVolume) {
  // Without a mixer the music is never set; the other methods also return early.
  if (!mixer_.Ready()) return;
  if (!musicPath.empty()) {
    try {
      mixer_.SetMusic(musicPath, musicVolume);
    } catch (const std::exception& e) {
      Complain("music: " + std::string(e.what()) + "; no music");
    }
  }
}

void RenderAudio::Frame(int index) {
  if (!mixer_.Ready()) return;
  // Frame time comes from the index: index 12 at 40 ms is 480 ms, and the clock moves by the
  // difference from its current ticks.
  const uint32_t now = static_cast<uint32_t>(index) * dtMs_;
  clock_.Advance(now - clock_.Ticks());
  if (index == 0) {
    player_.SetVolume(soundVolume_);
    schedule_.InitSoundSchedule(project_.Sounds, project_.SoundCount(), player_);
    // Say which sounds the show would leave silent, and why.
    for (int i = 0; i < project_.SoundCount(); ++i)
      if (!mixer_.LoadError(i).empty())
        Complain("sound " + std::to_string(i) + ": " + mixer_.LoadError(i) + "; silent");
  }
  schedule_.RunSoundSchedule(player_);
}

bool RenderAudio::Write(const std::string& path, uint32_t ms) {
  if (!mixer_.Ready()) {
    Complain("no sound mixer could be opened; " + path + " not written");
    return false;
  }
  qv::WavData wav;
  wav.Rate = qv::OfflineMixer::kRate;
  wav.Channels = 2;
  // Mixes `ms` milliseconds at kRate in two channels, matching the header fields above.
  wav.Samples = mixer_.Mix(ms);
  qv::WriteWav16(path, wav);
  return true;
}

}  // namespace qvtool
