// The configuration dialog's state and rules, without its widgets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/DialogScene.h"
#include "config/uConfigDialog.h"
#include "effects/SpeedSteps.h"
#include "engine/uAnimEngine.h"
#include "package/uQVProject.h"
#include "platform/IniStore.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// Each test builds its own files and a dialog wired to a virtual clock starting at tick 1000. Time
// moves only through the Sleep hook and explicit Advance calls, so frame pacing is exact.
class ConfigDialogTest : public ::testing::Test {
 protected:
  // withScene is passed to test::DialogFiles; tests that need a program without a scene pass
  // false.
  void Open(bool withScene = true) {
    files = std::make_unique<test::DialogFiles>(withScene);
    OpenAgain();
  }
  // Builds a new dialog over the current files without replacing them, so a test can reopen after
  // a save and see what is read back. FormShow runs here, so every test starts from a shown
  // dialog.
  void OpenAgain() {
    TConfigOptions o;
    o.ProgramFile = files->Program;
    o.RuntimeFolder = files->Runtime;
    o.TimeSource = &clock;
    // Records each requested wait and advances the virtual clock by it. No real time passes, and
    // the waits can be compared, such as 27 ms after a 5 ms frame.
    o.Sleep = [this](uint32_t ms) {
      sleeps.push_back(ms);
      clock.Advance(ms);
    };
    dialog = std::make_unique<TConfigDialog>(o);
    // Keeps every timer on/off request in order, so a restart shows up as false then true.
    dialog->OnTimer = [this](bool on) { timerCalls.push_back(on); };
    dialog->FormShow();
  }
  // Replaces the files with a fresh set and writes the settings before the dialog reads them.
  void WriteSettingsText(const std::string& text) {
    files = std::make_unique<test::DialogFiles>();
    WriteFile(files->Settings, text);
    OpenAgain();
  }
  // Reads the file back with IniStore and lists the [Config] keys in file order, so write order
  // can be checked.
  std::vector<std::string> ConfigKeys() const {
    IniStore ini;
    ini.LoadFile(files->Settings);
    return ini.Keys("Config");
  }

  VirtualClock clock{1000};
  std::vector<uint32_t> sleeps;
  std::vector<bool> timerCalls;
  std::unique_ptr<test::DialogFiles> files;
  std::unique_ptr<TConfigDialog> dialog;
};

TEST_F(ConfigDialogTest, NoSettingsFileShowsTheDialogsDefaults) {
  Open();
  EXPECT_EQ(dialog->SliderPosition(), 10);
  EXPECT_TRUE(dialog->Stretch());
  EXPECT_FALSE(dialog->Proportional());
  EXPECT_TRUE(dialog->ProportionalEnabled());
  EXPECT_TRUE(dialog->Sound());
  EXPECT_TRUE(dialog->Music());  // the header has no music; the dialog still ticks it
  EXPECT_FALSE(dialog->ShowClock());
  EXPECT_EQ(dialog->ClockPos(), 1);
  EXPECT_FALSE(dialog->AutoPreview());
  EXPECT_FALSE(dialog->TimerOn());
  EXPECT_EQ(dialog->Project()->Speed, 100);
  EXPECT_EQ(dialog->Title(), "Split");
  EXPECT_EQ(dialog->Description(), "Two halves\n@ snow");
  EXPECT_EQ(dialog->SettingsPath(), files->Settings);
  EXPECT_FALSE(fs::exists(files->Settings));  // reading creates nothing
  // The still preview is the background scaled to 243 x 180.
  const Surface32& p = dialog->Preview();
  ASSERT_EQ(p.Width(), 243);
  ASSERT_EQ(p.Height(), 180);
  // x 10 and 232 both lie 10 pixels inside the edges of the 243-wide preview. The scaled
  // background must keep red on the left and blue on the right.
  EXPECT_TRUE(test::Near(p.Pixel(10, 90), test::kRed));
  EXPECT_TRUE(test::Near(p.Pixel(232, 90), test::kBlue));
}

TEST_F(ConfigDialogTest, SpeedPicksTheSliderPositionAndTheProjectRunsAtItsStep) {
  struct Case {
    const char* Speed;
    int Position;
  };
  // Both 10 and 55 land on position 0, and hex 0x64 (100) on position 10. The values 501 and -10
  // give position 0, while the unparsable abc keeps the default position 10.
  const Case cases[] = {{"10", 0}, {"55", 0}, {"0x64", 10}, {"240", 17},
                        {"500", 20}, {"501", 0}, {"-10", 0}, {"abc", 10}};
  for (const Case& c : cases) {
    WriteSettingsText(std::string("[Config]\nSpeed=") + c.Speed + "\n");
    EXPECT_EQ(dialog->SliderPosition(), c.Position) << c.Speed;
    // The project always runs at the step of the chosen position, never at the raw value read.
    EXPECT_EQ(dialog->Project()->Speed, SpeedSteps[c.Position]) << c.Speed;
  }
  // A Speed off the table is written back as the step the slider shows.
  WriteSettingsText("[Config]\nSpeed=55\n");
  // An empty result means the save worked; on failure it carries the message.
  ASSERT_FALSE(dialog->MyButton21Click());
  // 55 is written back as 10, the speed of position 0.
  EXPECT_EQ(ReadDialogSettings(files->Settings).Speed, 10);
}

TEST_F(ConfigDialogTest, StretchOffDisablesProportionalButKeepsItsTick) {
  WriteSettingsText("[Config]\nStretch=1\nProportional=1\n");
  EXPECT_TRUE(dialog->ProportionalEnabled());
  // Unticking Stretch greys out Proportional but keeps its tick, and OK saves that tick.
  dialog->cbStretchClick(false, true);
  EXPECT_FALSE(dialog->ProportionalEnabled());
  EXPECT_TRUE(dialog->Proportional());
  ASSERT_FALSE(dialog->MyButton21Click());
  const TSettings s = ReadDialogSettings(files->Settings);
  EXPECT_FALSE(s.Stretch);
  EXPECT_TRUE(s.Proportional);
  // Read back with Stretch off: Proportional shows ticked and disabled.
  OpenAgain();
  EXPECT_FALSE(dialog->ProportionalEnabled());
  EXPECT_TRUE(dialog->Proportional());
}

TEST_F(ConfigDialogTest, OkWritesAllSevenKeysInOrderAndKeepsTheRest) {
  // The file has a comment, another section and an unknown Config key; all of them must survive
  // the save.
  WriteSettingsText("; mine\n[Other]\nKey=v\n[Config]\nShowClock=0\nExtra=7\n");
  dialog->SetSliderPosition(15);
  dialog->cbSoundClick(false, false, true);
  dialog->SetClockPos(3);
  ASSERT_FALSE(dialog->MyButton21Click());
  const TSettings s = ReadDialogSettings(files->Settings);
  // Position 15 saves as speed 200 and the clock position as 3.
  EXPECT_EQ(s, (TSettings{200, true, false, false, false, true, 3}));
  const std::string text = ReadFile(files->Settings);
  EXPECT_NE(text.find("; mine"), std::string::npos);
  EXPECT_NE(text.find("Key=v"), std::string::npos);
  // Keys already in the file keep their place, Extra included, and the missing ones follow in the
  // dialog's write order.
  EXPECT_EQ(ConfigKeys(), (std::vector<std::string>{"ShowClock", "Extra", "Speed", "Stretch",
                                                    "Proportional", "Sound", "Music", "ClockPos"}));
  // A file the dialog creates lists the keys in its write order.
  Open();
  ASSERT_FALSE(dialog->MyButton21Click());
  EXPECT_EQ(ConfigKeys(), (std::vector<std::string>{"Speed", "Stretch", "Proportional", "Sound",
                                                    "Music", "ClockPos", "ShowClock"}));
}

TEST_F(ConfigDialogTest, CancelWritesNothing) {
  // CRLF line endings, so the byte comparison also shows that Cancel leaves the line endings
  // alone.
  WriteSettingsText("[Config]\r\nSpeed=45\r\n");
  const std::string before = ReadFile(files->Settings);
  dialog->SetSliderPosition(20);
  dialog->cbStretchClick(false, true);
  dialog->CheckBox1Click(true);
  dialog->btnCancelClick();
  dialog->FormClose();
  EXPECT_EQ(ReadFile(files->Settings), before);
  EXPECT_FALSE(dialog->TimerOn());

  Open();  // and no file is made when there was none
  dialog->btnCancelClick();
  dialog->FormClose();
  EXPECT_FALSE(fs::exists(files->Settings));
}

TEST_F(ConfigDialogTest, AutoPreviewStartsTheSceneAndTheSliderStopsIt) {
  // Speed=10 is position 0, so the project runs at 10 even while previewing.
  WriteSettingsText("[Config]\nSpeed=10\nShowClock=1\n");
  timerCalls.clear();
  dialog->CheckBox1Click(true);
  EXPECT_TRUE(dialog->TimerOn());
  EXPECT_EQ(timerCalls, (std::vector<bool>{false, true}));  // restarted
  EXPECT_FALSE(dialog->Engine()->ShowClock);               // never a clock in the preview
  EXPECT_EQ(dialog->Project()->Speed, 10);

  // Moving to a different position turns auto preview off and stops the timer, while the project
  // takes the new step (200 at 15).
  dialog->SetSliderPosition(15);
  EXPECT_FALSE(dialog->AutoPreview());
  EXPECT_FALSE(dialog->TimerOn());
  EXPECT_EQ(dialog->Project()->Speed, 200);
  dialog->CheckBox1Click(true);
  EXPECT_TRUE(dialog->TimerOn());

  // Reset away from 10 stops the preview; Reset at 10 leaves it running.
  dialog->SpeedButton6Click();
  EXPECT_EQ(dialog->SliderPosition(), 10);
  EXPECT_FALSE(dialog->TimerOn());
  EXPECT_EQ(dialog->Project()->Speed, 100);
  dialog->CheckBox1Click(true);
  dialog->SpeedButton6Click();
  EXPECT_TRUE(dialog->AutoPreview());
  EXPECT_TRUE(dialog->TimerOn());
  // The same position again is no change either.
  dialog->SetSliderPosition(10);
  EXPECT_TRUE(dialog->TimerOn());
  dialog->SetSliderPosition(99);  // clamped to 20
  EXPECT_EQ(dialog->SliderPosition(), 20);
  EXPECT_FALSE(dialog->TimerOn());
}

TEST_F(ConfigDialogTest, PreviewFramesMoveAndStartAtLeast32MsApart) {
  Open();
  // tmrAnimTimer reports whether it drew a frame.
  EXPECT_FALSE(dialog->tmrAnimTimer());  // stopped: no frame
  dialog->CheckBox1Click(true);
  const Surface32 still = dialog->Preview();
  ASSERT_TRUE(dialog->tmrAnimTimer());
  EXPECT_TRUE(sleeps.empty());  // the first frame does not wait
  const Surface32 first = dialog->Preview();
  // The second frame starts 5 ms after the first, so the dialog sleeps the remaining 27 ms to
  // start frames 32 ms apart.
  clock.Advance(5);
  ASSERT_TRUE(dialog->tmrAnimTimer());
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{27}));
  EXPECT_NE(dialog->Preview(), first);  // the snow fell
  EXPECT_NE(first, still);
  // 40 ms have already passed, more than 32, so no further sleep is recorded.
  clock.Advance(40);
  ASSERT_TRUE(dialog->tmrAnimTimer());
  EXPECT_EQ(sleeps.size(), 1u);  // a slow frame does not wait
  // Stopping keeps the last frame on display.
  const Surface32 last = dialog->Preview();
  dialog->CheckBox1Click(false);
  EXPECT_FALSE(dialog->tmrAnimTimer());
  EXPECT_EQ(dialog->Preview(), last);
}

TEST_F(ConfigDialogTest, UnwritableSettingsGiveTheMessageAndOkCanBePressedAgain) {
  Open();
  ASSERT_TRUE(fs::create_directory(files->Settings));  // even root cannot write it
  dialog->CheckBox1Click(true);
  // A failed save returns the message and also turns auto preview and the timer off.
  const auto error = dialog->MyButton21Click();
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "Unable to write to " + files->Settings);
  EXPECT_FALSE(dialog->AutoPreview());
  EXPECT_FALSE(dialog->TimerOn());
  // With the directory gone, pressing OK again succeeds and creates a regular file.
  fs::remove(files->Settings);
  EXPECT_FALSE(dialog->MyButton21Click());
  EXPECT_TRUE(fs::is_regular_file(files->Settings));
  // Nothing but the settings file is left next to it.
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(files->Dir.Path())) n += e.is_regular_file();
  EXPECT_EQ(n, 3u);  // player, program, settings
}

TEST_F(ConfigDialogTest, ASymlinkedSettingsFileStaysALink) {
  files = std::make_unique<test::DialogFiles>();
  const std::string real = files->Dir / "real.ini";
  WriteFile(real, "[Other]\nA=1\n");
  // The link target is relative, so it resolves to real.ini in the same folder.
  ASSERT_EQ(::symlink("real.ini", files->Settings.c_str()), 0);
  OpenAgain();
  ASSERT_FALSE(dialog->MyButton21Click());
  EXPECT_TRUE(fs::is_symlink(files->Settings));
  // The save goes through the link into real.ini, and its other section stays.
  EXPECT_EQ(ReadDialogSettings(real), dialog->CurrentSettings());
  EXPECT_NE(ReadFile(real).find("A=1"), std::string::npos);
}

TEST_F(ConfigDialogTest, ARewrittenSettingsFileKeepsItsPermissions) {
  WriteSettingsText("[Config]\nSpeed=45\n");
  // The rewrite must keep mode 0600 rather than use the default mode of a newly created file.
  ASSERT_EQ(::chmod(files->Settings.c_str(), 0600), 0);
  ASSERT_FALSE(dialog->MyButton21Click());
  struct stat st;
  ASSERT_EQ(::stat(files->Settings.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadDialogSettings(files->Settings).Speed, 45);
}

TEST_F(ConfigDialogTest, ClosingLeavesNoExtractedFile) {
  Open();
  // Opening extracts the project into a session folder that must exist until the dialog closes.
  const std::string folder = dialog->Session().SessionFolder;
  ASSERT_TRUE(fs::is_directory(folder));
  ASSERT_TRUE(fs::exists(dialog->Session().ProjectPath));
  dialog->CheckBox1Click(true);
  dialog->tmrAnimTimer();
  // Closing after a drawn preview frame still removes the whole session folder and leaves the
  // runtime folder empty.
  dialog->FormClose();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(files->RuntimeEmpty());
  dialog->FormClose();  // twice is harmless
}

TEST_F(ConfigDialogTest, AProgramWithoutSceneOpensWithAnEmptyPreview) {
  Open(false);
  EXPECT_FALSE(dialog->HasScene());
  EXPECT_NE(dialog->Description().find("no scene"), std::string::npos);
  // Without a scene the preview stays opaque black.
  EXPECT_EQ(dialog->Preview().Pixel(120, 90), 0xFF000000u);
  // Ticking auto preview cannot start the timer when there is no scene, yet OK still saves.
  dialog->CheckBox1Click(true);
  EXPECT_FALSE(dialog->TimerOn());
  EXPECT_FALSE(dialog->tmrAnimTimer());
  EXPECT_FALSE(dialog->MyButton21Click());  // the settings still save
  dialog->FormClose();
  EXPECT_TRUE(files->RuntimeEmpty());
}

}  // namespace
}  // namespace qv
