/*
 * Builds the FLTK window of the configuration dialog and connects it to a TConfigDialog that holds
 * all state. Control callbacks forward either to a handler or straight to the model. Most handlers
 * pass the control's value to the model and then call ShowModel, which copies the model's whole
 * state back into every control. The model drives the preview through two hooks set in the
 * constructor: OnTimer arms or cancels a 1 ms FLTK timeout, and OnPreviewFrame repaints the
 * preview view. Show calls FormShow before the window appears, and Run loops on Fl::wait until
 * Close sets closed_.
 */
#include "config/FConfig.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_ask.H>

#include "platform/StopSignals.h"
#include "platform/fltk/DialogFont.h"
#include "platform/fltk/FlPanel.h"
#include "platform/fltk/FlShape.h"
#include "platform/fltk/FlSurfaceView.h"
#include "platform/fltk/FlTickSlider.h"
#include "platform/fltk/FlTransient.h"

namespace qv {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kSilver = 0xC0C0C0;

// Form event handlers as FLTK callbacks.
template <void (TfmCOnfig::*Handler)()>
void Bind(Fl_Widget* w, TfmCOnfig* form) {
  // The lambda captures nothing, so it converts to the plain function pointer FLTK takes. The
  // handler is a template argument, so each bound handler gets its own function, and the form
  // travels as the callback's user data.
  w->callback([](Fl_Widget*, void* f) { (static_cast<TfmCOnfig*>(f)->*Handler)(); }, form);
}

template <class W>
W* Styled(W* w) {
  w->labelfont(FL_HELVETICA);
  w->labelsize(kDialogFontSize);
  return w;
}

Fl_Box* Label(int x, int y, int w, int h, const char* text, Fl_Align extra = 0) {
  auto* b = Styled(new Fl_Box(x, y, w, h, text));
  b->box(FL_NO_BOX);
  // Text sits inside the box at its top left; callers add FL_ALIGN_CLIP or FL_ALIGN_WRAP through
  // extra.
  b->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT | extra);
  return b;
}

Fl_Check_Button* Check(int x, int y, int w, int h, const char* text) {
  auto* c = Styled(new Fl_Check_Button(x, y, w, h, text));
  // The check boxes sit on the white Panel3, so their background matches it.
  c->color(FlRgb(kWhite));
  return c;
}

// FLTK reads "@" in a label as the start of a symbol; a project's texts
// are shown as they are.
std::string PlainLabel(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    // A doubled '@' shows as one literal '@', so "a@b" becomes "a@@b".
    if (c == '@') out += '@';
  }
  return out;
}

}  // namespace

TfmCOnfig::TfmCOnfig(TConfigFormOptions options)
    : options_(std::move(options)), model_(options_.Dialog) {
  model_.OnTimer = [this](bool on) { SetTimer(on); };
  model_.OnPreviewFrame = [this] {
    imgPreview->Update(model_.Preview());
    // Flushing paints the frame at once, because the model may sleep for pacing before control
    // returns to the event loop.
    Fl::flush();
  };
  UseDialogFont();
  BuildControls();
}

TfmCOnfig::~TfmCOnfig() {
  // Cancelling the timeout first keeps a pending TimerTick from calling into a destroyed form.
  Fl::remove_timeout(TimerTick, this);
  FormClose();
}

void TfmCOnfig::BuildControls() {
  // Widgets created from here until win.end() become the window's children, and the window deletes
  // them, so the raw control pointers need no cleanup of their own.
  window_ = std::make_unique<Fl_Double_Window>(kClientWidth, kClientHeight, "Configuration");
  Fl_Double_Window& win = *window_;
  win.color(FlRgb(kFormColor));
  win.callback([](Fl_Widget*, void* f) {
    // The close box closes the dialog as Cancel does; Escape does nothing.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    static_cast<TfmCOnfig*>(f)->btnCancelClick();
  }, this);

  // The scene: preview, title and description.
  const int p1x = 9, p1y = 11;
  // Panels nest as the shapes suggest: panel2 is inside panel4, which is inside Panel1, so the
  // end() calls below must close them innermost first.
  Panel1 = new FlPanel(p1x, p1y, 280, 306, true);
  new FlShape(p1x, p1y, 280, 306, kFormColor, kFormColor);                 // Shape4
  new FlShape(p1x + 10, p1y + 7, 259, 197, 0xE8E8E8, 0xE0E0E0);            // Shadow2
  new FlShape(p1x + 11, p1y + 9, 257, 194, 0xE8E8E8, 0xD0D0D0);            // Shadow1
  const int p4x = p1x + 8, p4y = p1y + 7;
  auto* panel4 = new FlPanel(p4x, p4y, 259, 195);
  new FlShape(p4x, p4y, 259, 195, 0xF8F8F8, kSilver);                      // Shape6
  auto* panel2 = new FlPanel(p4x + 8, p4y + 8, 243, 180);
  panel2->box(FL_FLAT_BOX);
  panel2->color(FlRgb(kWhite));
  // 243 x 180 equals TConfigDialog::kPreviewWidth x kPreviewHeight, so the model's preview surface
  // maps onto the view pixel for pixel.
  imgPreview = new FlSurfaceView(p4x + 8, p4y + 8, 243, 180);
  panel2->end();
  panel4->end();
  new FlShape(p1x + 8, p1y + 210, 259, 17, std::nullopt, 0xD0D0D0);        // Shape2
  lblTitle = Label(p1x + 11, p1y + 212, 257, 13, "Title", FL_ALIGN_CLIP);
  lblTitle->labelfont(FL_HELVETICA_BOLD);
  new FlShape(p1x + 8, p1y + 231, 259, 65, std::nullopt, 0xD0D0D0);        // Shape3
  lblDesc = Label(p1x + 12, p1y + 233, 251, 54, "Description", FL_ALIGN_WRAP | FL_ALIGN_CLIP);
  Panel1->end();

  // The choices. Children that take the focus are made in tab order.
  const int p3x = 289, p3y = 19;
  Panel3 = new FlPanel(p3x, p3y, 160, 230);
  Panel3->box(FL_FLAT_BOX);
  Panel3->color(FlRgb(kWhite));
  new FlShape(p3x, p3y, 160, 230, std::nullopt, 0xD0D0D0);                 // Shape5
  Label5 = Label(p3x + 65, p3y + 6, 30, 13, "Speed");
  SpeedButton1 = Styled(new Fl_Button(p3x + 39, p3y + 51, 82, 19, "Reset"));
  SpeedButton1->clear_visible_focus();
  Bind<&TfmCOnfig::SpeedButton6Click>(SpeedButton1, this);
  new FlShape(p3x + 5, p3y + 198, 148, 1, 0xD0D0D0, 0xD0D0D0);             // Shape7
  cbStretch = Check(p3x + 7, p3y + 80, 62, 17, "Stretch");
  CheckBox1 = Check(p3x + 7, p3y + 206, 89, 17, "Auto Preview");
  cbSound = Check(p3x + 7, p3y + 117, 77, 17, "Sound");
  cbProportional = Check(p3x + 7, p3y + 98, 77, 17, "Proportional");
  // The slider's maximum is kSliderMax (20), so its positions 0..20 are the indices the model uses
  // into SpeedSteps.
  tbSpeed = new FlTickSlider(p3x + 5, p3y + 25, 148, 20, TConfigDialog::kSliderMax, 5, 15);
  tbSpeed->color(FlRgb(kWhite));
  cbMusic = Check(p3x + 7, p3y + 135, 77, 17, "Music");
  cbShowClock = Check(p3x + 7, p3y + 153, 77, 17, "Show Clock");
  Bind<&TfmCOnfig::cbStretchClick>(cbStretch, this);
  // Both boxes share one handler that reads both values, so a click on either sends the model the
  // pair.
  Bind<&TfmCOnfig::cbStretchClick>(cbProportional, this);
  Bind<&TfmCOnfig::cbSoundClick>(cbSound, this);
  // Sound, Music and Show Clock likewise share one handler that sends all three values.
  Bind<&TfmCOnfig::cbSoundClick>(cbMusic, this);
  Bind<&TfmCOnfig::cbSoundClick>(cbShowClock, this);
  Bind<&TfmCOnfig::CheckBox1Click>(CheckBox1, this);
  Bind<&TfmCOnfig::tbSpeedChange>(tbSpeed, this);
  Panel3->end();

  OK = Styled(new Fl_Button(292, 282, 75, 25, "OK"));
  Bind<&TfmCOnfig::MyButton21Click>(OK, this);
  Button1 = Styled(new Fl_Button(372, 282, 75, 25, "Cancel"));
  Bind<&TfmCOnfig::btnCancelClick>(Button1, this);
  // Created after Panel3->end(), the choice is a window child that is drawn over the panel's area.
  cbClockPos = Styled(new Fl_Choice(312, 191, 129, 21));
  cbClockPos->textfont(FL_HELVETICA);
  cbClockPos->textsize(kDialogFontSize);
  // The item order makes the choice's index 0..3 the ClockPos value itself.
  for (const char* item : {"Top Left", "Top Right", "Bottom Left", "Bottom Right"})
    cbClockPos->add(item);
  cbClockPos->callback([](Fl_Widget* w, void* f) {
    // The index goes straight to the model; no other control depends on it, so ShowModel is not
    // needed.
    static_cast<TfmCOnfig*>(f)->Model().SetClockPos(static_cast<Fl_Choice*>(w)->value());
  }, this);
  win.end();

  // Equal minimum and maximum sizes keep the window from being resized.
  win.size_range(kClientWidth, kClientHeight, kClientWidth, kClientHeight);
  int sx, sy, sw, sh;
  Fl::screen_xywh(sx, sy, sw, sh, 0);
  // This centres the window on screen 0; on a 1920 x 1080 screen it lands at (732, 378).
  win.position(sx + (sw - kClientWidth) / 2, sy + (sh - kClientHeight) / 2);
}

void TfmCOnfig::ShowModel() {
  tbSpeed->value(model_.SliderPosition());
  cbStretch->value(model_.Stretch());
  cbProportional->value(model_.Proportional());
  // Proportional is editable only while Stretch is on, because the model's ProportionalEnabled
  // returns its stretch flag.
  if (model_.ProportionalEnabled()) cbProportional->activate();
  else cbProportional->deactivate();
  cbSound->value(model_.Sound());
  cbMusic->value(model_.Music());
  cbShowClock->value(model_.ShowClock());
  CheckBox1->value(model_.AutoPreview());
  const int pos = model_.ClockPos();
  // A corner outside the list (a hand-edited file) shows the saver's
  // choice for it, Top Right; OK keeps the file's value unless changed.
  cbClockPos->value(pos >= 0 && pos <= 3 ? pos : 1);
}

void TfmCOnfig::Show() {
  Fl::scheme("gtk+");
  // FormShow runs before show(), so the labels, the preview and the controls hold real values at
  // the first draw.
  FormShow();
  window_->show();
  // The transient hint is set after show(), once the window exists on the display.
  SetTransientFor(*window_, options_.TransientFor);
}

// closed_ is checked as well as shown(), so the dialog counts as closed from the moment Close
// runs.
bool TfmCOnfig::Shown() const { return window_ && window_->shown() && !closed_; }

int TfmCOnfig::Run() {
  Show();
  // A stop signal closes the dialog as Cancel does, so the session's files
  // are removed.
  while (Shown()) {
    // The 0.1 s wait bounds how long a stop request waits to be noticed.
    Fl::wait(0.1);
    if (StopRequested()) btnCancelClick();
  }
  // This may repeat a FormClose that Close already ran; the model's FormClose returns early once
  // its session is closed, and removing an absent timeout does nothing.
  FormClose();
  return 0;
}

void TfmCOnfig::Close() {
  closed_ = true;
  window_->hide();
  FormClose();
}

void TfmCOnfig::FormShow() {
  model_.FormShow();
  title_ = PlainLabel(model_.Title());
  desc_ = PlainLabel(model_.Description());
  lblTitle->label(title_.c_str());
  lblDesc->label(desc_.c_str());
  imgPreview->Update(model_.Preview());
  ShowModel();
}

void TfmCOnfig::tbSpeedChange() {
  // The model stops the preview and unticks Auto Preview when the speed changes, so ShowModel also
  // refreshes CheckBox1.
  model_.SetSliderPosition(tbSpeed->Position());
  ShowModel();
}

void TfmCOnfig::SpeedButton6Click() {
  model_.SpeedButton6Click();
  ShowModel();
}

void TfmCOnfig::cbStretchClick() {
  Panel1->take_focus();
  model_.cbStretchClick(cbStretch->value(), cbProportional->value());
  ShowModel();
}

void TfmCOnfig::cbSoundClick() {
  // These three settings affect no other control, so nothing is redrawn.
  model_.cbSoundClick(cbSound->value(), cbMusic->value(), cbShowClock->value());
}

void TfmCOnfig::CheckBox1Click() {
  model_.CheckBox1Click(CheckBox1->value());
  // Ticking Auto Preview without a scene leaves the box ticked and the preview still, which
  // ShowModel then shows as such.
  ShowModel();
}

void TfmCOnfig::tmrAnimTimer() { model_.tmrAnimTimer(); }

void TfmCOnfig::MyButton21Click() {
  const auto error = model_.MyButton21Click();
  // The model has stopped the preview even when the write failed, so the controls are refreshed
  // before the dialog closes or the error is shown.
  ShowModel();
  if (!error) {
    Close();
    return;
  }
  if (options_.ShowError) {
    options_.ShowError(*error);
  } else {
    fl_message_title("Error");
    // The "%s" format prints a path that contains '%' as it stands.
    fl_alert("%s", error->c_str());
  }
}

void TfmCOnfig::btnCancelClick() {
  // Cancel writes nothing; the model only stops the preview before the window closes.
  model_.btnCancelClick();
  ShowModel();
  Close();
}

void TfmCOnfig::FormClose() {
  Fl::remove_timeout(TimerTick, this);
  model_.FormClose();
}

void TfmCOnfig::SetTimer(bool on) {
  // Removing first keeps at most one timeout pending, however often the model switches the timer
  // on.
  Fl::remove_timeout(TimerTick, this);
  if (on) Fl::add_timeout(0.001, TimerTick, this);
}

void TfmCOnfig::TimerTick(void* form) {
  auto* f = static_cast<TfmCOnfig*>(form);
  f->tmrAnimTimer();
  // The timeout is re-armed only while the model's timer is still on and no SetTimer during this
  // tick has already added one; otherwise two ticks would run side by side.
  if (f->model_.TimerOn() && !Fl::has_timeout(TimerTick, form)) Fl::repeat_timeout(0.001, TimerTick, form);
}

}  // namespace qv
