/*
 * Fakes for the sound outputs and the music player that record what the code under test asks of
 * them and can be told to fail. FakeOutputs appends opens, loads, stops and releases to Log, and
 * each played sound to Plays, stamped with the value Now points at. FakeMusic counts opens and
 * plays and keeps each volume set. It also hands out a one-shot end notice that a test raises with
 * Finish.
 */
#pragma once
// Recording stand-ins for the platform's sound outputs and music player.
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/MusicOutput.h"
#include "platform/SoundOutputs.h"

namespace qv::test {

struct PlayCall {
  int Slot;
  int Volume;  // mixer volume; -1 for the fallback voice
  bool Loop;
  uint32_t Tick;  // the fake's clock reading, when one is given
};

class FakeOutputs : public SoundOutputs {
 public:
  // Indexes below openable open, so FakeOutputs(4) lets outputs 0 to 3 open and refuses output 4.
  explicit FakeOutputs(int openable = 8) : openable_(openable) {}
  bool OpenOutput(int i) override {
    Log.push_back("open " + std::to_string(i));
    return i < openable_;
  }
  void ReleaseOutput(int i) override { Log.push_back("release " + std::to_string(i)); }
  void Load(int i, const std::string& path) override {
    Log.push_back("load " + std::to_string(i));
    // The load is logged before the throw, so a failed load still shows in Log.
    if (Unloadable.count(path)) throw std::runtime_error("cannot load " + path);
  }
  void Play(int i, int volume, bool loop) override {
    if (FailPlay) throw std::runtime_error("play refused");
    // FailPlay throws before anything is recorded, so a refused play leaves Plays unchanged.
    Plays.push_back({i, volume, loop, Now ? *Now : 0});
  }
  void Stop(int i) override { Log.push_back("stop " + std::to_string(i)); }
  void VoicePlay(const std::string& path, bool loop) override {
    VoicePaths.push_back(path);
    // The fallback voice is recorded as slot 0 with volume -1, and its path is kept apart in
    // VoicePaths.
    Plays.push_back({0, -1, loop, Now ? *Now : 0});
  }
  void VoiceStop() override { Log.push_back("voice stop"); }

  std::vector<std::string> Log;
  std::vector<PlayCall> Plays;
  std::vector<std::string> VoicePaths;
  std::set<std::string> Unloadable;
  bool FailPlay = false;
  const uint32_t* Now = nullptr;

 private:
  int openable_;
};

class FakeMusic : public MusicOutput {
 public:
  void Open(const std::string& path) override {
    // Opening clears any earlier end state, so each reopen starts the music fresh.
    if (path.empty() || Missing.count(path)) throw std::runtime_error("cannot open");
    open_ = true;
    atEnd_ = false;
    ++Opens;
  }
  void Close() override { open_ = false; }
  void SetVolume(int v) override { Volumes.push_back(v); }
  void Play() override {
    if (!open_) throw std::runtime_error("not open");
    ++PlayCount;
  }
  bool AtEnd() const override { return atEnd_; }
  bool TakeNotify() override {
    const bool n = notify_;
    notify_ = false;
    return n;
  }
  // The music reaches its end (or only notifies, short of it).
  void Finish(bool atEnd = true) {
    atEnd_ = atEnd;
    notify_ = true;
  }

  std::set<std::string> Missing;
  std::vector<int> Volumes;
  int Opens = 0, PlayCount = 0;

 private:
  bool open_ = false, atEnd_ = false, notify_ = false;
};

}  // namespace qv::test
