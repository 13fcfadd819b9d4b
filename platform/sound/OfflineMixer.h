#pragma once
// The sound outputs without a device: sounds are decoded by the mixer as the
// player would load them, every play and stop is noted at the time of a
// virtual clock, and Mix() then writes what the device would have sounded,
// sample for sample the same for the same plays. Music is decoded whole and
// repeated from its end. Used by qvtool render --audio.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SoundOutputs.h"

namespace qv {

class Clock;

class OfflineMixer final : public SoundOutputs {
 public:
  static constexpr int kRate = 44100;

  // Opens the mixer on SDL's silent "dummy" driver; `clock` dates the plays.
  explicit OfflineMixer(const Clock& clock);
  ~OfflineMixer() override;
  OfflineMixer(const OfflineMixer&) = delete;
  OfflineMixer& operator=(const OfflineMixer&) = delete;

  bool Ready() const { return mixer_; }

  bool OpenOutput(int index) override;
  void ReleaseOutput(int) override {}
  void Load(int index, const std::string& path) override;
  void Play(int index, int mixVolume, bool loop) override;
  void Stop(int index) override;
  // Not used: the offline outputs always open.
  void VoicePlay(const std::string&, bool) override {}
  void VoiceStop() override {}

  // Music from the clock's time 0, at `percent` volume, restarted at its
  // end. Throws std::runtime_error when it can't be decoded.
  void SetMusic(const std::string& path, int32_t percent);

  // Interleaved stereo 16-bit samples for the first `ms` milliseconds.
  std::vector<int16_t> Mix(uint32_t ms) const;
  int Plays() const { return plays_; }
  // Why output i's sound could not be loaded ("" when it could).
  const std::string& LoadError(int index) const { return errors_.at(index); }

 private:
  struct Event {
    uint64_t Sample;  // frame where it happens
    int Volume;       // -1: stop
    bool Loop;
  };
  using Samples = std::vector<int16_t>;
  static void MixVoice(std::vector<int16_t>& out, const Samples& data, uint64_t from,
                       uint64_t to, int volume, bool loop);
  uint64_t Now() const;

  const Clock& clock_;
  bool mixer_ = false;
  std::array<Samples, 8> sounds_;
  std::array<std::vector<Event>, 8> events_;
  std::array<std::string, 8> errors_;
  Samples music_;
  int musicVolume_ = 0;
  int plays_ = 0;
};

}  // namespace qv
