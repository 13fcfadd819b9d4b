/*
 * Checks how command-line arguments, the program's extension and an optional host-window
 * environment value choose the start mode, and tests the helpers behind that choice: the
 * owner-window form of the config switch, window-id parsing, the messages for bad ids and path
 * extensions. The mode table shows the order of the rules. XScreenSaver's forms come first. Next,
 * an ".exe" name turns everything but the password and preview switches into the saver. Last, the
 * first argument's switch letter decides, and no arguments give the configuration dialog.
 */
#include <gtest/gtest.h>

#include "platform/PathParts.h"
#include "saver/uStartMode.h"

namespace qv {
namespace {

struct ModeCase {
  std::vector<std::string> Args;
  const char* Program;
  TStartMode Mode;
};

// A switch is one letter, in either case, after an optional '/' or '-'. A colon or digits may
// follow it, but a second letter makes it unknown, so "AB" gives None while "/S5" gives Saver. An
// XScreenSaver form is found after a saver switch too.
TEST(StartMode, FirstArgumentAndExtensionChooseTheMode) {
  using M = TStartMode;
  const ModeCase cases[] = {
      {{}, "/s/Ocean.scr", M::Config},
      {{"/c"}, "/s/Ocean.scr", M::Config},
      {{"/c:1234"}, "/s/Ocean.scr", M::Config},
      {{"-C"}, "/s/Ocean.scr", M::Config},
      {{"C"}, "/s/Ocean.scr", M::Config},
      {{"/s"}, "/s/Ocean.scr", M::Saver},
      {{"/S5"}, "/s/Ocean.scr", M::Saver},
      {{"s"}, "/s/Ocean.scr", M::Saver},
      {{"-s"}, "/s/Ocean.scr", M::Saver},
      {{"/p", "1234"}, "/s/Ocean.scr", M::Preview},
      {{"P", "1234"}, "/s/Ocean.scr", M::Preview},
      {{"/a", "99"}, "/s/Ocean.scr", M::Password},
      {{"A"}, "/s/Ocean.scr", M::Password},
      {{"AB"}, "/s/Ocean.scr", M::None},  // one-letter forms match only alone
      {{"SS"}, "/s/Ocean.scr", M::None},
      {{"/x"}, "/s/Ocean.scr", M::None},
      {{""}, "/s/Ocean.scr", M::Config},
      // ".EXE" in any case: everything but /A and /P runs the saver.
      {{}, "/s/Ocean.exe", M::Saver},
      {{"/c"}, "/s/Ocean.EXE", M::Saver},
      {{"/s"}, "/s/Ocean.Exe", M::Saver},
      {{"/x"}, "/s/Ocean.exe", M::Saver},
      {{"/a"}, "/s/Ocean.exe", M::Password},
      {{"/p", "12"}, "/s/Ocean.exe", M::Preview},
      // The extension is that of the file name, not of a folder.
      {{}, "/s/dir.exe/Ocean", M::Config},
      {{}, "/s/Ocean.exe.scr", M::Config},
      {{}, "/s/Ocean.scr.exe", M::Saver},
      // XScreenSaver's forms come first.
      {{"-root"}, "/s/Ocean.scr", M::Embedded},
      {{"--root"}, "/s/Ocean.exe", M::Embedded},
      {{"-window-id", "0x400001"}, "/s/Ocean.scr", M::Embedded},
      {{"/s", "--window-id", "77"}, "/s/Ocean.scr", M::Embedded},
  };
  for (const ModeCase& c : cases) {
    const TStartRequest r = ChooseStartMode(c.Args, c.Program, nullptr);
    EXPECT_EQ(r.Mode, c.Mode) << (c.Args.empty() ? "(none)" : c.Args[0]) << " " << c.Program;
  }
}

TEST(StartMode, ArgumentsAreUpperCasedAndTheFirstCut) {
  // The first argument is cut at its colon and upper-cased, so "/p:extra" gives "/P". The second
  // argument is upper-cased whole. Windowed follows an ".exe" extension in any case.
  const TStartRequest r = ChooseStartMode({"/p:extra", "0x1f"}, "/x/a.scr", nullptr);
  EXPECT_EQ(r.FirstArg, "/P");
  EXPECT_EQ(r.SecondArg, "0X1F");
  EXPECT_FALSE(r.Windowed);
  EXPECT_TRUE(ChooseStartMode({}, "/x/a.eXe", nullptr).Windowed);
}

TEST(StartMode, HostWindowComesFromTheArgumentOrTheEnvironment) {
  struct Case {
    std::vector<std::string> Args;
    const char* Env;
    TStartMode Mode;
    const char* Host;
  };
  // The third argument to ChooseStartMode is the environment value that HostWindowFrom names. An
  // id after -window-id wins over it. -root takes it when set, and otherwise leaves the host
  // empty. With no arguments, a non-empty value alone gives Embedded and an empty one does not. A
  // saver switch ignores it.
  const Case cases[] = {
      {{"-root"}, nullptr, TStartMode::Embedded, ""},  // the root window
      {{"-root"}, "0x2a00007", TStartMode::Embedded, "0x2a00007"},
      {{"-window-id", "123"}, "0x2a00007", TStartMode::Embedded, "123"},
      {{"-window-id"}, nullptr, TStartMode::Embedded, ""},  // missing id: refused later
      {{}, "4194305", TStartMode::Embedded, "4194305"},
      {{}, "", TStartMode::Config, ""},
      {{"/s"}, "4194305", TStartMode::Saver, ""},
  };
  for (const Case& c : cases) {
    const TStartRequest r = ChooseStartMode(c.Args, "/x/a.scr", c.Env);
    EXPECT_EQ(r.Mode, c.Mode) << (c.Args.empty() ? "(none)" : c.Args[0]);
    EXPECT_EQ(r.HostWindow, c.Host);
  }
  // A missing value is told apart from the root window.
  EXPECT_TRUE(ChooseStartMode({"-window-id"}, "/x/a.scr", nullptr).HostWindowMissing);
  EXPECT_FALSE(ChooseStartMode({"-root"}, "/x/a.scr", nullptr).HostWindowMissing);
  EXPECT_EQ(ChooseStartMode({"-root"}, "/x/a.scr", "1").HostWindowFrom, "XSCREENSAVER_WINDOW");
}

// Windows: XScreenSaver's forms mean nothing; "-root" is an unknown switch.
TEST(StartMode, WithoutHostWindowFormsOnlyTheSaverSwitchesCount) {
  const ModeCase cases[] = {
      {{"-root"}, "C:/s/Ocean.scr", TStartMode::None},
      {{"-window-id", "12"}, "C:/s/Ocean.scr", TStartMode::None},
      {{"-root"}, "C:/s/Ocean.EXE", TStartMode::Saver},
      {{}, "C:/s/Ocean.scr", TStartMode::Config},
      {{"/c:1234"}, "C:/s/Ocean.scr", TStartMode::Config},
      {{"/p", "65612"}, "C:/s/Ocean.scr", TStartMode::Preview},
  };
  for (const ModeCase& c : cases) {
    // Passing false turns off the XScreenSaver forms. "-root" is then unknown for a ".scr" name
    // but still runs the saver for ".EXE", and the environment value never gives a host window.
    const TStartRequest r = ChooseStartMode(c.Args, c.Program, "4194305", false);
    EXPECT_EQ(r.Mode, c.Mode) << (c.Args.empty() ? "(none)" : c.Args[0]) << " " << c.Program;
    EXPECT_EQ(r.HostWindow, "");
  }
}

TEST(StartMode, ConfigOwnerWindowIsTakenFromTheColonForm) {
  // An owner comes only from a c switch that is followed directly by a colon and a nonzero decimal
  // or "0x" hex value fitting in 32 bits. Anything else, an empty value included, gives no owner.
  const std::pair<const char*, std::optional<uint64_t>> cases[] = {
      {"/c:1234", 1234},       {"/C:0x1f", 31},  {"-c:77", 77},     {"c:5", 5},
      {"/c", std::nullopt},    {"/c:", std::nullopt}, {"/c:0", std::nullopt},
      {"/c:12ab", std::nullopt}, {"/c 12", std::nullopt}, {"/s:12", std::nullopt},
      {"/c:99999999999", std::nullopt},  // beyond a window handle's 32 bits
  };
  for (const auto& [arg, owner] : cases) EXPECT_EQ(ConfigOwnerWindow(arg), owner) << arg;
}

// Bad or missing ids are answered with the form that is expected, never
// with an empty or made-up value.
TEST(StartMode, WindowIdMessagesSayWhatFormIsExpected) {
  struct Case {
    const char* From;
    const char* Given;
    const char* Want;
  };
  // An empty given value names the switch as needing the next argument; otherwise the bad value is
  // quoted. The examples put a space after a switch and '=' after an environment name.
  const Case cases[] = {
      {"/p", "", "\"/p\" needs a window id as the next argument: a window id is a decimal number "
                 "or \"0x\" and hex digits, as in \"/p 1234\" or \"/p 0x4a00007\""},
      {"-window-id", "", "\"-window-id\" needs a window id as the next argument: a window id is a "
                         "decimal number or \"0x\" and hex digits, as in \"-window-id 1234\" or "
                         "\"-window-id 0x4a00007\""},
      {"-window-id", "12ab", "\"12ab\" is not a window id: a window id is a decimal number or "
                             "\"0x\" and hex digits, as in \"-window-id 1234\" or "
                             "\"-window-id 0x4a00007\""},
      {"XSCREENSAVER_WINDOW", "junk",
       "\"junk\" in XSCREENSAVER_WINDOW is not a window id: a window id is a decimal number or "
       "\"0x\" and hex digits, as in XSCREENSAVER_WINDOW=1234 or XSCREENSAVER_WINDOW=0x4a00007"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowIdMessage(c.From, c.Given), c.Want) << c.Given;
}

TEST(StartMode, WindowIdsParseInDecimalAndHex) {
  struct Case {
    const char* Text;
    std::optional<uint64_t> Id;
  };
  // Leading spaces, signs, a bare "0x", zero and any value above 4294967295, the largest 32-bit
  // number, are refused.
  const Case cases[] = {
      {"1234", 1234},          {"0x4a0001", 0x4a0001}, {"0X4A0001", 0x4a0001},
      {"4294967295", 0xFFFFFFFFu}, {"4294967296", std::nullopt}, {"0", std::nullopt},
      {"", std::nullopt},      {"0x", std::nullopt},   {"12ab", std::nullopt},
      {"-5", std::nullopt},    {" 12", std::nullopt},  {"0xg1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWindowId(c.Text), c.Id) << c.Text;
}

TEST(StartMode, ExtensionsOfProgramAndStoredNames) {
  // The extension keeps its point and comes from the final name only. The second argument lists
  // the separators, so with ':' among them "C:bell.wav" yields ".wav", and the point in "dir.x" is
  // ignored.
  EXPECT_EQ(PathExtension("/a/b.c/Ocean Waves.scr"), ".scr");
  EXPECT_EQ(PathExtension("/a/b.c/noext"), "");
  EXPECT_EQ(PathExtension("C:\\Sounds\\surf.WAV", "\\/:"), ".WAV");
  EXPECT_EQ(PathExtension("C:\\dir.x\\gong", "\\/:"), "");
  EXPECT_EQ(PathExtension("C:bell.wav", "\\/:"), ".wav");
  EXPECT_EQ(PathFileName("/a/b/Ocean.scr"), "Ocean.scr");
}

}  // namespace
}  // namespace qv
