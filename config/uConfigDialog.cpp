/*
 * Holds the dialog's state and its preview animation apart from any widgets. FormShow fills a
 * fresh project through the session, creates the engine and reads the settings file into the
 * control flags. Handlers then change the flags, and OK writes them through WriteSettings.
 * SetPreviewRunning prepares the engine and switches the OnTimer hook on; each tmrAnimTimer call
 * then draws one frame into preview_ and sleeps to keep the frames evenly spaced. FormClose does
 * its work once per opened session, guarded by sessionOpen_. It stops the timer, then releases the
 * engine, the project and the session's files.
 */
#include "config/uConfigDialog.h"

#include <time.h>

#include "effects/SpeedSteps.h"
#include "engine/uAnimEngine.h"
#include "package/uQVProject.h"
#include "platform/TextCodec.h"
#include "saver/uFrameRules.h"

namespace qv {

int SliderPositionForSpeed(int32_t speed) {
  // The loop keeps the last matching position over SpeedSteps[0..20], and a speed with no matching
  // step gives 0.
  int position = 0;
  for (int p = 0; p <= TConfigDialog::kSliderMax; ++p)
    if (SpeedSteps[p] == speed) position = p;
  return position;
}

// A stored text as a label shows it: UTF-8, lines ending in LF only.
static std::string ShownText(const std::string& stored) {
  std::string out;
  const std::string text = Win1252ToUtf8(stored);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') out += text[i];
    else if (i + 1 >= text.size() || text[i + 1] != '\n') out += '\n';
  }
  return out;
}

static void SleepMs(uint32_t ms) {
  // 1500 ms splits into 1 s and 500000000 ns.
  const timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

TConfigDialog::TConfigDialog(TConfigOptions options)
    : options_(std::move(options)),
      clock_(options_.TimeSource ? options_.TimeSource : &SystemClock::Instance()),
      session_(options_.RuntimeFolder) {
  if (!options_.Sleep) options_.Sleep = SleepMs;
}

TConfigDialog::~TConfigDialog() { FormClose(); }

void TConfigDialog::FormShow() {
  preview_.SetSize(kPreviewWidth, kPreviewHeight);
  // Each FormShow starts from a new project, so a second show does not keep the previous scene.
  project_ = std::make_unique<TProject>();
  PrepareSession();
  engine_ = std::make_unique<TAnimEngine>(*clock_);
  settingsPath_ = SettingsPathFor(options_.ProgramFile);

  const TSettings s = ReadDialogSettings(settingsPath_);
  stretch_ = s.Stretch;
  proportional_ = s.Proportional;
  sound_ = s.Sound;
  music_ = s.Music;
  showClock_ = s.ShowClock;
  clockPos_ = s.ClockPos;

  hasScene_ = !project_->Background.Empty();
  title_ = ShownText(project_->Title);
  desc_ = ShownText(project_->Description);
  if (!hasScene_ && title_.empty() && desc_.empty())
    desc_ = "This program file holds no scene to preview.";

  // Until the preview runs, the box shows the still background, scaled to the preview size.
  StretchFrame(project_->Background, preview_);

  SetSliderPosition(SliderPositionForSpeed(s.Speed));
  // SetSliderPosition does nothing when the position is unchanged. A speed with no matching step
  // maps to 0, and slider_ starts at 0, so without this line such a speed would never be applied
  // to the project.
  project_->SetSpeed(SpeedSteps[slider_]);
}

void TConfigDialog::PrepareSession() {
  try {
    session_.PrepareSession(options_.ProgramFile, *project_, false);
  } catch (const SessionError&) {
    // No session folder: the dialog still opens, with an empty scene.
  }
  // The flag is set even when preparing failed, so FormClose still runs its cleanup.
  sessionOpen_ = true;
}

void TConfigDialog::CleanSession() {
  try {
    session_.CleanSession();
  } catch (...) {
    // A folder that cannot be removed stays.
  }
}

void TConfigDialog::SetSliderPosition(int position) {
  // Out-of-range positions are clamped, so 25 becomes 20 and -3 becomes 0.
  position = position < 0 ? 0 : position > kSliderMax ? kSliderMax : position;
  if (position == slider_) return;
  slider_ = position;
  tbSpeedChange();
}

void TConfigDialog::tbSpeedChange() {
  SetAutoPreview(false);
  SetPreviewRunning(false);
  // project_ is null before FormShow and after FormClose.
  if (project_) project_->SetSpeed(SpeedSteps[slider_]);
}

void TConfigDialog::cbStretchClick(bool stretch, bool proportional) {
  stretch_ = stretch;
  proportional_ = proportional;
}

void TConfigDialog::cbSoundClick(bool sound, bool music, bool showClock) {
  sound_ = sound;
  music_ = music;
  showClock_ = showClock;
}

void TConfigDialog::CheckBox1Click(bool checked) {
  autoPreview_ = checked;
  SetPreviewRunning(checked);
}

void TConfigDialog::SetAutoPreview(bool checked) {
  // An unchanged value does nothing, which is why btnCancelClick stops the preview itself before
  // calling this.
  if (checked != autoPreview_) CheckBox1Click(checked);
}

void TConfigDialog::SetTimer(bool on) {
  timerOn_ = on;
  if (OnTimer) OnTimer(on);
}

void TConfigDialog::SetPreviewRunning(bool run) {
  if (!run) {
    SetTimer(false);
    return;
  }
  // Without a scene there is nothing to animate; the box stays ticked.
  if (!engine_ || !hasScene_) return;
  engine_->SetProject(*project_);
  engine_->Prepare();
  engine_->SetWeather(project_->WeatherParam.WeatherType > 0);
  // Switching off and then on makes the form cancel and re-arm its timeout, even when the preview
  // was already running.
  SetTimer(false);
  // This backdates the previous frame's end by one kFrameSpacingMs, as if the last frame had ended
  // one spacing ago.
  lastFrameEnd_ = clock_->Ticks() - kFrameSpacingMs;
  SetTimer(true);
}

bool TConfigDialog::tmrAnimTimer() {
  if (!timerOn_ || !engine_) return false;
  try {
    engine_->NextFrame();
    StretchFrame(engine_->GetFrame(), preview_);
    if (OnPreviewFrame) OnPreviewFrame();
    const uint32_t delay = PacingDelay(clock_->Ticks(), lastFrameEnd_);
    if (delay > 0) options_.Sleep(delay);
    // The end time is taken after the sleep, so the next delay is measured from when this frame
    // was really finished.
    lastFrameEnd_ = clock_->Ticks();
    return true;
  } catch (...) {
    return false;  // a bad frame only costs the preview
  }
}

TSettings TConfigDialog::CurrentSettings() const {
  TSettings s;
  s.Speed = SpeedSteps[slider_];
  s.Stretch = stretch_;
  s.Proportional = proportional_;
  s.Sound = sound_;
  s.Music = music_;
  s.ClockPos = clockPos_;
  s.ShowClock = showClock_;
  return s;
}

std::optional<std::string> TConfigDialog::MyButton21Click() {
  // The preview stops before the write, whether or not the write then succeeds.
  SetAutoPreview(false);
  try {
    WriteSettings(settingsPath_, CurrentSettings());
  } catch (const SettingsWriteError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

void TConfigDialog::btnCancelClick() {
  SetPreviewRunning(false);
  SetAutoPreview(false);
}

void TConfigDialog::FormClose() {
  if (!sessionOpen_) return;
  sessionOpen_ = false;
  try {
    SetAutoPreview(false);
    SetTimer(false);
  } catch (...) {
  }
  // The engine borrows the project's pictures and objects, so it goes first.
  engine_.reset();
  project_.reset();
  preview_.Clear();
  // The session's files are removed last, after nothing holds the project.
  CleanSession();
}

}  // namespace qv
