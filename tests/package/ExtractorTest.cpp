/*
 * Tests how resources appended to a saver file are found and unpacked. LocateResources finds the
 * shifted marker after the player bytes and reads the 32-bit entry count behind it, from a path or
 * from memory. ContainerEntries lists each stored size with the bytes that really follow it.
 * ExtractResources writes entries in order to the given target paths, and ExtractResourcesInto
 * first checks each name with IsSafeEntryName and writes only inside one folder. Each test builds
 * player bytes plus a ContainerWriter container, writes them into a temporary folder and compares
 * what lands on disk.
 */
#include <gtest/gtest.h>

#include <optional>
#include <span>

#include "PackageTestFiles.h"
#include "package/ContainerWriter.h"
#include "package/uProjectExtractor.h"

using namespace qvtest;
using qv::ExtractResources;
using qv::LocateResources;

namespace {

// A stand-in for the player: bytes that hold the unshifted marker text, as
// the real player does. `size` is at least 26.
Bytes Player(size_t size) {
  // The buffer is never shorter than 26 bytes, so the 13-byte text placed at size / 2 still fits.
  // For example, Player(5) gives 26 bytes with the text at 2..14, and Player(40) puts it at
  // 20..32.
  Bytes b(std::max<size_t>(size, 26), 0x90);
  const std::string text = "{QVRESROURCE}";
  std::copy(text.begin(), text.end(), b.begin() + static_cast<long>(size / 2));
  return b;
}

// The layout that the byte-13 patches below rely on is the 13-byte stored marker, then the 32-bit
// entry count at byte 13, then each entry as a 32-bit size followed by its bytes.
Bytes Container(const std::vector<Bytes>& entries) { return qv::ContainerWriter::Build(entries); }

// When found, offset is the position just past the marker, where the count is read.
struct LocateCase {
  const char* name;
  Bytes file;
  bool found;
  int64_t offset;
  int32_t count;
};

TEST(LocateResources, Table) {
  const Bytes marker = StoredMarker();
  // Appends b to a copy of a, so the shared marker and countTwo stay unchanged between cases.
  auto with = [](Bytes a, const Bytes& b) { Append(a, b); return a; };
  Bytes countTwo;
  AppendI32(countTwo, 2);
  // Shifted '{' then the whole shifted marker: the second byte breaks the
  // first partial match and is not tried again as a first byte.
  Bytes doubledFirst{marker[0]};
  // The file is 1 + 13 + 4 bytes, and the case table expects no marker to be found in it at all.
  Append(doubledFirst, marker);
  AppendI32(doubledFirst, 5);
  // A partial marker broken by another byte, then the real one.
  Bytes partialThenFull(marker.begin(), marker.begin() + 5);
  partialThenFull.push_back('x');
  Append(partialThenFull, marker);
  AppendI32(partialThenFull, 7);

  // Each expected offset is the marker's start plus 13, for example 995 + 13 = 1008. In "count cut
  // off", only two bytes follow the marker, so the locate still succeeds but the count reads as 0.
  const std::vector<LocateCase> cases = {
      {"at start", with(marker, countTwo), true, 13, 2},
      {"after the player", with(with(Player(5000), marker), countTwo), true, 5013, 2},
      // 995 bytes, then the marker over the end of the first 1001-byte block.
      {"split across blocks", with(with(Repeat(0, 995), marker), countTwo), true, 1008, 2},
      {"split at the last byte", with(with(Repeat(0, 1000), marker), countTwo), true, 1013, 2},
      {"unshifted text only", Player(3000), false, 0, 0},
      {"doubled first byte", doubledFirst, false, 0, 0},
      {"partial then full", partialThenFull, true, 19, 7},
      {"count cut off", with(marker, Bytes{1, 0}), true, 13, 0},
      {"empty file", Bytes{}, false, 0, 0},
      {"marker cut short", Bytes(marker.begin(), marker.end() - 1), false, 0, 0},
  };
  TempDir dir;
  for (const LocateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes to the same path and overwrites the previous file.
    const std::string path = dir.File("saver");
    WriteFile(path, c.file);
    int64_t offset = -1;
    int32_t count = -1;
    // The path form and the span form must agree on the result and on both outputs, including
    // leaving them at -1 when nothing is found.
    ASSERT_EQ(LocateResources(path, offset, count), c.found);
    int64_t inMemoryOffset = -1;
    int32_t inMemoryCount = -1;
    EXPECT_EQ(LocateResources(std::span<const uint8_t>(c.file), inMemoryOffset, inMemoryCount),
              c.found);
    EXPECT_EQ(inMemoryOffset, offset);
    EXPECT_EQ(inMemoryCount, count);
    if (c.found) {
      EXPECT_EQ(offset, c.offset);
      EXPECT_EQ(count, c.count);
    } else {
      EXPECT_EQ(offset, -1) << "results must stay unset";
      EXPECT_EQ(count, -1);
    }
  }
  int64_t offset = 0;
  int32_t count = 0;
  // A path that does not exist reports not found instead of throwing.
  EXPECT_FALSE(LocateResources(dir.File("missing"), offset, count));
}

TEST(ContainerEntries, StoredSizesAndTheBytesThatExist) {
  Bytes file = Player(40);
  Append(file, StoredMarker());
  // The count is 4 but only three size fields exist, so the listing below stops at three entries.
  AppendI32(file, 4);  // one more than there are size fields
  AppendI32(file, 3);
  Append(file, std::string("abc"));
  AppendI32(file, -2);  // negative: no bytes
  // Only two of the five claimed bytes exist, so the entry keeps StoredSize 5 but Bytes holds just
  // "de".
  AppendI32(file, 5);   // cut short: two of five bytes
  Append(file, std::string("de"));
  int64_t offset = 0;
  int32_t count = 0;
  ASSERT_TRUE(LocateResources(std::span<const uint8_t>(file), offset, count));
  const std::vector<qv::StoredEntry> entries = qv::ContainerEntries(file, offset, count);
  ASSERT_EQ(entries.size(), 3u);
  const int32_t sizes[] = {3, -2, 5};
  const char* bytes[] = {"abc", "", "de"};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].StoredSize, sizes[i]) << i;
    EXPECT_EQ(std::string(entries[i].Bytes.begin(), entries[i].Bytes.end()), bytes[i]) << i;
  }
  // A smaller count than stored limits the listing to that many entries.
  EXPECT_EQ(qv::ContainerEntries(file, offset, 1).size(), 1u);
  // An offset past the end of the data yields no entries.
  EXPECT_TRUE(qv::ContainerEntries(file, static_cast<int64_t>(file.size()) + 1, 4).empty());
}

// A std::nullopt in expect means the target file must not exist at all, while "" means an empty
// file must exist.
struct ExtractCase {
  const char* name;
  Bytes container;                                  // appended to a player
  std::vector<std::string> names;                   // target file names
  std::vector<std::optional<std::string>> expect;   // per name: content, or no file
};

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(ExtractResources, Table) {
  const Bytes big = [] {
    Bytes b;
    for (int i = 0; i < 2500; ++i) b.push_back(static_cast<uint8_t>(i * 7));
    return b;
  }();
  // Entry 2 claims 100 bytes but only 3 exist.
  Bytes cutShort = Container({Bytes{'a', 'b'}});
  // Byte 13 is the first byte of the count. Setting it to 3 makes the one-entry container claim
  // three entries. The third entry has no size field, yet the table expects "c" to be written as
  // an empty file.
  cutShort[13] = 3;  // count 3
  AppendI32(cutShort, 100);
  Append(cutShort, std::string("xyz"));
  // A size far beyond the file: the bytes that exist, no huge allocation.
  Bytes hugeSize = Container({});
  // The entry claims a size of 0x7FFFFFFF, but only the four bytes of "tail" follow.
  hugeSize[13] = 1;
  AppendI32(hugeSize, 0x7FFFFFFF);
  Append(hugeSize, std::string("tail"));
  // A negative size counts as an empty entry; the next size follows it.
  Bytes negative = Container({});
  negative[13] = 2;
  AppendI32(negative, -5);
  AppendI32(negative, 2);
  Append(negative, std::string("ok"));

  // When two names are the same, each entry writes to that file in turn, so the later entry's
  // bytes are what remain. Names beyond the count get no file, and entries beyond the names are
  // not written.
  const std::vector<ExtractCase> cases = {
      {"two entries", Container({Bytes{'h'}, Bytes{'p', 'q'}}), {"a", "b"}, {"h", "pq"}},
      {"empty entry", Container({Bytes{}, Bytes{'z'}}), {"a", "b"}, {"", "z"}},
      {"count 0", Container({}), {"a", "b"}, {std::nullopt, std::nullopt}},
      {"fewer names", Container({Bytes{'1'}, Bytes{'2'}, Bytes{'3'}}), {"a", "b"}, {"1", "2"}},
      {"more names", Container({Bytes{'1'}}), {"a", "b", "c"}, {"1", std::nullopt, std::nullopt}},
      {"same name twice", Container({Bytes{'1'}, Bytes{'2'}}), {"a", "a"}, {"2", "2"}},
      {"block-sized chunks", Container({big, Bytes{'e'}}), {"a", "b"}, {Text(big), "e"}},
      {"cut short", cutShort, {"a", "b", "c"}, {"ab", "xyz", ""}},
      {"huge size", hugeSize, {"a"}, {"tail"}},
      {"negative size", negative, {"a", "b"}, {"", "ok"}},
  };
  for (const ExtractCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder, so a file left by an earlier case cannot satisfy a "no file"
    // expectation.
    TempDir dir;
    Bytes file = Player(3000);
    Append(file, c.container);
    WriteFile(dir.File("saver"), file);
    std::vector<std::string> targets;
    for (const std::string& n : c.names) targets.push_back(dir.File(n));
    ExtractResources(dir.File("saver"), targets);
    for (size_t i = 0; i < c.names.size(); ++i) {
      SCOPED_TRACE(c.names[i]);
      if (!c.expect[i]) {
        EXPECT_FALSE(fs::exists(targets[i]));
        continue;
      }
      ASSERT_TRUE(fs::exists(targets[i]));
      EXPECT_EQ(ReadText(targets[i]), *c.expect[i]);
    }
  }
}

TEST(ExtractResources, NoMarkerCreatesNothing) {
  TempDir dir;
  WriteFile(dir.File("player"), Player(4000));
  ExtractResources(dir.File("player"), {dir.File("a")});
  // A missing saver file is handled like a file without a marker: no target is created.
  ExtractResources(dir.File("missing"), {dir.File("b")});
  EXPECT_FALSE(fs::exists(dir.File("a")));
  EXPECT_FALSE(fs::exists(dir.File("b")));
}

TEST(ExtractResources, UnwritableTargetSkipsOnlyItsEntry) {
  TempDir dir;
  Bytes file = Player(100);
  // The middle entry is 3000 bytes long. Its target folder does not exist, so its bytes must still
  // be stepped over for entry 3 to read '3'.
  Append(file, Container({Bytes{'1'}, Bytes(3000, 'x'), Bytes{'3'}}));
  WriteFile(dir.File("saver"), file);
  ExtractResources(dir.File("saver"),
                   {dir.File("a"), dir.File("no-such-folder/b"), dir.File("c")});
  EXPECT_EQ(ReadText(dir.File("a")), "1");
  EXPECT_EQ(ReadText(dir.File("c")), "3");
}

TEST(SafeEntryName, Table) {
  // Some names are accepted that look like Windows device names but are not exactly one, such as
  // CONSOLE, com0 and LPT10. Some are refused, such as CON with any extension, trailing dots or
  // spaces, ':' streams, wildcards, control characters and the superscript device digits.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"QVHeader.dat", true}, {"sound0.wav", true},  {"obj12.gif", true},  {"music", true},
      {"..foo", true},        {"CONSOLE.txt", true}, {"com0", true},       {"LPT10", true},
      {"", false},            {".", false},          {"..", false},        {"../x", false},
      {"a/b", false},         {"/etc/passwd", false}, {"a\\b", false},     {"..\\x", false},
      {"C:", false},          {"C:x.wav", false},    {"CON", false},       {"con.wav", false},
      {"Nul", false},         {"AUX.dat", false},    {"PRN", false},       {"COM1", false},
      {"lpt9.txt", false},    {"CON .txt", false},   {std::string("a\0b", 3), false},
      {"tab\there", false},
      // Windows forms: drive letters, long-path and device prefixes,
      // alternate data streams, trailing points and spaces (dropped by the
      // system), wildcards, superscript device digits.
      {"C:\\evil.wav", false}, {"\\\\?\\C:\\evil", false}, {"\\\\.\\NUL", false},
      {"x.wav:hidden", false},   {"x.wav::$DATA", false},       {".. ", false},
      {"... ", false},           {"x.wav.", false},             {"x.wav ", false},
      {"a?b", false},            {"a*b", false},                {"a<b", false},
      {"a>b", false},            {"a|b", false},                {"a\"b", false},
      {"COM\xB9", false},        {"lpt\xB2.txt", false},        {"conin$", false},
      {"NUL  .wav", false},      {".x", true},                  {"x .wav", true},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(qv::IsSafeEntryName(name), safe) << name;
  // Joining adds exactly one separator, whether or not the folder already ends in '/'.
  EXPECT_EQ(qv::SafeEntryPath("/tmp/s", "x.wav").value(), "/tmp/s/x.wav");
  // Each \xE9 byte in the name comes out as the two-byte UTF-8 sequence in the joined path.
  EXPECT_EQ(qv::SafeEntryPath("/tmp/s/", "\xE9t\xE9.wav").value(), "/tmp/s/\xC3\xA9t\xC3\xA9.wav");
  EXPECT_FALSE(qv::SafeEntryPath("/tmp/s", "..").has_value());
}

TEST(ExtractResourcesInto, RefusesUnsafeNamesAndKeepsTheRest) {
  TempDir dir;
  const fs::path out = dir.Path() / "session";
  fs::create_directory(out);
  Bytes file = Player(100);
  Append(file, Container({Bytes{'h'}, Bytes(1500, 'p'), Bytes{'s'}, Bytes{'o'}, Bytes{'d'}}));
  WriteFile(dir.File("saver"), file);
  // There are six names for five entries, so "never" has no entry and produces no file.
  const std::vector<std::string> names = {"QVHeader.dat", "../escape", "sound0.wav", "CON",
                                          "sound0.wav", "never"};
  const qv::ExtractResult r = qv::ExtractResourcesInto(dir.File("saver"), out.string(), names);
  EXPECT_TRUE(r.Found);
  ASSERT_EQ(r.Refused.size(), 2u);
  // Entry numbers start at 1, so "../escape", the second name, is entry 2 and "CON" is entry 4.
  EXPECT_EQ(r.Refused[0].Entry, 2);
  EXPECT_EQ(r.Refused[0].Name, "../escape");
  EXPECT_EQ(r.Refused[1].Entry, 4);
  EXPECT_FALSE(fs::exists(dir.Path() / "escape"));
  EXPECT_EQ(ReadText((out / "QVHeader.dat").string()), "h");
  // Written twice: the later entry wins.
  EXPECT_EQ(ReadText((out / "sound0.wav").string()), "d");
  // sound0.wav is counted twice in Written, so the count is 3 even though only two files exist on
  // disk.
  EXPECT_EQ(r.Written.size(), 3u);
  EXPECT_FALSE(fs::exists(out / "never"));
  int files = 0;
  for (const auto& e : fs::directory_iterator(out)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST(ExtractResourcesInto, WindowsNamesStayInTheFolder) {
  TempDir dir;
  const fs::path out = dir.Path() / "session";
  fs::create_directory(out);
  const std::vector<std::string> names = {"C:escape",     "\\\\?\\C:\\escape", "x.wav:stream",
                                          "NUL.wav",      "COM1",               ".. ",
                                          "obj0.png"};
  std::vector<Bytes> entries;
  for (size_t i = 0; i < names.size(); ++i) entries.push_back(Bytes{static_cast<uint8_t>('a' + i)});
  Bytes file = Player(100);
  Append(file, Container(entries));
  WriteFile(dir.File("saver"), file);
  const qv::ExtractResult r = qv::ExtractResourcesInto(dir.File("saver"), out.string(), names);
  // Every name but the last is refused, and they are reported in name order.
  ASSERT_EQ(r.Refused.size(), names.size() - 1);
  for (size_t i = 0; i + 1 < names.size(); ++i) EXPECT_EQ(r.Refused[i].Name, names[i]);
  // The seventh entry holds 'a' + 6 = 'g'.
  EXPECT_EQ(ReadText((out / "obj0.png").string()), "g");
  // Nothing else in the session folder, and nothing beside it.
  const auto count = [](const fs::path& p) {
    return std::distance(fs::directory_iterator(p), fs::directory_iterator());
  };
  EXPECT_EQ(count(out), 1);
  EXPECT_EQ(count(dir.Path()), 2);  // the saver and the session folder
}

}  // namespace

namespace {

TEST(ExtractResourcesInto, DoesNotFollowALinkInATargetsPlace) {
  TempDir dir;
  const fs::path out = dir.Path() / "session";
  fs::create_directory(out);
  WriteText(dir.File("victim"), "keep");
  std::error_code ec;
  fs::create_symlink(dir.File("victim"), out / "sound0.wav", ec);
  // Windows needs a privilege for links; Wine reports one made and makes none.
  if (ec || !fs::is_symlink(out / "sound0.wav")) GTEST_SKIP() << "no symbolic links here";
  Bytes file = Player(100);
  Append(file, qv::ContainerWriter::Build({Bytes{'s'}, Bytes{'t'}}));
  WriteFile(dir.File("saver"), file);
  const qv::ExtractResult r =
      qv::ExtractResourcesInto(dir.File("saver"), out.string(), {"sound0.wav", "next"});
  // The link at sound0.wav is not written through, so the file it points at keeps its text.
  EXPECT_EQ(ReadText(dir.File("victim")), "keep");
  // The entry whose place holds a link is left out of Written, and the next entry is still
  // written.
  EXPECT_EQ(r.Written, std::vector<std::string>{(out / "next").string()});
  EXPECT_EQ(ReadText((out / "next").string()), "t");
}

}  // namespace
