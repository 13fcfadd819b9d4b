#include "saver/FStndAlneScr.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/ShowSetup.h"
#include "engine/uAnimEngine.h"
#include "engine/uResizer.h"
#include "package/uQVProject.h"
#include "platform/RuntimeFolder.h"
#include "platform/ScreenSaverSystem.h"
#include "platform/StopSignals.h"
#include "platform/TextCodec.h"
#include "platform/sdl/SdlScreen.h"
#ifndef _WIN32
#include "platform/x11/XConnectionLoss.h"
#include "platform/x11/XHostScreen.h"
#endif
#include "platform/sound/MixerMusic.h"
#include "platform/sound/MixerOutputs.h"
#include "saver/uFrameRules.h"
#include "sound/uBackgroundMusic.h"
#include "sound/uSoundEffect.h"

namespace qv {

static constexpr const char* kAppTitle = "QV Screen Saver";

static void SleepMs(uint32_t ms) {
#ifdef _WIN32
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
#else
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);  // a stop signal cuts it short; the loop then closes
#endif
}

TfmStndAlneScr::TfmStndAlneScr(TSaverOptions options)
    : options_(std::move(options)),
      session_(options_.RuntimeFolder),
      input_(options_.Windowed || options_.Embedded),
      clock_(SystemClock::Instance()) {}

TfmStndAlneScr::~TfmStndAlneScr() {
  if (!closing_) FormClose();
  if (!destroyed_) FormDestroy();
}

void TfmStndAlneScr::Close() {
  if (FormCloseQuery()) closeAsked_ = true;
}

bool TfmStndAlneScr::FormCreate() {
  std::string error;
#ifndef _WIN32
  if (options_.Embedded) {
    screen_ = XHostScreen::Open(options_.HostWindow, error);
  } else
#endif
  {
    auto sdl = SdlScreen::Create(!options_.Windowed, kAppTitle, error);
    sdl_ = sdl.get();
    screen_ = std::move(sdl);
  }
  if (!screen_) {
    std::fprintf(stderr, "StandAloneScr: %s\n", error.c_str());
    exitStatus_ = 1;
    return false;
  }
#ifndef _WIN32
  // The X server going away ends the process inside Xlib; the session is
  // removed first.
  XConnectionLoss::Install();
  connectionLossToken_ = XConnectionLoss::Add([this] {
    if (project_) session_.DeleteProjectAndSounds(*project_);
    session_.CleanSession();
  });
#endif
  return true;
}

void TfmStndAlneScr::FormShow() {
  if (sdl_) sdl_->Show();
  if (options_.Embedded) {
    const std::string runtime =
        options_.RuntimeFolder.empty() ? PrivateRuntimeFolder() : options_.RuntimeFolder;
    soundOwner_ = soundGuard_.Start(runtime, clock_.Ticks());
  }
  // The sound schedule draws from its own source, seeded from the show's.
  random_.Seed(clock_.Ticks());
  soundRandom_.Seed(random_.NextU32());
  CreateSoundPlayer();
  project_ = std::make_unique<TProject>();
  // Unpack the show into this instance's own session folder.
  try {
    const std::string hostKey =
        options_.HostKey.empty() ? std::to_string(options_.HostWindow) : options_.HostKey;
    session_.PrepareSession(options_.ProgramFile, *project_, true,
                            options_.Embedded ? "." + hostKey : "");
  } catch (const std::exception& e) {
    // No session: the window stays black until it is closed.
    std::fprintf(stderr, "StandAloneScr: %s\n", e.what());
    return;
  }
  SetSoundVolume(session_.SoundVolume);
  try {
    settings_ = ReadSaverSettings(SettingsPathFor(options_.ProgramFile), session_.Music);
  } catch (const std::exception&) {
    // Unreadable (a folder of that name, no rights): as if missing.
    settings_ = TSettings{};
    settings_.Music = session_.Music;
  }
  if (options_.Windowed) settings_.ShowClock = false;
  engine_ = std::make_unique<TAnimEngine>(clock_);

  // A window opens centred at the scene's own size (640 x 480 without one);
  // full screen, the scene is drawn on the whole screen.
  const Surface32& bg = project_->Background;
  if (options_.Windowed && sdl_) {
    FormResize(sdl_->Width(), sdl_->Height());
    int sw = 0, sh = 0;
    sdl_->DisplaySize(sw, sh);
    const int w = bg.Empty() ? 640 : bg.Width();
    const int h = bg.Empty() ? 480 : bg.Height();
    sdl_->Place((sw - w) / 2, (sh - h) / 2, w, h);
    FormResize(w, h);
  }
  sceneTargetW_ = screen_->Width();
  sceneTargetH_ = screen_->Height();
  if (options_.Windowed) {
    sceneTargetW_ = windowSurface_.Width();
    sceneTargetH_ = windowSurface_.Height();
  }
  const ShowSettings show{settings_.Stretch, settings_.Proportional, settings_.Speed,
                          settings_.ShowClock, ClockCornerSetting(settings_.ClockPos), true};
  try {
    FitShow(*project_, show, sceneTargetW_, sceneTargetH_);
    if (settings_.Music) StartMusic(session_.MusicPath, session_.MusicVolume);
    StartShow(*engine_, *project_, show);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "StandAloneScr: %s\n", e.what());
    engine_.reset();
  }
  // Frames start; mouse movement counts from here on.
  input_.ResetPosition();
  idleInstalled_ = true;
  if (sdl_ && !options_.Windowed) {
    sdl_->SetStayOnTop(true);
    SetScreenSaverRunning(true);  // Windows 9x family only
    sdl_->SetCursorVisible(false);
  }
  if (settings_.Sound) StartSoundSchedule();
  if (sdl_) sdl_->SetTitle(Win1252ToUtf8(project_->Title));
}

void TfmStndAlneScr::IdleFrame() {
  if (closing_) return;
  try {
    if (engine_) {
      // GIF frames painted off the main thread are applied here, between
      // two frames.
      project_->Objects.ApplyPendingPaints();
      engine_->NextFrame();
    }
    SoundScheduleStep();
    if (closing_) return;
    RenderFrame();
  } catch (...) {
    // A failing frame is skipped; the next one runs.
  }
  const uint32_t delay = PacingDelay(clock_.Ticks(), lastFrameTick_);
  if (delay > 0) SleepMs(delay);
  lastFrameTick_ = clock_.Ticks();
}

void TfmStndAlneScr::RenderFrame() {
  static const Surface32 kNothing;
  const Surface32& frame = engine_ ? engine_->GetFrame() : kNothing;
  if (scaleToWindow_) {
    shownSerial_ = 0;
    StretchFrame(frame, windowSurface_);
    if (options_.Windowed) {
      screen_->Present(windowSurface_, 0, 0);
      return;
    }
    const TScreenOffset at =
        FullScreenFrameOffset(screen_->Width(), screen_->Height(), windowSurface_.Width(),
                              windowSurface_.Height(), settings_.Stretch, settings_.Proportional);
    screen_->Present(windowSurface_, at.X, at.Y);
    return;
  }
  const TScreenOffset at =
      FullScreenFrameOffset(screen_->Width(), screen_->Height(), frame.Width(), frame.Height(),
                            settings_.Stretch, settings_.Proportional);
  // The screen shows the engine's frame before this one at the same place:
  // only what changed goes.
  const uint64_t serial = engine_ ? engine_->FrameSerial() : 0;
  if (engine_ && shownSerial_ != 0 && serial == shownSerial_ + 1 && at == shownAt_ &&
      !engine_->FrameChangedWhole())
    screen_->PresentChanges(frame, at.X, at.Y, engine_->FrameChanges());
  else
    screen_->Present(frame, at.X, at.Y);
  shownSerial_ = serial;
  shownAt_ = at;
}

void TfmStndAlneScr::FormMouseMove(int x, int y) {
  if (input_.MouseMove(x, y)) Close();
}

void TfmStndAlneScr::FormMouseDown() {
  if (input_.MouseDown()) Close();
}

void TfmStndAlneScr::FormKeyDown() {
  if (input_.KeyDown()) Close();
}

// The screen-saver password belongs to the Windows 9x family alone; every
// other system allows closing at once.
bool TfmStndAlneScr::FormCloseQuery() {
  if (!IsWin9xFamily()) return true;
  input_.SkipMouseMoves();
  return VerifyScreenSaverPassword(sdl_ ? sdl_->NativeWindow() : 0);
}

void TfmStndAlneScr::FormClose() {
  try {
    StopMusic();                                   // 1
    idleInstalled_ = false;                        // 2
    if (project_) session_.DeleteProjectAndSounds(*project_);  // 3
    closing_ = true;                               // 4
    engine_.reset();                               // 5
    project_.reset();
    if (sdl_ && !options_.Windowed) {                        // 6
      SetScreenSaverRunning(false);
      sdl_->SetCursorVisible(true);
    }
    FreeSoundPlayer();                             // 7
  } catch (...) {
    closing_ = true;
    FreeSoundPlayer();
  }
}

void TfmStndAlneScr::CreateSoundPlayer() {
  if (!soundOwner_) return;
  soundOutputs_ = std::make_unique<MixerOutputs>();
  soundPlayer_ = std::make_unique<TSoundEffect>(*soundOutputs_);
}

void TfmStndAlneScr::SetSoundVolume(int32_t volume) {
  if (soundPlayer_) soundPlayer_->SetVolume(volume);
}

void TfmStndAlneScr::StartMusic(const std::string& path, int32_t volume) {
  if (!soundOwner_) return;
  musicOutput_ = std::make_unique<MixerMusic>();
  music_ = std::make_unique<TBackgroundMusic>(*musicOutput_, volume);
  music_->PlayMusic(path);  // false: the show runs without music
}

void TfmStndAlneScr::StartSoundSchedule() {
  if (!soundPlayer_ || !project_) return;
  schedule_.InitSoundSchedule(project_->Sounds, project_->SoundCount(), *soundPlayer_);
  SoundScheduleStep();
}

void TfmStndAlneScr::SoundScheduleStep() {
  if (!soundOwner_ && soundGuard_.Retry(clock_.Ticks())) TakeOverSound();
  if (music_) music_->Poll();
  if (!soundPlayer_) return;
  // A trigger lets pending input through; input that closes the window ends
  // the pass.
  schedule_.RunSoundSchedule(*soundPlayer_, [this] {
    HandleEvents();
    return closeAsked_;
  });
}

// The show that held the sound has ended: this one starts its sound now, as
// it would have at show time.
void TfmStndAlneScr::TakeOverSound() {
  soundOwner_ = true;
  CreateSoundPlayer();
  SetSoundVolume(session_.SoundVolume);
  if (settings_.Music) StartMusic(session_.MusicPath, session_.MusicVolume);
  if (settings_.Sound) StartSoundSchedule();
}

void TfmStndAlneScr::StopMusic() {
  if (music_) music_->Stop();
  music_.reset();
  musicOutput_.reset();
}

void TfmStndAlneScr::FreeSoundPlayer() {
  try {
    if (soundPlayer_) soundPlayer_->StopAll();
  } catch (...) {
  }
  soundPlayer_.reset();
  soundOutputs_.reset();
  musicOutput_.reset();
  music_.reset();
  // Sound is off: the next show may take it.
  soundGuard_.Release();
}

void TfmStndAlneScr::FormResize(int width, int height) {
  if (options_.Windowed) {
    windowSurface_.SetSize(width, height);
    scaleToWindow_ = true;
    return;
  }
  // A host window that changed size after the scene was made for it: the
  // frame is scaled to the new size by the same rules.
  if (!options_.Embedded || (width == sceneTargetW_ && height == sceneTargetH_) || !engine_) {
    scaleToWindow_ = false;
    windowSurface_.Clear();
    return;
  }
  const Surface32& frame = engine_->GetFrame();
  if (!settings_.Stretch || frame.Empty()) {
    scaleToWindow_ = false;
    return;
  }
  const SceneSize fit = FitScene(settings_.Proportional, frame.Width(), frame.Height(), width, height);
  windowSurface_.SetSize(fit.Width, fit.Height);
  scaleToWindow_ = !windowSurface_.Empty();
}

void TfmStndAlneScr::FormDestroy() {
  destroyed_ = true;
#ifndef _WIN32
  XConnectionLoss::Remove(connectionLossToken_);
#endif
  windowSurface_.Clear();
  try {
    session_.CleanSession();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "StandAloneScr: %s\n", e.what());
  }
  sdl_ = nullptr;
  screen_.reset();
}

void TfmStndAlneScr::HandleEvents() {
  ScreenEvent e;
  while (screen_ && !closeAsked_ && screen_->PollEvent(e)) {
    switch (e.Type) {
      case ScreenEvent::MouseMove: FormMouseMove(e.X, e.Y); break;
      case ScreenEvent::MouseDown: FormMouseDown(); break;
      case ScreenEvent::KeyDown: FormKeyDown(); break;
      case ScreenEvent::Resized: FormResize(e.X, e.Y); break;
      case ScreenEvent::Close: Close(); break;
      case ScreenEvent::None: break;
    }
  }
  if (StopRequested()) Close();
}

bool TfmStndAlneScr::Capture(Surface32& out) { return screen_ && screen_->Capture(out); }

int TfmStndAlneScr::Run() {
  if (!FormCreate()) {
    FormClose();
    FormDestroy();
    return exitStatus_;
  }
  // Whatever escapes the show ends it the normal way, session removed.
  try {
    ShowAndRunFrames();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "StandAloneScr: %s\n", e.what());
    exitStatus_ = 1;
  }
  FormClose();
  FormDestroy();
  return exitStatus_;
}

void TfmStndAlneScr::ShowAndRunFrames() {
  FormShow();
  while (!closeAsked_) {
    HandleEvents();
    if (closeAsked_) break;
    if (idleInstalled_) {
      IdleFrame();
    } else {
      RenderFrame();  // no show: black, still waiting for input
      SleepMs(kFrameSpacingMs);
    }
    ++frames_;
    if (options_.AfterFrame) options_.AfterFrame(frames_);
    if (options_.MaxFrames > 0 && frames_ >= options_.MaxFrames) Close();
  }
}

}  // namespace qv
