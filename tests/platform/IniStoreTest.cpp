/*
 * Tests a text store of sections and keys looked up without regard to case: reading skips keys
 * before any header, comments and padding, merges repeated sections under the first spelling and
 * accepts CR, LF and CRLF line ends; writes keep unrelated lines; a separate comma-text splitter
 * and joiner quote items that hold separators.
 */
#include "platform/IniStore.h"

#include <gtest/gtest.h>

using qv::IniStore;

TEST(IniStore, ReadsLeniently) {
  // A bare '\r' ends a line, [obj0] merges into [Obj0], and Bad=12a is no integer, so its default
  // comes back.
  IniStore ini("stray=1\r\n  [Obj0]  \r\n; comment\n Width = 12 \rHEX=0x1F\n"
               "Bad=12a\nflag=7\n[obj0]\nwidth=99\nNeg=-5\n[ Other ]\nk=v=w\n");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Obj0", "Other"}));
  EXPECT_EQ(ini.ReadInteger("OBJ0", "width", -1), 12);  // first of two wins
  EXPECT_EQ(ini.ReadInteger("obj0", "hex", -1), 31);
  EXPECT_EQ(ini.ReadInteger("obj0", "bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("obj0", "neg", 0), -5);
  EXPECT_TRUE(ini.ReadBool("obj0", "flag", false));
  // Only the first '=' splits key from value.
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
  // New keys go at the end of their section, before the blank line written after each section; new
  // sections come last.
  EXPECT_EQ(ini.ToText(), "; top\n[Config]\nSpeed=10\n; keep me\nStretch=1\n\n[Mine]\nx=1\n\n[New]\na=b\n\n");
}

TEST(CommaText, SplitsOnCommasAndBlanksKeepingQuotedItems) {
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
  // Commas and blanks both separate items; doubled quotes inside quotes give one quote, and a
  // trailing or doubled comma yields an empty item.
  for (const Case& c : cases) EXPECT_EQ(qv::SplitCommaText(c.text), c.items) << c.text;
}

TEST(CommaText, JoinRoundTrips) {
  const std::vector<std::string> items = {"[BuildExe]", "Filename=C:\\a b\\c.exe", "q=\"x\"", "Music=1"};
  EXPECT_EQ(qv::SplitCommaText(qv::JoinCommaText(items)), items);
}

// Lookups go through a name index; it must follow merged sections, writes,
// erasures and copies.
TEST(IniStore, LookupsAfterMergesWritesErasuresAndCopies) {
  // [a] merges into [A], so K=3 sits behind k=1 and only m=4 is new.
  IniStore ini("[A]\nk=1\n[b]\nx=2\n[a]\nK=3\nm=4\n[C]\ny=5\n");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"A", "b", "C"}));
  EXPECT_EQ(ini.ReadString("a", "K", ""), "1");  // the first k of the merged section
  EXPECT_EQ(ini.ReadString("A", "M", ""), "4");
  ini.EraseSection("B");
  EXPECT_FALSE(ini.SectionExists("b"));
  EXPECT_EQ(ini.ReadString("c", "Y", ""), "5");
  ini.WriteString("c", "z", "6");
  ini.WriteString("NEW", "Key", "7");
  ini.WriteString("new", "KEY", "8");
  // The copy keeps its own index: erasing a from ini afterwards leaves the copy still finding a.
  const IniStore copy = ini;
  ini.EraseSection("a");
  EXPECT_EQ(copy.ReadString("a", "m", ""), "4");
  EXPECT_EQ(copy.ReadString("C", "Z", ""), "6");
  EXPECT_EQ(copy.ReadString("new", "key", ""), "8");
  EXPECT_EQ(ini.ReadString("c", "y", ""), "5");
  EXPECT_EQ(ini.ReadString("New", "Key", ""), "8");
  // The section and key keep the spelling of their first write, NEW and Key.
  EXPECT_EQ(ini.ToText(), "[C]\ny=5\nz=6\n\n[NEW]\nKey=8\n\n");
}

// A text of many sections (an object text, a header with many names) is
// read whole and every section and key is found.
TEST(IniStore, ManySectionsAndKeys) {
  std::string text = "[Header]\n";
  for (int i = 0; i < 20000; ++i) text += "Res" + std::to_string(i) + "=n" + std::to_string(i) + "\n";
  for (int i = 0; i < 20000; ++i) text += "[Obj" + std::to_string(i) + "]\nObjType=IMG\n";
  const IniStore ini(text);
  EXPECT_EQ(ini.Sections().size(), 20001u);
  EXPECT_EQ(ini.ReadString("header", "res19999", ""), "n19999");
  EXPECT_EQ(ini.ReadString("OBJ19999", "objtype", ""), "IMG");
  EXPECT_FALSE(ini.SectionExists("Obj20000"));
}
