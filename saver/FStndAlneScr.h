#pragma once
// TfmStndAlneScr: the window that runs the show. Full screen on the primary
// display for a saver, an ordinary resizable window for a ".EXE" program, or
// a host window (XScreenSaver) given by its X11 id. It sets up the session,
// hands the project to the engine and then runs frame after frame, at least
// 32 ms apart, until input (full screen only), the window's close button, a
// stop signal or the host window's end closes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/uSettings.h"
#include "engine/ShowSetup.h"
#include "platform/Clock.h"
#include "platform/RandomSource.h"
#include "platform/Surface32.h"
#include "saver/uFrameRules.h"
#include "saver/uInputGate.h"
#include "saver/uSession.h"
#include "saver/uSoundGuard.h"
#include "sound/uSoundSchedule.h"

namespace qv {

class MixerMusic;
class MixerOutputs;
class SaverScreen;
class SdlScreen;
class TAnimEngine;
class TBackgroundMusic;
class TProject;
class TSoundEffect;

struct TSaverOptions {
  std::string ProgramFile;  // the program's own file: container, settings, session name
  bool Windowed = false;    // the program file's extension is ".EXE"
  // Host window mode: the X11 id of the window to draw into (0 with
  // Embedded set means the root window).
  bool Embedded = false;
  uint64_t HostWindow = 0;
  // What keeps this host window's session apart from those of other
  // windows, screens and displays; "" uses the window id alone.
  std::string HostKey;
  std::string RuntimeFolder;  // "" = the user's private runtime folder
  // Checks and measurements: close after this many frames (0: no limit),
  // and a call after each frame with its number (from 1).
  int MaxFrames = 0;
  std::function<void(int)> AfterFrame;
};

class TfmStndAlneScr {
 public:
  explicit TfmStndAlneScr(TSaverOptions options);
  ~TfmStndAlneScr();
  TfmStndAlneScr(const TfmStndAlneScr&) = delete;
  TfmStndAlneScr& operator=(const TfmStndAlneScr&) = delete;

  // Creates and shows the window, runs the frames until it closes, then
  // closes and destroys it. Gives the process exit status.
  int Run();

  // Asks the window to close (input, close button, signal).
  void Close();

  int FramesShown() const { return frames_; }
  bool Closing() const { return closing_; }
  // What the window shows now (checks only).
  bool Capture(Surface32& out);
  const TSettings& Settings() const { return settings_; }
  // Whether this show has played sound: always, except that of several
  // shows in host windows (one per monitor, or the next show starting
  // while the last one ends) only the one holding the sound guard does; the
  // others keep asking for it and take the sound over once it is free.
  bool SoundOwner() const { return soundOwner_; }
  // The sound parts (checks only); null when this show has no sound.
  const TSoundEffect* SoundPlayer() const { return soundPlayer_.get(); }
  const TBackgroundMusic* Music() const { return music_.get(); }
  const TSoundSchedule& SoundSchedule() const { return schedule_; }

 private:
  bool FormCreate();
  void FormShow();
  void IdleFrame();
  void RenderFrame();
  void FormMouseMove(int x, int y);
  void FormMouseDown();
  void FormKeyDown();
  bool FormCloseQuery();
  void FormClose();
  void FormResize(int width, int height);
  void FormDestroy();
  void HandleEvents();
  void ShowAndRunFrames();

  // The sound-effect player, the sound timetable and the background music,
  // each acting only while this show holds the sound guard.
  void CreateSoundPlayer();
  void SetSoundVolume(int32_t volume);
  void StartMusic(const std::string& path, int32_t volume);
  void StartSoundSchedule();
  void SoundScheduleStep();
  void StopMusic();
  void FreeSoundPlayer();
  void TakeOverSound();

  TSaverOptions options_;
  std::unique_ptr<SaverScreen> screen_;
  SdlScreen* sdl_ = nullptr;  // screen_ when it is our own SDL window
  std::unique_ptr<TProject> project_;
  std::unique_ptr<TAnimEngine> engine_;
  TSession session_;
  TSettings settings_;
  TInputGate input_;
  Surface32 windowSurface_;  // windowed, or a host window resized after start
  bool scaleToWindow_ = false;
  int sceneTargetW_ = 0, sceneTargetH_ = 0;  // client size the scene was made for
  // The engine frame the screen shows unscaled (its serial; 0: none) and where.
  uint64_t shownSerial_ = 0;
  TScreenOffset shownAt_;
  Clock& clock_;
  RandomSource random_;
  uint32_t lastFrameTick_ = 0;
  RandomSource soundRandom_;
  TSoundGuard soundGuard_;
  bool soundOwner_ = true;
  std::unique_ptr<MixerOutputs> soundOutputs_;
  std::unique_ptr<TSoundEffect> soundPlayer_;
  std::unique_ptr<MixerMusic> musicOutput_;
  std::unique_ptr<TBackgroundMusic> music_;
  TSoundSchedule schedule_{clock_, soundRandom_};
  bool idleInstalled_ = false;
  bool closeAsked_ = false;
  bool closing_ = false;
  bool destroyed_ = false;
  int frames_ = 0;
  int exitStatus_ = 0;
  int connectionLossToken_ = 0;
};

}  // namespace qv
