#pragma once
// The process's one SDL2_mixer device, opened by the first user and closed
// by the last. Opening fails quietly when there is no audio device.
namespace qv {

class MixerDevice {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;  // interleaved signed 16-bit stereo

  // Opens the device (if not open) and counts one more user. False when it
  // can't be opened; the caller then has no mixer and must not Release.
  static bool Acquire();
  static void Release();
  // How many mixing channels the device has (0 when closed).
  static int MixChannels();

 private:
  static int users_;
};

}  // namespace qv
