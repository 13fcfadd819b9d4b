/*
 * Loads project files built by ProjectFixture through TProject and checks what Load makes of each
 * field. It covers weather defaults, the legacy sound moved into a slot, the sound count and
 * ExtraInfo parsing. It also checks that a second or failed load leaves nothing of the previous
 * scene. Save writes a fixture's freshly built bytes into the test's temporary folder.
 */
#include <gtest/gtest.h>

#include "PackageTestFiles.h"
#include "ProjectFileFixture.h"
#include "package/uQVProject.h"

using namespace qvtest;
using qv::TProject;

namespace {

class ProjectTest : public ::testing::Test {
 protected:
  // Calls Build each time, so fixture changes made before saving are picked up.
  std::string Save(ProjectFixture& f, const std::string& name = "p.qvp") {
    WriteFile(dir_.File(name), f.Build());
    return dir_.File(name);
  }
  TempDir dir_;
};

TEST_F(ProjectTest, LoadTakesOverEveryPart) {
  ProjectFixture f;
  // Title bytes are taken as they are, and E9 is not converted.
  f.title = "Caf\xE9";
  f.waves[1].Amplitude = 9;
  f.sounds[0] = {"bell.wav", 1, 2, 5};
  f.objectText = "[Obj0]\r\nObjType=IMG\r\n";
  TProject p;
  ASSERT_TRUE(p.Load(Save(f))) << p.LastError();
  EXPECT_EQ(p.FileName, dir_.File("p.qvp"));
  EXPECT_EQ(p.Title, "Caf\xE9");
  EXPECT_EQ(p.Description, "A lake");
  // OrigWidth and OrigHeight come from the 4 x 2 background JPEG, not from the 3 x 2 picture.
  EXPECT_EQ(p.OrigWidth, 4);
  EXPECT_EQ(p.OrigHeight, 2);
  EXPECT_EQ(p.Background.Width(), 4);
  EXPECT_EQ(p.Picture.Width(), 3);
  EXPECT_EQ(p.Mask.Pixel(0, 0), 0x0000FFFFu);
  EXPECT_EQ(p.WaveParams, f.waves);
  EXPECT_EQ(p.GetWaveParam(1).Amplitude, 9);
  // Only slot 0 is filled, so there is one sound.
  EXPECT_EQ(p.SoundCount(), 1);
  EXPECT_EQ(p.ObjectText, f.objectText);
  // The fixture's legacy sound is <NO SOUND>, which Load clears without adding a slot.
  EXPECT_TRUE(p.LegacySound.empty());
  // Speed is 100 even though the fixture writes no speed field.
  EXPECT_EQ(p.Speed, 100);
}

TEST_F(ProjectTest, WeatherDefaults) {
  struct Case {
    qv::TWeatherParam in, out;
  };
  // A zero in the fourth or last field is filled per weather type: type 1 gets 4 and 9, and type 2
  // gets only 6. Set values stay, and types 0 and 3 get nothing.
  const std::vector<Case> cases = {
      {{1, 50, 3, 0, 0, 0}, {1, 50, 3, 4, 0, 9}},  // snow
      {{2, 50, 3, 0, 0, 0}, {2, 50, 3, 0, 0, 6}},  // rain
      {{1, 50, 3, 7, 0, 2}, {1, 50, 3, 7, 0, 2}},  // set values stay
      {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},    // no weather: no defaults
      {{3, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ProjectFixture f;
    f.weather = c.in;
    TProject p;
    ASSERT_TRUE(p.Load(Save(f)));
    EXPECT_EQ(p.WeatherParam, c.out) << c.in.WeatherType;
  }
}

TEST_F(ProjectTest, LegacySound) {
  struct Case {
    const char* name;
    int usedSlots;
    int soundCount;  // after the load
  };
  // <NO SOUND> in any letter case, or an empty name, adds nothing. A real name goes into the first
  // free slot, so 3 used slots become 4 and 0 become 1. With all 8 slots used, the name is
  // dropped.
  const std::vector<Case> cases = {
      {"<NO SOUND>", 3, 3}, {"<no sound>", 0, 0}, {"<No Sound>", 2, 2}, {"", 1, 1},
      {"rain.wav", 3, 4},   {"rain.wav", 0, 1},   {"rain.wav", 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.usedSlots));
    ProjectFixture f;
    f.legacySound = c.name;
    for (int i = 0; i < c.usedSlots; ++i) f.sounds[i] = {"s" + std::to_string(i) + ".wav", 1, 4, 8};
    // Marks the slot the legacy name would take, so the test can see that Load keeps its MinDelay.
    f.sounds[c.usedSlots < 8 ? c.usedSlots : 7].MinDelay = 77;  // delays of the free slot stay
    TProject p;
    ASSERT_TRUE(p.Load(Save(f)));
    EXPECT_EQ(p.SoundCount(), c.soundCount);
    EXPECT_TRUE(p.LegacySound.empty());
    if (c.soundCount > c.usedSlots) {
      const qv::TSoundParam& s = p.Sounds[c.usedSlots];
      // The moved sound gets the name, PlayMode 0, and the slot's existing MinDelay of 77.
      EXPECT_EQ(s.FileName, c.name);
      EXPECT_EQ(s.PlayMode, 0);
      EXPECT_EQ(s.MinDelay, 77);
    }
  }
}

TEST_F(ProjectTest, LegacySoundIsCutTo255) {
  ProjectFixture f;
  f.legacySound = std::string(300, 'a');
  TProject p;
  ASSERT_TRUE(p.Load(Save(f)));
  // A name of 300 'a' bytes is cut to 255.
  EXPECT_EQ(p.Sounds[0].FileName, std::string(255, 'a'));
}

TEST_F(ProjectTest, SlotAfterAnEmptyOneDoesNotCount) {
  ProjectFixture f;
  f.sounds[0].FileName = "a.wav";
  f.sounds[2].FileName = "c.wav";
  TProject p;
  ASSERT_TRUE(p.Load(Save(f)));
  // Counting stops at the first empty slot, so c.wav in slot 2 is not counted.
  EXPECT_EQ(p.SoundCount(), 1);
}

TEST(ReadExtraInfo, Table) {
  struct Case {
    const char* text;
    qv::TExtraInfo expect;
  };
  // Items are separated by commas, and section and key names match in any letter case. A quoted
  // item keeps its space, Music=0x10 turns ExeMusic on and Sound=0 turns a sound flag off. A key
  // before any section changes nothing.
  const std::vector<Case> cases = {
      {"", {"", true, "", false, "", "", false, true}},
      {"[BuildScr]", {"", true, "", false, "", "", false, true}},
      {"[buildscr],filename=Ocean.scr,MUSIC=1,Sound=0,MusicFile=theme.mid",
       {"", true, "", false, "Ocean.scr", "theme.mid", true, false}},
      {"[BuildExe],\"Filename=My Ocean.exe\",Music=0x10,Sound=abc",
       {"My Ocean.exe", true, "", true, "", "", false, true}},
      {"[BuildExe],Sound=0,[BuildScr],Sound=-1",
       {"", false, "", false, "", "", false, true}},
      {"Music=1,[BuildScr]", {"", true, "", false, "", "", false, true}},  // key before a section
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TProject p;
    p.ReadExtraInfo(c.text);
    const qv::TExtraInfo& e = p.ExtraInfo;
    EXPECT_EQ(e.ExeFileName, c.expect.ExeFileName);
    EXPECT_EQ(e.ExeSound, c.expect.ExeSound);
    EXPECT_EQ(e.ExeMusicFile, c.expect.ExeMusicFile);
    EXPECT_EQ(e.ExeMusic, c.expect.ExeMusic);
    EXPECT_EQ(e.ScrFileName, c.expect.ScrFileName);
    EXPECT_EQ(e.ScrMusicFile, c.expect.ScrMusicFile);
    EXPECT_EQ(e.ScrMusic, c.expect.ScrMusic);
    EXPECT_EQ(e.ScrSound, c.expect.ScrSound);
  }
}

TEST_F(ProjectTest, SecondLoadReplacesEverything) {
  ProjectFixture a;
  a.title = "first";
  a.sounds[0].FileName = "a.wav";
  a.sounds[1].FileName = "b.wav";
  a.objectText = "[Obj0]";
  a.extraInfo = "[BuildScr],Filename=a.scr";
  a.weather = {1, 10, 2, 0, 0, 0};
  a.mask = {2, 2, 41};
  ProjectFixture b;
  b.title = "second";
  b.sounds[0].FileName = "z.wav";
  b.background = TinyJpeg(8, 6, 0xFF000000);
  b.mask = {8, 6};
  TProject p;
  ASSERT_TRUE(p.Load(Save(a, "a.qvp")));
  ASSERT_TRUE(p.Load(Save(b, "b.qvp")));
  EXPECT_EQ(p.Title, "second");
  // Every field that b leaves unset is reset rather than kept from a: sounds, objects, ExtraInfo,
  // weather and mask size.
  EXPECT_EQ(p.SoundCount(), 1);
  EXPECT_EQ(p.Sounds[0].FileName, "z.wav");
  EXPECT_TRUE(p.Sounds[1].FileName.empty());
  EXPECT_EQ(p.ObjectText, "");
  EXPECT_EQ(p.ExtraInfo.ScrFileName, "");
  EXPECT_EQ(p.WeatherParam, qv::TWeatherParam{});
  EXPECT_EQ(p.OrigWidth, 8);
  EXPECT_EQ(p.Mask.Width(), 8);
  EXPECT_EQ(p.Mask.Pixel(0, 0), 0x00FFFFFFu);
}

TEST_F(ProjectTest, FailedLoadLeavesAnEmptyScene) {
  ProjectFixture good;
  good.sounds[0].FileName = "a.wav";
  good.waves[0].Amplitude = 50;
  ProjectFixture badMask;
  badMask.mask = {2, 2, 51};  // five pixels into four
  ProjectFixture badMagic;
  badMagic.Build();
  badMagic.bytes[0] = 'X';
  WriteFile(dir_.File("magic.qvp"), badMagic.bytes);

  struct Case {
    std::string path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {Save(badMask, "mask.qvp"), "mask runs pass the last row"},
      {dir_.File("magic.qvp"), "Incorrect Project File!"},
      {dir_.File("missing.qvp"), "cannot open"},
  };
  // Each case loads a good scene first, so the checks show that the failed load cleared it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TProject p;
    ASSERT_TRUE(p.Load(Save(good, "good.qvp")));
    EXPECT_FALSE(p.Load(c.path));
    EXPECT_NE(p.LastError().find(c.reason), std::string::npos) << p.LastError();
    EXPECT_TRUE(p.Background.Empty());
    EXPECT_TRUE(p.Picture.Empty());
    EXPECT_TRUE(p.Mask.Empty());
    EXPECT_EQ(p.WaveParams[0], qv::TWaveParam::Zero()) << "records are zero, not at defaults";
    EXPECT_EQ(p.SoundCount(), 0);
    EXPECT_EQ(p.Title, "");
  }
  // From memory: the same scene, and the same reasons.
  TProject p;
  // LoadFromBytes reads the same layout from memory and leaves FileName empty.
  ASSERT_TRUE(p.LoadFromBytes(good.Build()));
  EXPECT_EQ(p.Sounds[0].FileName, "a.wav");
  EXPECT_EQ(p.WaveParams[0].Amplitude, 50);
  EXPECT_EQ(p.FileName, "");
  EXPECT_FALSE(p.LoadFromBytes(badMagic.bytes));
  EXPECT_NE(p.LastError().find("Incorrect Project File!"), std::string::npos) << p.LastError();
  EXPECT_TRUE(p.Background.Empty());
}

}  // namespace
