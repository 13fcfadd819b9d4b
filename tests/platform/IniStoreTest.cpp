#include "platform/IniStore.h"

#include <gtest/gtest.h>

using qv::IniStore;

TEST(IniStore, ReadsLeniently) {
  IniStore ini("stray=1\r\n  [Obj0]  \r\n; comment\n Width = 12 \rHEX=0x1F\n"
               "Bad=12a\nflag=7\n[obj0]\nwidth=99\nNeg=-5\n[ Other ]\nk=v=w\n");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Obj0", "Other"}));
  EXPECT_EQ(ini.ReadInteger("OBJ0", "width", -1), 12);  // first of two wins
  EXPECT_EQ(ini.ReadInteger("obj0", "hex", -1), 31);
  EXPECT_EQ(ini.ReadInteger("obj0", "bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("obj0", "neg", 0), -5);
  EXPECT_TRUE(ini.ReadBool("obj0", "flag", false));
  EXPECT_EQ(ini.ReadString("other", "K", ""), "v=w");
  EXPECT_FALSE(ini.ValueExists("obj0", "stray"));
  EXPECT_EQ(ini.ReadString("missing", "k", "dflt"), "dflt");
}

TEST(IniStore, ParseIntegerTable) {
  struct Case { const char* text; std::optional<int32_t> value; };
  const Case cases[] = {
      {"0", 0}, {"+7", 7}, {"-2147483648", INT32_MIN}, {"2147483647", INT32_MAX},
      {"2147483648", std::nullopt}, {"0xFFFFFFFF", -1}, {"0x100000000", std::nullopt},
      {"0x", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"1 2", std::nullopt},
      {"0XaB", 171}, {"$10", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(IniStore::ParseInteger(c.text), c.value) << c.text;
}

TEST(IniStore, WritesKeepOtherLines) {
  IniStore ini("; top\n[Config]\nSpeed=3\n; keep me\n[Mine]\nx=1\n");
  ini.WriteInteger("config", "Speed", 10);
  ini.WriteBool("Config", "Stretch", true);
  ini.WriteString("New", "a", "b");
  EXPECT_EQ(ini.ToText(), "; top\n[Config]\nSpeed=10\n; keep me\nStretch=1\n\n[Mine]\nx=1\n\n[New]\na=b\n\n");
}

TEST(CommaText, SplitsAsSpecified) {
  struct Case { const char* text; std::vector<std::string> items; };
  const Case cases[] = {
      {"", {}},
      {"[BuildScr],Sound=0", {"[BuildScr]", "Sound=0"}},
      {"  a , b", {"a", "b"}},
      {"a b", {"a", "b"}},
      {"\"Filename=C:\\My Saver.scr\",x", {"Filename=C:\\My Saver.scr", "x"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"a,", {"a", ""}},
      {"a,,b", {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::SplitCommaText(c.text), c.items) << c.text;
}

TEST(CommaText, JoinRoundTrips) {
  const std::vector<std::string> items = {"[BuildExe]", "Filename=C:\\a b\\c.exe", "q=\"x\"", "Music=1"};
  EXPECT_EQ(qv::SplitCommaText(qv::JoinCommaText(items)), items);
}
