/*
 * Exercises the scene packer from end to end. An INI scene with its images, sounds, objects and
 * music is packed into a project file or a saver. The result is then read back through TProject,
 * the resource header, the extractor and the inspector to check that each value survived. SceneDir
 * builds the source folder that each test packs from, and kScene is the scene text they share. The
 * qvtool tests run the built binary through popen, compare its exit status and printed lines, and
 * skip where it is absent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "PackageTestFiles.h"
#include "package/ContainerWriter.h"
#include "package/ProjectInspector.h"
#include "package/ScenePacker.h"
#include "package/uHeader.h"
#include "package/uProjectExtractor.h"
#include "package/uQVProject.h"
#include "platform/PngEncoder.h"

using namespace qvtest;
using qv::Surface32;

namespace {

// A small scene: an 8 x 4 background, a mask with two regions, a stray
// colour and a red pixel, two sounds, two objects, music, UTF-8 texts.
class SceneDir {
 public:
  // Writes every file that kScene names. The sound, object and music files hold short text, since
  // the tests only compare their bytes after extraction.
  SceneDir() {
    qv::PngEncoder::Save(Surface32(8, 4, 0xFF336699), dir.File("bg.png"));
    qv::PngEncoder::Save(Surface32(5, 3, 0xFF000000), dir.File("second.png"));
    Surface32 mask(8, 4, 0xFF000000);
    mask.FillRect({0, 2, 8, 3}, 0xFF0000FF);  // row 2: lake
    mask.FillRect({0, 3, 8, 4}, 0xFFFF00FF);  // row 3: meadow...
    // These two pixels overwrite the meadow row, so 6 meadow pixels are left; the inspector's
    // histogram counts on this.
    mask.SetPixel(6, 3, 0xFFFF0000);          // ...with one red pixel
    mask.SetPixel(7, 3, 0xFFFF0101);          // and one stray colour
    qv::PngEncoder::Save(mask, dir.File("mask.png"));
    WriteText(dir.File("bell.wav"), "RIFF-bell");
    WriteText(dir.File("surf.ogg"), "OggS-surf");
    fs::create_directory(dir.Path() / "art");
    WriteText(dir.File("art/boat.png"), "boat-bytes");
    WriteText(dir.File("gull.gif"), "GIF89a-gull");
    WriteText(dir.File("theme.mid"), "MThd-theme");
  }
  // Rewrites scene.ini on each call and returns its path, so one folder can serve several scene
  // texts.
  std::string Scene(const std::string& text) {
    WriteText(dir.File("scene.ini"), text);
    return dir.File("scene.ini");
  }
  TempDir dir;
};

// Title is UTF-8 and Description holds a literal backslash-n. Wave8 is left unset on purpose, and
// the comment line before the objects must not reach ObjectText.
const char kScene[] =
    "[Scene]\n"
    "Title=Caf\xC3\xA9 by the lake\n"
    "Description=Line one\\nLine two\n"
    "Background=bg.png\n"
    "Picture=second.png\n"
    "Mask=mask.png\n"
    "LegacySound=<NO SOUND>\n"
    "[Wave1]\nAmplitude=4\nReflection=1\nWaveMode=0\n"
    "[Wave2]\nHorzWave=1\nVertWave=0\nPerspective=0\n"
    "[Wave7]\nSpeed=99\nJitter=3\n"
    "[Weather]\nWeatherType=1\nAmount=200\nSpeedLevel=5\n"
    "[Sound0]\nFile=bell.wav\nPlayMode=1\nMinDelay=5\nMaxDelay=20\n"
    "[Sound1]\nFile=surf.ogg\n"
    "[Music]\nFile=theme.mid\nMusicVolume=70\nSoundVolume=40\n"
    "[BuildScr]\nFilename=Lake.scr\nSound=0\n"
    "; objects\n"
    "[Obj0]\nObjType=IMG\nFilename=art/boat.png\nPosLeft=10\n"
    "[Obj1]\nObjType=GIF\nFilename=gull.gif\n";

// Packing without a player writes a bare project file, which TProject loads directly.
TEST(ScenePacker, ProjectRoundTrip) {
  SceneDir s;
  const std::string out = s.dir.File("out.qvp");
  qv::ScenePacker::Pack(s.Scene(kScene), out, std::nullopt);
  qv::TProject p;
  ASSERT_TRUE(p.Load(out)) << p.LastError();
  // The UTF-8 é (C3 A9) comes back as the single byte E9.
  EXPECT_EQ(p.Title, "Caf\xE9 by the lake");
  // The escaped \n in the INI value becomes a CR LF pair.
  EXPECT_EQ(p.Description, "Line one\r\nLine two");
  EXPECT_EQ(p.OrigWidth, 8);
  EXPECT_EQ(p.Picture.Width(), 5);
  ASSERT_EQ(p.Mask.Width(), 8);
  // Mask pixels lose the FF alpha byte: 0xFF0000FF in the PNG reads back as 0x000000FF, and black
  // becomes 0.
  EXPECT_EQ(p.Mask.Pixel(0, 0), 0u);
  EXPECT_EQ(p.Mask.Pixel(3, 2), 0x000000FFu);
  EXPECT_EQ(p.Mask.Pixel(0, 3), 0x00FF00FFu);
  EXPECT_EQ(p.Mask.Pixel(6, 3), 0x00FF0000u);
  EXPECT_EQ(p.Mask.Pixel(7, 3), 0u) << "a stray colour is no region";
  // Section [WaveN] fills WaveParams[N-1], so Wave1, Wave2 and Wave7 land at indices 0, 1 and 6.
  EXPECT_EQ(p.WaveParams[0].Amplitude, 4);
  EXPECT_EQ(p.WaveParams[0].Reflection, 1);
  EXPECT_EQ(p.WaveParams[0].WaveMode, 0);
  EXPECT_EQ(p.WaveParams[1].HorzWave, 1);
  EXPECT_EQ(p.WaveParams[1].VertWave, 0);
  EXPECT_EQ(p.WaveParams[6].Speed, 99);
  EXPECT_EQ(p.WaveParams[6].Jitter, 3);
  // Wave8 is absent, so index 7 equals a value-initialised TWaveParam.
  EXPECT_EQ(p.WaveParams[7], qv::TWaveParam{});
  // Only the first three values come from the scene. The 4, 0 and 9 are the defaults that Load
  // supplies for WeatherType 1.
  EXPECT_EQ(p.WeatherParam, (qv::TWeatherParam{1, 200, 5, 4, 0, 9}));
  ASSERT_EQ(p.SoundCount(), 2);
  EXPECT_EQ(p.Sounds[0], (qv::TSoundParam{"bell.wav", 1, 5, 20}));
  EXPECT_EQ(p.Sounds[1].FileName, "surf.ogg");
  // [BuildScr] feeds ExtraInfo: Sound=0 clears ScrSound, while ExeSound, never set, stays true.
  EXPECT_EQ(p.ExtraInfo.ScrFileName, "Lake.scr");
  EXPECT_FALSE(p.ExtraInfo.ScrSound);
  EXPECT_TRUE(p.ExtraInfo.ExeSound);
  // Object sections are carried as text in file order with CR LF line ends, and the "; objects"
  // line is dropped.
  EXPECT_EQ(p.ObjectText,
            "[Obj0]\r\nObjType=IMG\r\nFilename=art/boat.png\r\nPosLeft=10\r\n"
            "[Obj1]\r\nObjType=GIF\r\nFilename=gull.gif\r\n");
}

// With a player the output is a saver: the player's bytes come first, then the container.
TEST(ScenePacker, SaverCarriesEveryFileUnderItsEntryName) {
  SceneDir s;
  WriteText(s.dir.File("player"), "#!player image with {QVRESROURCE} unshifted");
  const std::string saver = s.dir.File("Lake.scr");
  qv::ScenePacker::Pack(s.Scene(kScene), saver, s.dir.File("player"));
  const Bytes bytes = ReadFile(saver);
  const Bytes player = ReadFile(s.dir.File("player"));
  ASSERT_GT(bytes.size(), player.size());
  // The saver must begin with the player, unchanged.
  EXPECT_TRUE(std::equal(player.begin(), player.end(), bytes.begin()));
#ifndef _WIN32  // Windows has no execute bit: the extension says what runs.
  // Holds only if owner_exec is already among the saver's permissions.
  EXPECT_TRUE(fs::status(saver).permissions() == (fs::status(saver).permissions() | fs::perms::owner_exec));
#endif

  const std::string session = (s.dir.Path() / "session").string();
  fs::create_directory(session);
  // With one target path, only entry 0, the resource header, is extracted.
  qv::ExtractResources(saver, {session + "/QVHeader.dat"});
  qv::THeader h;
  ASSERT_TRUE(h.LoadFromFile(session + "/QVHeader.dat"));
  EXPECT_TRUE(h.Music());
  EXPECT_EQ(h.MusicFile(), "theme.mid");
  EXPECT_EQ(h.MusicVolume(), 70);
  EXPECT_EQ(h.SoundVolume(), 40);
  // There are seven entries: header, project, two sounds, two objects and music. Each copy is
  // renamed by kind and index but keeps its source's extension, so art/boat.png becomes obj0.png.
  const std::vector<std::string> names = h.ResNames(100);
  EXPECT_EQ(names, (std::vector<std::string>{"QVHeader.dat", "project.qvp", "sound0.wav",
                                             "sound1.ogg", "obj0.png", "obj1.gif", "music.mid"}));
  // Extracting by the header's own names writes all seven entries and refuses none.
  const qv::ExtractResult r = qv::ExtractResourcesInto(saver, session, names);
  EXPECT_TRUE(r.Refused.empty());
  EXPECT_EQ(r.Written.size(), 7u);
  const std::vector<std::pair<std::string, std::string>> copies = {
      {"sound0.wav", "bell.wav"}, {"sound1.ogg", "surf.ogg"}, {"obj0.png", "art/boat.png"},
      {"obj1.gif", "gull.gif"},   {"music.mid", "theme.mid"}};
  // Each copied entry must match its source byte for byte.
  for (const auto& [entry, source] : copies)
    EXPECT_EQ(ReadFile(session + "/" + entry), ReadFile(s.dir.File(source))) << entry;
  qv::TProject p;
  // The project entry taken from the saver loads like a standalone project file.
  EXPECT_TRUE(p.Load(session + "/project.qvp")) << p.LastError();
  EXPECT_EQ(p.SoundCount(), 2);

  // A saver cannot serve as the player: its own container would be found first.
  EXPECT_THROW(qv::ScenePacker::Pack(s.dir.File("scene.ini"), s.dir.File("again.scr"), saver),
               std::runtime_error);
}

// A player whose last bytes happen to begin the stored marker: the scan is
// inside a partial match when the container's own marker starts, and the
// byte that breaks a partial match is never tried as a first byte.
TEST(ContainerWriter, ContainerIsFoundWhateverThePlayerEndsWith) {
  // Every tail except the first is a prefix of the marker as the container stores it, growing up
  // to all but its last byte.
  const Bytes marker = StoredMarker();
  const std::vector<std::pair<const char*, Bytes>> tails = {
      {"plain end", Bytes{'x'}},
      {"first marker byte", Bytes(marker.begin(), marker.begin() + 1)},
      {"four marker bytes", Bytes(marker.begin(), marker.begin() + 4)},
      {"all but the last marker byte", Bytes(marker.begin(), marker.end() - 1)},
  };
  for (const auto& [name, tail] : tails) {
    SCOPED_TRACE(name);
    TempDir dir;
    Bytes player{'E', 'L', 'F'};
    Append(player, tail);
    WriteFile(dir.File("player"), player);
    const std::string saver = dir.File("out.scr");
    // Only one entry is passed, yet count is 2 below: another entry comes first, and extraction
    // writes it to h and the given entry to p.
    qv::ContainerWriter::WriteSaver(dir.File("player"), {{"p.qvp", Bytes{'P', 'Q'}}}, {}, saver);
    const Bytes bytes = ReadFile(saver);
    EXPECT_TRUE(std::equal(player.begin(), player.end(), bytes.begin()));
    int64_t offset = 0;
    int32_t count = 0;
    // LocateResources must find the container's own marker, not the partial match left by the
    // tail.
    ASSERT_TRUE(qv::LocateResources(saver, offset, count));
    EXPECT_EQ(count, 2);
    qv::ExtractResources(saver, {dir.File("h"), dir.File("p")});
    EXPECT_EQ(ReadText(dir.File("p")), "PQ");
  }
}

// Each case pairs a scene with text that the exception message must contain. Sound1 without Sound0
// is refused, and so is Obj1 without Obj0.
TEST(ScenePacker, RefusesBadScenes) {
  const std::string base = "[Scene]\nBackground=bg.png\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[Scene]\nTitle=x\n", "Background is missing"},
      {"[Scene]\nBackground=nothing.png\n", "nothing.png"},
      {"[Scene]\nBackground=bell.wav\n", "bell.wav"},
      {base + "JpegQuality=0\n", "JpegQuality"},
      {base + "[Sound1]\nFile=bell.wav\n", "follows an empty sound slot"},
      {base + "[Sound0]\nFile=missing.wav\n", "missing.wav"},
      {base + "[Obj1]\nObjType=IMG\nFilename=gull.gif\n", "Obj0"},
      {base + "[Obj0]\nObjType=TXT\nFilename=gull.gif\n", "ObjType"},
      {base + "[Obj0]\nObjType=IMG\n", "no Filename"},
      {base + "[Music]\nFile=none.mid\n", "none.mid"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    SceneDir s;
    try {
      qv::ScenePacker::ReadScene(s.Scene(text));
      // Reached only if ReadScene returned normally.
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
}

// A UTF-8 byte order mark before [Scene] must not hide the section header.
TEST(ScenePacker, ReadsASceneWithAByteOrderMark) {
  SceneDir s;
  const qv::SceneBundle b =
      qv::ScenePacker::ReadScene(s.Scene("\xEF\xBB\xBF[Scene]\nTitle=T\nBackground=bg.png\n"));
  EXPECT_EQ(b.Project.Title, "T");
}

TEST(ScenePacker, WarnsWhenMaskSizeDiffers) {
  SceneDir s;
  qv::PngEncoder::Save(Surface32(3, 3, 0xFF0000FF), s.dir.File("small.png"));
  const qv::SceneBundle b =
      qv::ScenePacker::ReadScene(s.Scene("[Scene]\nBackground=bg.png\nMask=small.png\n"));
  // A 3 x 3 mask against the 8 x 4 background is only a warning, and the mask is kept at its own
  // size.
  ASSERT_EQ(b.Warnings.size(), 1u);
  EXPECT_EQ(b.Project.Mask, (qv::TDynIntArray{3, 3, 91}));
}

// The inspector keeps key order; comparisons here do not care about it.
nlohmann::json Plain(const nlohmann::ordered_json& j) { return nlohmann::json::parse(j.dump()); }

TEST(ProjectInspector, DescribesAPackedSaver) {
  SceneDir s;
  WriteText(s.dir.File("player"), "player");
  const std::string saver = s.dir.File("Lake.scr");
  qv::ScenePacker::Pack(s.Scene(kScene), saver, s.dir.File("player"));
  const qv::Inspection r = qv::ProjectInspector::Inspect(saver);
  ASSERT_TRUE(r.Loaded) << r.Reason;
  const auto& j = r.Json;
  // 6 is the length of the player text written above.
  EXPECT_EQ(j["container"]["dataOffset"], 6 + 13);
  EXPECT_EQ(j["container"]["count"], 7);
  ASSERT_EQ(j["container"]["sizes"].size(), 7u);
  EXPECT_EQ(j["container"]["sizes"][2], 9);  // "RIFF-bell"
  EXPECT_EQ(j["header"]["ResCount"], 7);
  EXPECT_EQ(j["header"]["Res"][6], "music.mid");
  EXPECT_EQ(j["header"]["MusicVolume"], 70);
  EXPECT_EQ(j["loaded"], true);
  const auto& p = j["project"];
  // The title is printed as UTF-8 again, though the project holds é as one byte.
  EXPECT_EQ(p["Title"], "Caf\xC3\xA9 by the lake");
  EXPECT_EQ(Plain(p["Background"]), nlohmann::json::parse("[8, 4]"));
  // All 32 mask pixels are counted. Rows 0 and 1 give 16 zeros, and the stray pixel adds 1 for 17.
  // Row 2 gives 8 lake pixels, and row 3 keeps 6 meadow pixels and 1 red.
  EXPECT_EQ(Plain(p["MaskHistogram"]),
            nlohmann::json::parse(R"({"00000000": 17, "000000FF": 8, "00FF00FF": 6, "00FF0000": 1})"));
  ASSERT_EQ(p["WaveParams"].size(), 8u);
  EXPECT_EQ(p["WaveParams"][6]["Speed"], 99);
  // Each wave record lists 10 fields, and ExtraInfo lists 8.
  EXPECT_EQ(p["WaveParams"][0].size(), 10u);
  EXPECT_EQ(p["WeatherParam"]["Opacity"], 9);
  ASSERT_EQ(p["Sounds"].size(), 2u);
  EXPECT_EQ(p["Sounds"][0]["MaxDelay"], 20);
  EXPECT_EQ(p["ExtraInfo"]["ScrFileName"], "Lake.scr");
  EXPECT_EQ(p["ExtraInfo"].size(), 8u);
  ASSERT_EQ(p["Objects"].size(), 2u);
  EXPECT_EQ(p["Objects"][0]["ObjType"], "IMG");
  // Each object record carries its section index and its keys, with PosLeft as a number.
  EXPECT_EQ(p["Objects"][0]["Index"], 0);
  EXPECT_EQ(p["Objects"][0]["PosLeft"], 10);
  EXPECT_EQ(p["Objects"][0]["Filename"], "art/boat.png");
  EXPECT_EQ(p["Objects"][1]["ObjType"], "GIF");
  EXPECT_EQ(p["Objects"][1]["Index"], 1);
}

TEST(ProjectInspector, ReportsWhatDidNotLoad) {
  TempDir dir;
  // Plain text is neither container nor project, so Loaded is false and the container key stays
  // null.
  WriteText(dir.File("text.txt"), "neither a saver nor a project");
  qv::Inspection r = qv::ProjectInspector::Inspect(dir.File("text.txt"));
  EXPECT_FALSE(r.Loaded);
  EXPECT_NE(r.Reason.find("neither a saver nor a project file"), std::string::npos);
  EXPECT_TRUE(r.Json["container"].is_null());

  // A saver whose project entry is damaged: the container is shown, the load fails.
  const std::string header = "[Header]\r\nResCount=2\r\nRes0=QVHeader.dat\r\nRes1=p.qvp\r\n";
  Bytes saver{'p', 'l'};
  Append(saver, qv::ContainerWriter::Build(
                    {Bytes(header.begin(), header.end()), Bytes{'Q', 'V', '0', '6', '0', '6', '9', '7', 9}}));
  WriteFile(dir.File("bad.scr"), saver);
  r = qv::ProjectInspector::Inspect(dir.File("bad.scr"));
  EXPECT_FALSE(r.Loaded);
  // Container and header are still reported even though the project fails to load.
  EXPECT_EQ(r.Json["container"]["count"], 2);
  EXPECT_EQ(r.Json["header"]["Res"][1], "p.qvp");
  EXPECT_NE(r.Reason.find("did not load"), std::string::npos);

  // A missing file throws instead of returning an Inspection with Loaded false.
  EXPECT_THROW(qv::ProjectInspector::Inspect(dir.File("missing")), std::runtime_error);
}

// The command-line tool itself, when it has been built beside the tests.
struct ToolRun {
  // Exit code of qvtool, or -1 when it could not start, did not exit normally, or on Windows.
  int status;
  // Everything qvtool wrote to stdout; stderr is discarded.
  std::string out;
};
// It is run through the POSIX shell, so on Linux only.
bool ToolRuns() {
#ifdef _WIN32
  return false;
#else
  // True only when a qvtool binary exists in QV_BINARY_DIR.
  return fs::exists(std::string(QV_BINARY_DIR) + "/qvtool");
#endif
}
// Runs qvtool through the shell and reads its stdout to the end before pclose reaps it. Callers
// wrap paths in single quotes themselves.
ToolRun Tool(const std::string& args) {
  ToolRun r{-1, ""};
#ifndef _WIN32
  // stderr goes to /dev/null so that only results reach r.out, which the tests compare exactly.
  const std::string cmd = std::string(QV_BINARY_DIR) + "/qvtool " + args + " 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = ::pclose(p);
  // WIFEXITED is false when the tool was ended by a signal, and that case is reported as -1.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
#else
  (void)args;
#endif
  return r;
}

TEST(Qvtool, InspectAndExtractFromTheCommandLine) {
  if (!ToolRuns()) GTEST_SKIP() << "qvtool not built, or no POSIX shell";
  SceneDir s;
  const std::string scene = s.Scene(kScene);
  // Without --player, pack writes a bare project file.
  ToolRun r = Tool("pack '" + scene + "' -o '" + s.dir.File("p.qvp") + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  r = Tool("inspect '" + s.dir.File("p.qvp") + "'");
  EXPECT_EQ(r.status, 0);
  // inspect must print pure JSON on stdout, because parse throws on any extra text.
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["loaded"], true);
  EXPECT_EQ(j["project"]["Mask"], nlohmann::json::parse("[8, 4]"));
  // A file that is neither saver nor project exits with status 1.
  EXPECT_EQ(Tool("inspect '" + s.dir.File("bell.wav") + "'").status, 1);

  // A header naming a path outside the target folder.
  const std::string header =
      "[Header]\r\nResCount=3\r\nRes0=QVHeader.dat\r\nRes1=../evil\r\nRes2=ok.txt\r\n";
  // Entry 1 is named ../evil, which from the output folder x would resolve to s.dir/evil.
  Bytes saver{'p'};
  Append(saver, qv::ContainerWriter::Build({Bytes(header.begin(), header.end()), Bytes{'E'}, Bytes{'K'}}));
  WriteFile(s.dir.File("evil.scr"), saver);
  const std::string out = s.dir.File("x");
  r = Tool("extract '" + s.dir.File("evil.scr") + "' '" + out + "'");
  // The refused entry makes the status 1, yet the other entries are still written.
  EXPECT_EQ(r.status, 1);
  // Only paths actually written are printed: the header and ok.txt.
  EXPECT_EQ(r.out, out + "/QVHeader.dat\n" + out + "/ok.txt\n");
  // Nothing lands one level above the target folder.
  EXPECT_FALSE(fs::exists(s.dir.File("evil")));
  EXPECT_EQ(ReadText(out + "/ok.txt"), "K");
}

}  // namespace

namespace {

// Every path qvtool extract writes is printed once, the header's own first
// extraction included, whatever name the header gives entry 1.
TEST(Qvtool, ExtractPrintsEveryPathWrittenOnce) {
  if (!ToolRuns()) GTEST_SKIP() << "qvtool not built, or no POSIX shell";
  struct Case {
    const char* name;
    std::string resKeys;             // after ResCount=3
    std::vector<std::string> lines;  // printed paths, relative to DIR
  };
  // Entry 0 is always written as QVHeader.dat. A header named otherwise is written under that name
  // too, and a name given twice is printed once.
  const std::vector<Case> cases = {
      {"usual names", "Res0=QVHeader.dat\r\nRes1=p.qvp\r\nRes2=s.wav\r\n",
       {"QVHeader.dat", "p.qvp", "s.wav"}},
      {"header under another name", "Res0=hdr.ini\r\nRes1=p.qvp\r\nRes2=s.wav\r\n",
       {"QVHeader.dat", "hdr.ini", "p.qvp", "s.wav"}},
      {"a name given twice", "Res0=QVHeader.dat\r\nRes1=p.qvp\r\nRes2=p.qvp\r\n",
       {"QVHeader.dat", "p.qvp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string header = "[Header]\r\nResCount=3\r\n" + c.resKeys;
    Bytes saver{'p'};
    Append(saver, qv::ContainerWriter::Build({Bytes(header.begin(), header.end()), Bytes{'P'}, Bytes{'S'}}));
    WriteFile(dir.File("x.scr"), saver);
    const std::string out = dir.File("out");
    const ToolRun r = Tool("extract '" + dir.File("x.scr") + "' '" + out + "'");
    EXPECT_EQ(r.status, 0);
    std::string expect;
    // Expected output is one line per path, prefixed by the output folder, in the listed order.
    for (const std::string& l : c.lines) expect += out + "/" + l + "\n";
    EXPECT_EQ(r.out, expect);
    for (const std::string& l : c.lines) EXPECT_TRUE(fs::exists(out + "/" + l)) << l;
  }
}

}  // namespace

namespace {

// Entry names are stored in Windows-1252; qvtool pack prints them in UTF-8.
TEST(Qvtool, PackPrintsEntryNamesInUtf8) {
  if (!ToolRuns()) GTEST_SKIP() << "qvtool not built, or no POSIX shell";
  SceneDir s;
  // The sound's file name holds ä in UTF-8.
  WriteText(s.dir.File("bell.w\xC3\xA4v"), "RIFF");
  WriteText(s.dir.File("player"), "player");
  const std::string scene =
      s.Scene("[Scene]\nBackground=bg.png\n[Sound0]\nFile=bell.w\xC3\xA4v\n");
  const std::string out = s.dir.File("out.scr");
  const ToolRun r =
      Tool("pack '" + scene + "' -o '" + out + "' --player '" + s.dir.File("player") + "'");
  ASSERT_EQ(r.status, 0);
  // The saver path comes first, then each entry numbered from 1. The sound entry keeps its source
  // extension, ä included, and is printed back in UTF-8.
  EXPECT_EQ(r.out, out + "\n  entry 1: QVHeader.dat\n  entry 2: project.qvp\n  entry 3: sound0.w\xC3\xA4v\n");
}

}  // namespace
