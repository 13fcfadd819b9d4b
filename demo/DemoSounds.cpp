/*
 * Synthesises the demo's audio as 16-bit stereo at 44.1 kHz, plus a MIDI tune, then writes the
 * files and returns the matching scene.ini text. Only the lake loop draws from a seeded random
 * source, so a given seed always yields the same loop.
 */
#include "demo/DemoSounds.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "platform/MidiWriter.h"
#include "platform/RandomSource.h"

namespace qvdemo {

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Clamping to ±32767 rather than down to -32768 keeps the range symmetric.
int16_t Clip(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32767L, 32767L)); }

}  // namespace

qv::WavData MakeLakeAmbience(uint32_t seed) {
  // The loop is 264600 frames long, and the crossfade is 22050 frames (half a second).
  const int n = 6 * kRate, fade = kRate / 2;
  qv::RandomSource random(seed);
  // Low-passed noise per side, a little longer than the loop so that its
  // tail can be faded into its head.
  std::vector<double> noise[2];
  for (auto& side : noise) {
    double low = 0, lower = 0;
    side.resize(n + fade);
    for (double& v : side) {
      // Two one-pole low-pass stages, with factors 0.02 and then 0.05, soften the white noise into
      // a rumble.
      low += 0.02 * ((random.RandomFloat() * 2 - 1) - low);
      lower += 0.05 * (low - lower);
      v = lower;
    }
  }
  qv::WavData wav;
  wav.Rate = kRate;
  wav.Channels = 2;
  wav.Samples.resize(2 * size_t(n));
  // The swell's 1.5 s period gives the same value at i = 0 and at i = n, so the loudness also
  // joins at the wrap.
  for (int i = 0; i < n; ++i) {
    // Waves lapping every 1.5 s; the loop holds four of them.
    const double swell = 0.55 + 0.45 * std::pow(std::sin(kPi * i / (1.5 * kRate)), 2);
    for (int c = 0; c < 2; ++c) {
      double v = noise[c][i];
      if (i < fade) {
        const double w = double(i) / fade;
        // At i = 0 the sample is noise[n], which directly follows noise[n-1], the last sample
        // played, so the wrap has no jump. By i = fade the sample is entirely noise[i].
        v = v * w + noise[c][n + i] * (1 - w);
      }
      wav.Samples[2 * size_t(i) + c] = Clip(v * swell * 30000);
    }
  }
  return wav;
}

qv::WavData MakeBirdCall() {
  qv::WavData wav;
  wav.Rate = kRate;
  wav.Channels = 2;
  // Each chirp is 3969 frames and each gap 3087, so the three pairs total 21168 frames, about 0.48
  // s.
  const int chirp = kRate * 9 / 100, gap = kRate * 7 / 100;
  for (int k = 0; k < 3; ++k) {
    double phase = 0;
    for (int i = 0; i < chirp; ++i) {
      const double t = double(i) / chirp;
      // Phase is accumulated so the frequency can sweep without clicks; chirp k rises from
      // 2600+200k to 4100+200k Hz.
      phase += 2 * kPi * (2600 + 1500 * t + 200 * k) / kRate;
      // The sine envelope starts and ends at zero, and each later chirp is 20% quieter.
      const double env = std::sin(kPi * t) * (1 - 0.2 * k);
      const int16_t s = Clip(9000 * env * std::sin(phase));
      wav.Samples.push_back(s);
      wav.Samples.push_back(Clip(s * 0.7));  // a little left of centre
    }
    // The silence needs two samples per frame.
    wav.Samples.insert(wav.Samples.end(), 2 * size_t(gap), 0);
  }
  return wav;
}

std::string MakeEveningTune() {
  // A slow pentatonic line in C with a low note under each bar.
  static const uint8_t kLine[] = {67, 69, 72, 69, 67, 64, 62, 64, 67, 72, 74, 72, 69, 67, 64, 60};
  static const uint8_t kBass[] = {48, 45, 41, 43};
  std::vector<qv::MidiNote> notes;
  for (int i = 0; i < 16; ++i)
    notes.push_back({uint32_t(i) * 900, i == 15 ? 2400u : 850u, kLine[i], 120});
  // A bass note starts every 3600, under each group of four line notes.
  for (int bar = 0; bar < 4; ++bar) notes.push_back({uint32_t(bar) * 3600, 3500, kBass[bar], 100});
  return qv::MidiFile(notes, 46);  // orchestral harp
}

std::string WriteDemoSounds(const std::filesystem::path& dir) {
  qv::WriteWav16((dir / "lake.wav").string(), MakeLakeAmbience(20240611u));
  qv::WriteWav16((dir / "bird.wav").string(), MakeBirdCall());
  std::ofstream mid(dir / "tune.mid", std::ios::binary | std::ios::trunc);
  mid << MakeEveningTune();
  if (!mid.flush()) throw std::runtime_error("cannot write tune.mid");
  // These file names must match the files written above.
  return "; Water lapping at the shore all the time; now and then a bird.\n"
         "[Sound0]\nFile=lake.wav\nPlayMode=0\n\n"
         "[Sound1]\nFile=bird.wav\nPlayMode=1\nMinDelay=4\nMaxDelay=11\n\n"
         "; The evening tune, over and over.\n"
         "[Music]\nFile=tune.mid\nMusicVolume=90\nSoundVolume=100\n";
}

}  // namespace qvdemo
