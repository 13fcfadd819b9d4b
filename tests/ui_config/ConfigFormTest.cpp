// The configuration dialog on FLTK, under Xvfb (xvfb-run -a).
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/DialogScene.h"
#include "config/FConfig.h"
#include "package/uQVProject.h"
#include "platform/PngEncoder.h"
#include "platform/fltk/DialogFont.h"
#include "platform/fltk/FlCapture.h"
#include "platform/fltk/FlPanel.h"
#include "platform/fltk/FlSurfaceView.h"
#include "platform/fltk/FlTickSlider.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A rectangle as position and size, unlike Rect, which takes the right and bottom edges.
struct Box {
  int X, Y, W, H;
};

// Skips without an X display; Open builds the dialog's files and shows the form, with error
// messages collected in `errors` instead of shown.
class ConfigFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run -a)";
  }
  void Open(bool withScene = true) {
    // withScene false gives a program file with no scene packed behind it.
    files = std::make_unique<test::DialogFiles>(withScene);
    TConfigFormOptions o;
    o.Dialog.ProgramFile = files->Program;
    o.Dialog.RuntimeFolder = files->Runtime;
    o.ShowError = [this](const std::string& m) { errors.push_back(m); };
    form = std::make_unique<TfmCOnfig>(o);
    form->Show();
    Settle();
  }
  // Twenty waits of up to 10 ms each let the server map and draw the window before a test looks at
  // it.
  static void Settle() {
    for (int i = 0; i < 20; ++i) Fl::wait(0.01);
  }
  // The state is flipped before the callback, so the callback sees the new state as it would after
  // a mouse click.
  static void Click(Fl_Button* b) {
    b->value(!b->value());
    b->do_callback();
  }
  static Box Bounds(const Fl_Widget* w) { return Box{w->x(), w->y(), w->w(), w->h()}; }
  // Reads the model's timer flag rather than any FLTK timeout.
  bool TimerRuns() const { return form->Model().TimerOn(); }

  std::unique_ptr<test::DialogFiles> files;
  std::unique_ptr<TfmCOnfig> form;
  std::vector<std::string> errors;
};

// Every control of the layout in window coordinates (parents' offsets added).
TEST_F(ConfigFormTest, ControlsSitWhereTheLayoutPutsThem) {
  Open();
  Fl_Double_Window& win = form->Window();
  EXPECT_STREQ(win.label(), "Configuration");
  EXPECT_EQ(win.w(), 456);
  EXPECT_EQ(win.h(), 323);
  EXPECT_FALSE(win.resizable());
  int sx, sy, sw, sh;
  Fl::screen_xywh(sx, sy, sw, sh, 0);
  // Centred on screen 0: for a 1280-wide screen at x 0 the window sits at (1280 - 456) / 2 = 412.
  EXPECT_EQ(win.x(), sx + (sw - 456) / 2);
  EXPECT_EQ(win.y(), sy + (sh - 323) / 2);
  EXPECT_EQ(win.color(), fl_rgb_color(0xF0, 0xF0, 0xF0));

  struct Case {
    const Fl_Widget* Widget;
    Box Want;
    const char* Caption;
  };
  // Boxes are in window coordinates; entries without a caption have their label left unchecked.
  const Case cases[] = {
      {form->Panel1, {9, 11, 280, 306}, nullptr},
      {form->imgPreview, {25, 26, 243, 180}, nullptr},
      {form->lblTitle, {20, 223, 257, 13}, "Split"},
      {form->lblDesc, {21, 244, 251, 54}, "Two halves\n@@ snow"},
      {form->Panel3, {289, 19, 160, 230}, nullptr},
      {form->Label5, {354, 25, 30, 13}, "Speed"},
      {form->tbSpeed, {294, 44, 148, 20}, nullptr},
      {form->SpeedButton1, {328, 70, 82, 19}, "Reset"},
      {form->cbStretch, {296, 99, 62, 17}, "Stretch"},
      {form->cbProportional, {296, 117, 77, 17}, "Proportional"},
      {form->cbSound, {296, 136, 77, 17}, "Sound"},
      {form->cbMusic, {296, 154, 77, 17}, "Music"},
      {form->cbShowClock, {296, 172, 77, 17}, "Show Clock"},
      {form->CheckBox1, {296, 225, 89, 17}, "Auto Preview"},
      {form->cbClockPos, {312, 191, 129, 21}, nullptr},
      {form->OK, {292, 282, 75, 25}, "OK"},
      {form->Button1, {372, 282, 75, 25}, "Cancel"},
  };
  for (const Case& c : cases) {
    const Box got = Bounds(c.Widget);
    EXPECT_EQ(got.X, c.Want.X) << c.Caption;
    EXPECT_EQ(got.Y, c.Want.Y) << c.Caption;
    EXPECT_EQ(got.W, c.Want.W) << c.Caption;
    EXPECT_EQ(got.H, c.Want.H) << c.Caption;
    if (c.Caption) {
      EXPECT_STREQ(c.Widget->label(), c.Caption);
    }
    EXPECT_EQ(c.Widget->labelsize(), 11) << c.Caption;
  }
  EXPECT_EQ(form->lblTitle->labelfont(), FL_HELVETICA_BOLD);
  const char* items[] = {"Top Left", "Top Right", "Bottom Left", "Bottom Right"};
  // An Fl_Choice counts the terminating empty item, so four positions give size 5.
  ASSERT_EQ(form->cbClockPos->size(), 5);  // four items and the end mark
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(form->cbClockPos->text(i), items[i]);
  EXPECT_EQ(form->tbSpeed->minimum(), 0);
  EXPECT_EQ(form->tbSpeed->maximum(), 20);
  // slider_size is a fraction of the track; times the 148-pixel width it must give a 15-pixel
  // knob.
  EXPECT_NEAR(form->tbSpeed->slider_size() * 148, 15.0, 1e-9);
  EXPECT_FALSE(form->SpeedButton1->visible_focus());
  // Ticks 0 and 20 lie 148 - 15 = 133 pixels apart, the track less one knob.
  EXPECT_EQ(form->tbSpeed->TickX(20) - form->tbSpeed->TickX(0), 148 - 15);
}

// A picture of the dialog drawn from the layout: the form's colour, the
// panels and rectangles with their fills and outlines. The screenshot must
// match it everywhere outside the controls' own rectangles, so every shape
// is where the layout puts it and no control paints outside its box.
TEST_F(ConfigFormTest, ScreenshotMatchesAPictureDrawnFromTheLayout) {
  Open();
  Surface32 shot;
  ASSERT_TRUE(CaptureWindow(form->Window(), shot));
  ASSERT_EQ(shot.Width(), 456);
  ASSERT_EQ(shot.Height(), 323);

  Surface32 ref(456, 323, 0xFFF0F0F0);
  // A fill of -1 draws only the outline, which is why the fill is an int64_t; the outline is a
  // one-pixel ring from four strips.
  const auto shape = [&](Box b, int64_t fill, uint32_t outline) {
    if (fill >= 0) ref.FillRect(Rect{b.X, b.Y, b.X + b.W, b.Y + b.H}, 0xFF000000u | uint32_t(fill));
    const uint32_t o = 0xFF000000u | outline;
    ref.FillRect(Rect{b.X, b.Y, b.X + b.W, b.Y + 1}, o);
    ref.FillRect(Rect{b.X, b.Y + b.H - 1, b.X + b.W, b.Y + b.H}, o);
    ref.FillRect(Rect{b.X, b.Y, b.X + 1, b.Y + b.H}, o);
    ref.FillRect(Rect{b.X + b.W - 1, b.Y, b.X + b.W, b.Y + b.H}, o);
  };
  // Order matters: each shape paints over the ones before, as Shape6 covers most of both shadows.
  shape({9, 11, 280, 306}, 0xF0F0F0, 0xF0F0F0);     // Shape4
  shape({19, 18, 259, 197}, 0xE8E8E8, 0xE0E0E0);    // Shadow2
  shape({20, 20, 257, 194}, 0xE8E8E8, 0xD0D0D0);    // Shadow1
  shape({17, 18, 259, 195}, 0xF8F8F8, 0xC0C0C0);    // Shape6
  shape({17, 221, 259, 17}, -1, 0xD0D0D0);          // Shape2
  shape({17, 242, 259, 65}, -1, 0xD0D0D0);          // Shape3
  shape({289, 19, 160, 230}, 0xFFFFFF, 0xD0D0D0);   // Panel3, Shape5
  shape({294, 217, 148, 1}, 0xD0D0D0, 0xD0D0D0);    // Shape7

  const Fl_Widget* controls[] = {form->imgPreview, form->lblTitle, form->lblDesc, form->Label5,
                                 form->tbSpeed, form->SpeedButton1, form->cbStretch,
                                 form->cbProportional, form->cbSound, form->cbMusic,
                                 form->cbShowClock, form->CheckBox1, form->cbClockPos, form->OK,
                                 form->Button1};
  // Zeroed pixels are skipped; every drawn reference pixel has alpha 0xFF, so none of them can be
  // 0 by chance.
  Surface32 masked = ref;
  for (const Fl_Widget* w : controls)
    masked.FillRect(Rect{w->x(), w->y(), w->x() + w->w(), w->y() + w->h()}, 0);
  // "Speed" keeps its box's place; this face sets it a pixel wider than
  // the box measured for the dialog's original 8-point face, and a label is not clipped.
  const int speedWidth = DialogTextWidth("Speed") + 2;
  EXPECT_LE(speedWidth, 30 + 4);
  masked.FillRect(Rect{form->Label5->x(), form->Label5->y(), form->Label5->x() + speedWidth,
                       form->Label5->y() + form->Label5->h()}, 0);
  int compared = 0, differing = 0;
  for (int y = 0; y < 323; ++y)
    for (int x = 0; x < 456; ++x) {
      if (masked.Pixel(x, y) == 0) continue;
      ++compared;
      if (shot.Pixel(x, y) != ref.Pixel(x, y)) {
        // Only the first five differing pixels are reported, to keep the log short.
        if (differing++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": 0x"
                                           << shot.Pixel(x, y) << ", drawn 0x" << ref.Pixel(x, y);
      }
    }
  // At least 456 * 323 * 2 / 5 = 58915 pixels must be compared, so a mask covering nearly
  // everything cannot pass.
  EXPECT_GT(compared, 456 * 323 * 2 / 5);
  EXPECT_EQ(differing, 0);
  // Every control draws something of its own inside its box.
  for (const Fl_Widget* w : controls) {
    int own = 0;
    for (int y = w->y(); y < w->y() + w->h(); ++y)
      for (int x = w->x(); x < w->x() + w->w(); ++x) own += shot.Pixel(x, y) != ref.Pixel(x, y);
    // More than 10 pixels of each box must differ from the plain layout picture, so no control is
    // left blank.
    EXPECT_GT(own, 10) << (w->label() ? w->label() : "(no caption)");
  }
  // Both pictures are kept in the build folder for inspecting a failure.
  PngEncoder::Save(shot, std::string(QV_BINARY_DIR) + "/ui_config-shot.png");
  PngEncoder::Save(ref, std::string(QV_BINARY_DIR) + "/ui_config-layout.png");
}

// Tab order follows the form's own sequence rather than position on screen, and the eleventh Tab
// wraps back to Panel1.
TEST_F(ConfigFormTest, TabWalksTheControlsInTheirOrder) {
  Open();
  const Fl_Widget* want[] = {form->cbStretch, form->CheckBox1, form->cbSound,
                             form->cbProportional, form->tbSpeed, form->cbMusic,
                             form->cbShowClock, form->OK, form->Button1, form->cbClockPos,
                             form->Panel1};
  ASSERT_TRUE(form->Panel1->take_focus());
  ASSERT_EQ(Fl::focus(), form->Panel1);
  for (const Fl_Widget* w : want) {
    // Fl::handle reads the key from these event globals, so they are set before each synthetic key
    // press.
    Fl::e_keysym = FL_Tab;
    Fl::e_state = 0;
    Fl::e_text = const_cast<char*>("\t");
    Fl::e_length = 1;
    Fl::handle(FL_KEYBOARD, &form->Window());
    EXPECT_EQ(Fl::focus(), w) << (w->label() ? w->label() : "(no caption)");
  }
}

TEST_F(ConfigFormTest, ControlsFollowTheRules) {
  Open();
  // The slider starts at position 10, Stretch ticked and the clock position at item 1.
  EXPECT_EQ(form->tbSpeed->Position(), 10);
  EXPECT_TRUE(form->cbStretch->value());
  EXPECT_TRUE(form->cbProportional->active());
  EXPECT_EQ(form->cbClockPos->value(), 1);

  // Ticking Proportional, then unticking Stretch: Proportional keeps its
  // tick, greyed; the focus parks on the scene panel.
  Click(form->cbProportional);
  Click(form->cbStretch);
  EXPECT_FALSE(form->cbProportional->active());
  EXPECT_TRUE(form->cbProportional->value());
  EXPECT_EQ(Fl::focus(), form->Panel1);

  // Auto Preview runs the timer; a slider move unticks it and stops it.
  Click(form->CheckBox1);
  EXPECT_TRUE(TimerRuns());
  // Moving the slider to 3 sets the project's speed to 45 and turns Auto Preview off.
  form->tbSpeed->value(3);
  form->tbSpeed->do_callback();
  EXPECT_FALSE(form->CheckBox1->value());
  EXPECT_FALSE(TimerRuns());
  EXPECT_EQ(form->Model().Project()->Speed, 45);

  // Reset brings the slider back to 10 and stops; at 10 it leaves it running.
  Click(form->CheckBox1);
  // Reset at a position other than 10 stops the preview; at 10 it leaves it running.
  form->SpeedButton1->do_callback();
  EXPECT_EQ(form->tbSpeed->Position(), 10);
  EXPECT_FALSE(TimerRuns());
  Click(form->CheckBox1);
  form->SpeedButton1->do_callback();
  EXPECT_TRUE(form->CheckBox1->value());
  EXPECT_TRUE(TimerRuns());

  form->cbClockPos->value(3);
  form->cbClockPos->do_callback();
  Click(form->cbShowClock);
  // OK hides the dialog, writes the settings file and empties the runtime folder.
  form->OK->do_callback();
  EXPECT_FALSE(form->Shown());
  const TSettings s = ReadDialogSettings(files->Settings);
  EXPECT_EQ(s, (TSettings{100, false, true, true, true, true, 3}));
  EXPECT_TRUE(files->RuntimeEmpty());
}

// A capture taken before the server has exposed the new window (a loaded
// machine) still sees the drawn dialog.
TEST_F(ConfigFormTest, CaptureRightAfterShowSeesTheDrawnDialog) {
  // No Settle here: the capture comes straight after Show.
  files = std::make_unique<test::DialogFiles>(true);
  TConfigFormOptions o;
  o.Dialog.ProgramFile = files->Program;
  o.Dialog.RuntimeFolder = files->Runtime;
  form = std::make_unique<TfmCOnfig>(o);
  form->Show();
  Surface32 shot;
  ASSERT_TRUE(CaptureWindow(form->Window(), shot));
  // Point (10, 90) of the preview, which starts at (25, 26), lies in the scene's red half.
  EXPECT_TRUE(test::Near(shot.Pixel(25 + 10, 26 + 90), test::kRed))
      << std::hex << shot.Pixel(25 + 10, 26 + 90);
}

TEST_F(ConfigFormTest, PreviewChangesBetweenTwoTicks) {
  Open();
  Surface32 shot;
  // Captures the whole window and crops the 243 x 180 preview.
  const auto preview = [&] {
    Surface32 part(243, 180);
    EXPECT_TRUE(CaptureWindow(form->Window(), shot));
    part.CopyRect(shot, Rect{25, 26, 25 + 243, 26 + 180}, 0, 0);
    return part;
  };
  const Surface32 still = preview();
  EXPECT_TRUE(test::Near(still.Pixel(10, 90), test::kRed)) << std::hex << still.Pixel(10, 90);
  EXPECT_TRUE(test::Near(still.Pixel(232, 90), test::kBlue)) << std::hex << still.Pixel(232, 90);
  Click(form->CheckBox1);
  // Two direct timer ticks 40 ms apart must give different frames.
  form->tmrAnimTimer();
  const Surface32 first = preview();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  form->tmrAnimTimer();
  EXPECT_NE(preview(), first);
  // The event loop drives the timer by itself.
  const Surface32 before = preview();
  // About 300 ms of event loop must advance the preview without direct ticks.
  for (int i = 0; i < 30; ++i) Fl::wait(0.01);
  EXPECT_NE(preview(), before);
}

TEST_F(ConfigFormTest, UnwritableSettingsShowTheMessageAndKeepTheDialog) {
  Open();
  // A folder at the settings path makes writing fail.
  ASSERT_TRUE(fs::create_directory(files->Settings));
  form->OK->do_callback();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Unable to write to " + files->Settings);
  EXPECT_TRUE(form->Shown());
  EXPECT_FALSE(files->RuntimeEmpty());  // the session is still open
  fs::remove(files->Settings);
  form->OK->do_callback();
  // After the folder is removed the second OK writes the file with no new error.
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(form->Shown());
  EXPECT_TRUE(fs::is_regular_file(files->Settings));
}

TEST_F(ConfigFormTest, CancelFromTheEventLoopWritesNothingAndCleansUp) {
  files = std::make_unique<test::DialogFiles>();
  test::WriteFile(files->Settings, "[Config]\nSpeed=480\n");
  const std::string before = test::ReadFile(files->Settings);
  TConfigFormOptions o;
  o.Dialog.ProgramFile = files->Program;
  o.Dialog.RuntimeFolder = files->Runtime;
  form = std::make_unique<TfmCOnfig>(o);
  // Fires 0.2 s into Run's event loop; a stored Speed of 480 shows as position 19, and the changes
  // made are then cancelled.
  Fl::add_timeout(0.2, [](void* f) {
    auto* form = static_cast<TfmCOnfig*>(f);
    EXPECT_EQ(form->tbSpeed->Position(), 19);
    Click(form->cbSound);
    Click(form->CheckBox1);
    form->Button1->do_callback();
  }, form.get());
  // Run returns 0 after Cancel, and the settings file stays byte for byte as before.
  EXPECT_EQ(form->Run(), 0);
  EXPECT_EQ(test::ReadFile(files->Settings), before);
  EXPECT_TRUE(files->RuntimeEmpty());
}

TEST_F(ConfigFormTest, AProgramWithoutSceneSaysSo) {
  Open(false);
  // Without a scene the description says so and Auto Preview starts no timer, yet OK still saves
  // settings.
  EXPECT_NE(std::string(form->lblDesc->label()).find("no scene"), std::string::npos);
  Click(form->CheckBox1);
  EXPECT_FALSE(TimerRuns());
  form->OK->do_callback();
  EXPECT_FALSE(form->Shown());
  EXPECT_TRUE(fs::is_regular_file(files->Settings));
}

}  // namespace
}  // namespace qv
