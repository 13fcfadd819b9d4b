#pragma once
// TfmCOnfig: the configuration dialog on FLTK. A fixed-size window centred
// on the screen whose controls are bound to a TConfigDialog, which holds
// the state, the rules and the preview; this class only places the
// controls, forwards their events and repaints.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/uConfigDialog.h"

class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Widget;

namespace qv {

class FlPanel;
class FlSurfaceView;
class FlTickSlider;

struct TConfigFormOptions {
  TConfigOptions Dialog;
  // An X11 window the dialog stays above (0: none). The caller checks that
  // it exists.
  uint64_t TransientFor = 0;
  // Shows "Unable to write to ..."; null: the standard error box.
  std::function<void(const std::string&)> ShowError;
};

class TfmCOnfig {
 public:
  static constexpr int kClientWidth = 456;
  static constexpr int kClientHeight = 323;
  static constexpr uint32_t kFormColor = 0xF0F0F0;

  explicit TfmCOnfig(TConfigFormOptions options);
  ~TfmCOnfig();
  TfmCOnfig(const TfmCOnfig&) = delete;
  TfmCOnfig& operator=(const TfmCOnfig&) = delete;

  // Shows the dialog and runs until it closes or a stop signal comes.
  // Gives the exit status.
  int Run();

  // Show and close without running the event loop (checks drive it).
  void Show();
  void Close();
  bool Shown() const;

  // The event handlers, as the controls call them.
  void FormShow();
  void tbSpeedChange();
  void SpeedButton6Click();
  void cbStretchClick();
  void cbSoundClick();
  void CheckBox1Click();
  void tmrAnimTimer();
  void MyButton21Click();
  void btnCancelClick();
  void FormClose();

  TConfigDialog& Model() { return model_; }
  Fl_Double_Window& Window() { return *window_; }

  // The controls, for checks.
  FlPanel* Panel1 = nullptr;
  FlPanel* Panel3 = nullptr;
  FlSurfaceView* imgPreview = nullptr;
  Fl_Box* lblTitle = nullptr;
  Fl_Box* lblDesc = nullptr;
  Fl_Box* Label5 = nullptr;
  FlTickSlider* tbSpeed = nullptr;
  Fl_Button* SpeedButton1 = nullptr;
  Fl_Check_Button* cbStretch = nullptr;
  Fl_Check_Button* cbProportional = nullptr;
  Fl_Check_Button* cbSound = nullptr;
  Fl_Check_Button* cbMusic = nullptr;
  Fl_Check_Button* cbShowClock = nullptr;
  Fl_Check_Button* CheckBox1 = nullptr;
  Fl_Choice* cbClockPos = nullptr;
  Fl_Button* OK = nullptr;
  Fl_Button* Button1 = nullptr;

 private:
  void BuildControls();
  void ShowModel();
  void SetTimer(bool on);
  static void TimerTick(void* form);

  TConfigFormOptions options_;
  TConfigDialog model_;
  std::unique_ptr<Fl_Double_Window> window_;
  std::string title_, desc_;  // label texts, kept alive for the widgets
  bool closed_ = false;
};

}  // namespace qv
