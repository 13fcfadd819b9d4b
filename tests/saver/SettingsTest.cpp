/*
 * Checks where the settings file lives and how it is read and written. The file's path comes from
 * the program's path. Reading tolerates foreign or malformed content by keeping each default.
 * Writing updates the [Config] section in place and leaves the rest of the file alone. Every read
 * and write goes through real files in a temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/TempDir.h"
#include "config/uSettings.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A name without a point loses its whole name, so only ".ini" is put in its folder. A point at the
// start of a name, as in ".hidden", is its last point. Points in folder names are not used.
TEST(Settings, PathIsTheProgramNameUpToItsLastPoint) {
  struct Case {
    const char* Program;
    const char* Ini;
  };
  const Case cases[] = {
      {"/home/u/Ocean Waves.scr", "/home/u/Ocean Waves.ini"},
      {"/home/u/a.b.scr", "/home/u/a.b.ini"},
      {"/home/u/noext", "/home/u/.ini"},
      {"/home/u/.hidden", "/home/u/.ini"},
      {"/home/u.d/Ocean.exe", "/home/u.d/Ocean.ini"},
      {"Ocean.scr", "Ocean.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsPathFor(c.Program), c.Ini) << c.Program;
  // The running program: test_saver, without a point in its name, or on
  // Windows test_saver.exe (whose path is given with '/' too).
#ifdef _WIN32
  const std::string ini = "test_saver.ini";
#else
  const std::string ini = ".ini";
#endif
  const std::string self = ProgramFilePath();
  ASSERT_FALSE(self.empty());
  // rfind gives npos when there is no '/', and npos + 1 wraps to 0, so a bare program name keeps
  // no folder.
  EXPECT_EQ(GetSettingsPath(), self.substr(0, self.rfind('/') + 1) + ini);
}

TEST(Settings, ValuesAreReadLeniently) {
  struct Case {
    const char* Text;
    TSettings Want;
  };
  TSettings defaults;  // Music defaults to true here (header Music on)
  // Builds an expected value: the defaults with a single change applied.
  auto with = [&](auto change) {
    TSettings s = defaults;
    change(s);
    return s;
  };
  // Keys outside [Config], unparsed text, an empty value or a lone '$' leave that setting at its
  // default. "$C8" is read as hex, giving 200, and a negative speed is kept.
  const Case cases[] = {
      {"", defaults},
      {"[Other]\nSpeed=5\n", defaults},
      {"[config]\nspeed=0x64\n", defaults},
      {"[Config]\nSpeed=$C8\n", with([](TSettings& s) { s.Speed = 200; })},
      {"[Config]\nSpeed=-20\n", with([](TSettings& s) { s.Speed = -20; })},
      {"[Config]\nSpeed=abc\nSound=abc\n", defaults},
      {"[Config]\nSound=5\n", defaults},
      {"[Config]\nSound=0\nStretch=0\nProportional=1\n",
       with([](TSettings& s) { s.Sound = false; s.Stretch = false; s.Proportional = true; })},
      {"[Config]\nShowClock=1\nClockPos=3\nMusic=0\n",
       with([](TSettings& s) { s.ShowClock = true; s.ClockPos = 3; s.Music = false; })},
      {"[Config]\nClockPos=\nShowClock=$\n", defaults},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFile(dir / "s.ini", c.Text);
    EXPECT_EQ(ReadSaverSettings(dir / "s.ini", true), c.Want) << c.Text;
  }
}

TEST(Settings, MusicDefaultDiffersBetweenSaverAndDialog) {
  TempDir dir;
  const std::string missing = dir / "none.ini";
  EXPECT_TRUE(ReadSaverSettings(missing, true).Music);
  EXPECT_FALSE(ReadSaverSettings(missing, false).Music);
  EXPECT_TRUE(ReadDialogSettings(missing).Music);
  // F_OK asks only whether the path exists, so a nonzero result means the read left no file
  // behind.
  EXPECT_NE(access(missing.c_str(), F_OK), 0) << "reading must not create the file";
}

TEST(Settings, WriteKeepsOtherKeysAndOrdersTheSeven) {
  TempDir dir;
  const std::string path = dir / "Ocean.ini";
  WriteFile(path, "; mine\n[Before]\nA=1\n[Config]\nExtra=keep\nShowClock=1\n[After]\nB=2\n");
  TSettings s;
  s.Speed = 240;
  s.Stretch = false;
  s.Music = false;
  s.ClockPos = 2;
  WriteSettings(path, s);
  // Keys already in [Config] are rewritten where they stand, so ShowClock stays after Extra. The
  // missing ones follow in a fixed order, and a blank line follows each section.
  EXPECT_EQ(ReadFile(path),
            "; mine\n[Before]\nA=1\n\n[Config]\nExtra=keep\nShowClock=0\nSpeed=240\n"
            "Stretch=0\nProportional=0\nSound=1\nMusic=0\nClockPos=2\n\n[After]\nB=2\n\n");
  EXPECT_EQ(ReadSaverSettings(path, true), s);

  const std::string fresh = dir / "new.ini";
  // In a new file, ShowClock comes last, after the six other keys.
  WriteSettings(fresh, TSettings{});
  EXPECT_EQ(ReadFile(fresh),
            "[Config]\nSpeed=100\nStretch=1\nProportional=0\nSound=1\nMusic=1\nClockPos=1\n"
            "ShowClock=0\n\n");
}

TEST(Settings, FailedWriteIntoAMissingFolderNamesTheFile) {
  TempDir dir;
  const std::string path = dir / "missing/x.ini";
  try {
    WriteSettings(path, TSettings{});
    FAIL() << "no error";
  } catch (const SettingsWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
}

}  // namespace
}  // namespace qv
