/*
 * Tests the header read from QVHeader.dat and the entry names derived from stored file names.
 * THeader parses an INI-style [Header] section, matching names regardless of case, and falls back
 * to defaults when a key is missing or unreadable. ResNames expands ResCount into names. The last
 * test chains the steps a session uses: extract the header alone, load it, then extract every
 * entry under the names it lists.
 */
#include <gtest/gtest.h>

#include "PackageTestFiles.h"
#include "package/ContainerWriter.h"
#include "package/uHeader.h"
#include "package/uProjectExtractor.h"
#include "platform/PathParts.h"

using namespace qvtest;

namespace {

TEST(THeader, ReadsKeysWithDefaults) {
  struct Case {
    const char* text;
    int32_t resCount;
    std::vector<std::string> names;  // ResNames(10)
    bool music;
    std::string musicFile;
    int32_t musicVolume, soundVolume;
  };
  const std::vector<Case> cases = {
      {"", 0, {}, false, "", 100, 100},
      {"[Header]\nResCount=3\nRes0=QVHeader.dat\nRes1=p.qvp\nRes2=sound0.wav\n", 3,
       {"QVHeader.dat", "p.qvp", "sound0.wav"}, false, "", 100, 100},
      {"[header]\r\nrescount=2\r\nRES1=p\r\nMusic=1\r\nMusicFile=C:\\M\\theme.mid\r\n", 2,
       {"", "p"}, true, "C:\\M\\theme.mid", 100, 100},
      {"[Header]\nMusicVolume=abc\nSoundVolume=0x20\nMusic=0\n", 0, {}, false, "", 100, 32},
      {"[Header]\nResCount=-4\n", -4, {}, false, "", 100, 100},
      {"[Header]\nResCount=2000000000\nRes0=a\n", 2000000000,
       {"a", "", "", "", "", "", "", "", "", ""}, false, "", 100, 100},
      {"[Other]\nResCount=3\n", 0, {}, false, "", 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    qv::THeader h;
    h.LoadFromText(c.text);
    EXPECT_EQ(h.ResCount(), c.resCount);
    EXPECT_EQ(h.ResNames(10), c.names);
    EXPECT_EQ(h.Music(), c.music);
    EXPECT_EQ(h.MusicFile(), c.musicFile);
    EXPECT_EQ(h.MusicVolume(), c.musicVolume);
    EXPECT_EQ(h.SoundVolume(), c.soundVolume);
  }
  // A header file that cannot be loaded returns false and leaves every value at its default.
  qv::THeader missing;
  EXPECT_FALSE(missing.LoadFromFile("/nonexistent/QVHeader.dat"));
  EXPECT_EQ(missing.ResCount(), 0);
  EXPECT_EQ(missing.MusicVolume(), 100);
}

TEST(StoredFileName, PartsAndEntryNames) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      // name, file-name part, extension
      {"bell.wav", "bell.wav", ".wav"},
      {"gong", "gong", ""},
      {"C:\\Sounds\\surf.WAV", "surf.WAV", ".WAV"},
      {"C:surf.x.ogg", "surf.x.ogg", ".ogg"},
      {"dir.d/noext", "noext", ""},
      {"a\\b.c\\d", "d", ""},
      {"", "", ""},
  };
  for (const auto& [name, part, ext] : cases) {
    EXPECT_EQ(qv::StoredFilePart(name), part) << name;
    EXPECT_EQ(qv::StoredFileExt(name), ext) << name;
  }
  // The entry name is the prefix plus the index, followed by the stored extension with its case
  // unchanged. An empty music name gets no extension.
  EXPECT_EQ(qv::SoundEntryName(2, "C:\\x\\surf.WAV"), "sound2.WAV");
  EXPECT_EQ(qv::ObjectEntryName(1, "b.png"), "obj1.png");
  EXPECT_EQ(qv::MusicEntryName("theme.mid"), "music.mid");
  EXPECT_EQ(qv::MusicEntryName(""), "music");
}

// The session's two-step extraction: the header first, then every entry
// under the names it gives.
TEST(THeader, DrivesTheExtraction) {
  struct Case {
    int32_t resCount;
    std::vector<std::string> expectFiles;
  };
  for (const Case& c : std::vector<Case>{{3, {"QVHeader.dat", "p.qvp", "s.wav"}},
                                         {2, {"QVHeader.dat", "p.qvp"}}}) {
    SCOPED_TRACE(c.resCount);
    TempDir dir;
    const std::string header = "[Header]\r\nResCount=" + std::to_string(c.resCount) +
                               "\r\nRes0=QVHeader.dat\r\nRes1=p.qvp\r\nRes2=s.wav\r\n";
    // The container follows 50 zero bytes with no player text in them.
    Bytes file(50, 0);
    Append(file, qv::ContainerWriter::Build(
                     {Bytes(header.begin(), header.end()), Bytes{'P'}, Bytes{'S'}}));
    WriteFile(dir.File("saver"), file);
    fs::create_directory(dir.Path() / "s");
    const std::string folder = (dir.Path() / "s").string();
    // The first pass gets a single target, so only entry 1, the header, is written.
    qv::ExtractResources(dir.File("saver"), {folder + "/QVHeader.dat"});
    qv::THeader h;
    ASSERT_TRUE(h.LoadFromFile(folder + "/QVHeader.dat"));
    // With ResCount 2, ResNames(3) yields only two names, so the third entry stays in the saver
    // and s.wav is never created.
    const qv::ExtractResult r = qv::ExtractResourcesInto(dir.File("saver"), folder, h.ResNames(3));
    std::vector<std::string> files;
    for (const std::string& p : r.Written) files.push_back(fs::path(p).filename().string());
    EXPECT_EQ(files, c.expectFiles);
    EXPECT_EQ(fs::exists(folder + "/s.wav"), c.resCount == 3);
  }
}

}  // namespace
