#pragma once
// The configuration dialog without its widgets: the state of every control,
// the rules that tie them together, the preview's engine and session, and
// the settings the dialog reads and writes. The FLTK form (FConfig) only
// binds its controls to this and repaints what it says changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/uSettings.h"
#include "platform/Clock.h"
#include "platform/Surface32.h"
#include "saver/uSession.h"

namespace qv {

class TAnimEngine;
class TProject;

struct TConfigOptions {
  std::string ProgramFile;    // the program's own file: container, settings, session name
  std::string RuntimeFolder;  // "" = the user's private runtime folder
  qv::Clock* TimeSource = nullptr;                // null: the system clock
  std::function<void(uint32_t)> Sleep;            // null: a real sleep
};

class TConfigDialog {
 public:
  static constexpr int kPreviewWidth = 243;
  static constexpr int kPreviewHeight = 180;
  static constexpr int kSliderMax = 20;
  static constexpr int kNormalPosition = 10;

  explicit TConfigDialog(TConfigOptions options);
  ~TConfigDialog();
  TConfigDialog(const TConfigDialog&) = delete;
  TConfigDialog& operator=(const TConfigDialog&) = delete;

  // Called by the form when the timer has to be switched on or off.
  std::function<void(bool)> OnTimer;
  // Called after each preview frame is drawn into Preview(), before the
  // pacing sleep.
  std::function<void()> OnPreviewFrame;

  void FormShow();
  // The slider moved (by the user, Reset or FormShow): to `position`,
  // clamped to 0..20. Nothing happens when it is already there.
  void SetSliderPosition(int position);
  void SpeedButton6Click() { SetSliderPosition(kNormalPosition); }
  void cbStretchClick(bool stretch, bool proportional);
  void cbSoundClick(bool sound, bool music, bool showClock);
  void SetClockPos(int index) { clockPos_ = index; }
  // Auto Preview ticked or unticked; a change starts or stops the preview.
  void CheckBox1Click(bool checked);
  // One preview frame; false when there is nothing to show. Never throws.
  bool tmrAnimTimer();
  // OK: stops the preview and writes the settings. Gives the error text
  // when the file could not be written; the dialog then stays open.
  std::optional<std::string> MyButton21Click();
  void btnCancelClick();
  // However the dialog closes: stops the preview, releases everything and
  // deletes the extracted files. Never throws.
  void FormClose();

  void SetPreviewRunning(bool run);

  // What the controls show.
  int SliderPosition() const { return slider_; }
  bool Stretch() const { return stretch_; }
  bool Proportional() const { return proportional_; }
  bool ProportionalEnabled() const { return stretch_; }
  bool Sound() const { return sound_; }
  bool Music() const { return music_; }
  bool ShowClock() const { return showClock_; }
  int ClockPos() const { return clockPos_; }
  bool AutoPreview() const { return autoPreview_; }
  bool TimerOn() const { return timerOn_; }
  const std::string& Title() const { return title_; }        // UTF-8
  const std::string& Description() const { return desc_; }   // UTF-8
  bool HasScene() const { return hasScene_; }
  const Surface32& Preview() const { return preview_; }
  const std::string& SettingsPath() const { return settingsPath_; }
  const TSession& Session() const { return session_; }
  const TProject* Project() const { return project_.get(); }
  const TAnimEngine* Engine() const { return engine_.get(); }

  // The settings as the controls show them, in the form OK writes.
  TSettings CurrentSettings() const;

 private:
  void tbSpeedChange();
  void SetAutoPreview(bool checked);
  void SetTimer(bool on);

  TConfigOptions options_;
  qv::Clock* clock_;
  TSession session_;
  std::unique_ptr<TProject> project_;
  std::unique_ptr<TAnimEngine> engine_;
  Surface32 preview_;
  std::string settingsPath_;
  std::string title_, desc_;
  bool hasScene_ = false;
  bool sessionOpen_ = false;

  int slider_ = 0;
  bool stretch_ = true, proportional_ = false, sound_ = true, music_ = true, showClock_ = false;
  int clockPos_ = 1;
  bool autoPreview_ = false;
  bool timerOn_ = false;
  uint32_t lastFrameEnd_ = 0;
};

// The slider position of a Speed: the position whose step equals it, or 0
// when no step does.
int SliderPositionForSpeed(int32_t speed);

}  // namespace qv
