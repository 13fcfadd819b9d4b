/*
 * Exercises, against the real filesystem, how the saver picks a private runtime folder, how
 * InstanceLock keeps a single holder of a named guard file, and how TSession works. TSession
 * unpacks a program file's appended resource container into a session folder named after the
 * program, rewrites the project's sound and object file names to point into that folder, and
 * deletes it all again. The session tests follow the order PrepareSession, then optionally
 * DeleteProjectAndSounds, then CleanSession. CleanSession is also called after PrepareSession has
 * thrown, and it is then expected neither to throw nor to delete anything outside the session. The
 * tests use fork, symlinks, permission bits and threads, so they need a POSIX system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/Container.h"
#include "support/TempDir.h"
#include "objects/uAnimImgObject.h"
#include "package/uQVProject.h"
#include "platform/InstanceLock.h"
#include "platform/RuntimeFolder.h"
#include "saver/uSession.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::MakeProgram;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// lstat does not follow links, so a symlink counts as existing even when its target does not.
bool Exists(const std::string& p) {
  struct stat st {};
  return lstat(p.c_str(), &st) == 0;
}

// directory_iterator skips "." and ".." but lists hidden files, and it throws if dir is missing.
size_t CountEntries(const std::string& dir) {
  size_t n = 0;
  for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

TEST(RuntimeFolder, XdgRuntimeDirIsUsedOnlyWhenPrivate) {
  TempDir dir;
  const uid_t me = geteuid();
  const std::string xdg = dir / "xdg";
  ASSERT_EQ(mkdir(xdg.c_str(), 0700), 0);
  // mkdir's mode is filtered by the umask, so chmod sets the exact bits that the privacy check
  // reads.
  ASSERT_EQ(chmod(xdg.c_str(), 0700), 0);
  const std::string tmp = dir / "tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 0777), 0);
  const std::string fallback = tmp + "/qvsaver-" + std::to_string(me) + "/";

  // An absolute directory owned by the given uid with mode 0700 is used as it is, with a single
  // trailing slash whether or not one was passed in.
  EXPECT_EQ(PrivateRuntimeFolder(xdg.c_str(), tmp.c_str(), me), xdg + "/");
  EXPECT_EQ(PrivateRuntimeFolder((xdg + "/").c_str(), tmp.c_str(), me), xdg + "/");
  // Owned by someone else, open to the group, relative or unset: fall back.
  EXPECT_EQ(PrivateRuntimeFolder(xdg.c_str(), tmp.c_str(), me + 1), std::string())
      << "the fallback folder is ours, not the other user's";
  // Group read and execute bits make the folder no longer private.
  ASSERT_EQ(chmod(xdg.c_str(), 0750), 0);
  EXPECT_EQ(PrivateRuntimeFolder(xdg.c_str(), tmp.c_str(), me), fallback);
  EXPECT_EQ(PrivateRuntimeFolder("relative/xdg", tmp.c_str(), me), fallback);
  EXPECT_EQ(PrivateRuntimeFolder(nullptr, tmp.c_str(), me), fallback);

  // The fallback folder that PrivateRuntimeFolder created is itself left at mode 0700.
  struct stat st {};
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(RuntimeFolder, PlantedFoldersAreRefused) {
  TempDir dir;
  const uid_t me = geteuid();
  const std::string tmp = dir.Path();
  const std::string mine = tmp + "/qvsaver-" + std::to_string(me);

  // A link to a folder that would pass.
  const std::string target = dir / "target";
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  // The link's target would pass the check, so the link is refused for being a link, not for what
  // it points to.
  ASSERT_EQ(symlink(target.c_str(), mine.c_str()), 0);
  EXPECT_EQ(PrivateRuntimeFolder(nullptr, tmp.c_str(), me), "");
  ASSERT_EQ(unlink(mine.c_str()), 0);

  // A folder open to others.
  ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
  ASSERT_EQ(chmod(mine.c_str(), 0777), 0);
  EXPECT_EQ(PrivateRuntimeFolder(nullptr, tmp.c_str(), me), "");
  ASSERT_EQ(chmod(mine.c_str(), 0700), 0);
  EXPECT_EQ(PrivateRuntimeFolder(nullptr, tmp.c_str(), me), mine + "/");
  // The same folder seen as another user's.
  EXPECT_FALSE(IsPrivateFolder(mine, me + 1));
  // A plain file of that name.
  ASSERT_EQ(rmdir(mine.c_str()), 0);
  // A plain file under the expected name is refused rather than replaced.
  WriteFile(mine, "x");
  EXPECT_EQ(PrivateRuntimeFolder(nullptr, tmp.c_str(), me), "");
}

TEST(InstanceLock, SecondHolderIsTurnedAwayUntilTheFirstLetsGo) {
  TempDir dir;
  const std::string folder = dir.Path() + "/";
  InstanceLock first, second, other;
  EXPECT_EQ(first.Acquire(folder, "QVStndAlneScreenSaverSemaphore"), InstanceLock::Result::Acquired);
  // The second InstanceLock lives in the same process as the first and is still turned away, so
  // the guard belongs to each lock object.
  EXPECT_EQ(second.Acquire(folder, "QVStndAlneScreenSaverSemaphore"), InstanceLock::Result::Busy);
  EXPECT_FALSE(second.Held());
  // A per-window guard does not collide with the plain one.
  EXPECT_EQ(other.Acquire(folder, "QVStndAlneScreenSaverSemaphore.0x400001"),
            InstanceLock::Result::Acquired);
  first.Release();
  EXPECT_EQ(second.Acquire(folder, "QVStndAlneScreenSaverSemaphore"), InstanceLock::Result::Acquired);
  // An empty folder or one that does not exist gives NoGuard, which is different from Busy.
  EXPECT_EQ(InstanceLock().Acquire("", "x"), InstanceLock::Result::NoGuard);
  EXPECT_EQ(InstanceLock().Acquire(dir / "missing/", "x"), InstanceLock::Result::NoGuard);
}

TEST(InstanceLock, ARemovedGuardLeavesNoFileAndIsTakenAgain) {
  TempDir dir;
  const std::string folder = dir.Path() + "/";
  const std::string path = folder + "QVStndAlneScreenSaverSemaphore.1.0.42";
  InstanceLock first, second;
  ASSERT_EQ(first.Acquire(folder, "QVStndAlneScreenSaverSemaphore.1.0.42"),
            InstanceLock::Result::Acquired);
  // ReleaseAndRemove deletes the guard file, and the next Acquire creates it afresh.
  first.ReleaseAndRemove();
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(second.Acquire(folder, "QVStndAlneScreenSaverSemaphore.1.0.42"),
            InstanceLock::Result::Acquired);
  EXPECT_TRUE(Exists(path));
  // Letting go without removal keeps the file.
  second.Release();
  EXPECT_TRUE(Exists(path));
}

// Holders that remove the file as they let go, racing for one name: at no
// time do two of them hold the guard.
TEST(InstanceLock, RemovalOnReleaseNeverGivesTwoHolders) {
  TempDir dir;
  const std::string folder = dir.Path() + "/";
  std::atomic<int> holders{0}, overlaps{0}, wins{0};
  std::vector<std::thread> racers;
  for (int t = 0; t < 8; ++t)
    racers.emplace_back([&] {
      InstanceLock lock;
      for (int i = 0; i < 4000; ++i) {
        if (lock.Acquire(folder, "G") != InstanceLock::Result::Acquired) continue;
        if (holders.fetch_add(1) != 0) overlaps.fetch_add(1);
        wins.fetch_add(1);
        usleep(20);  // held a moment, so that a second holder would meet this one
        // holders is lowered before the release; the other order would let the next winner add
        // itself while this one still counts, reporting an overlap that never happened.
        holders.fetch_sub(1);
        lock.ReleaseAndRemove();
      }
    });
  for (std::thread& r : racers) r.join();
  EXPECT_EQ(overlaps.load(), 0);
  // At least one win shows that the race actually took the lock rather than every attempt failing.
  EXPECT_GT(wins.load(), 0);
}

// A guard whose holder is ending (removing its file as it goes) is taken
// once free; one that stays held is given up after the wait.
TEST(InstanceLock, WaitingForAHolderThatEnds) {
  TempDir dir;
  const std::string folder = dir.Path() + "/";
  InstanceLock first, second;
  ASSERT_EQ(first.Acquire(folder, "W"), InstanceLock::Result::Acquired);
  // Marks first so that its later plain Release also removes the file, like a holder that is
  // shutting down.
  first.RemoveFileOnRelease();
  // A wait of 100 runs out while first still holds, so the result is Busy.
  EXPECT_EQ(second.Acquire(folder, "W", 100), InstanceLock::Result::Busy);
  std::thread ending([&] {
    usleep(200000);
    first.Release();
  });
  // A wait of 5000 outlasts the 200 ms sleep, so second takes the guard once first lets go.
  EXPECT_EQ(second.Acquire(folder, "W", 5000), InstanceLock::Result::Acquired);
  ending.join();
  EXPECT_TRUE(second.Held());
  EXPECT_TRUE(Exists(folder + "W"));
  // The file second recreated is held again, so a fresh waiter gives up with Busy.
  EXPECT_EQ(InstanceLock().Acquire(folder, "W", 50), InstanceLock::Result::Busy);
}

TEST(InstanceLock, ALockHeldByAKilledProcessIsFree) {
  TempDir dir;
  const std::string folder = dir.Path() + "/";
  int ready[2];
  // The pipe makes the parent wait until the child has actually taken the lock before it probes.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock held;
    const char taken = held.Acquire(folder, "L") == InstanceLock::Result::Acquired ? 'y' : 'n';
    (void)!write(ready[1], &taken, 1);
    // The child holds the lock until it is killed; _exit keeps it from running the test
    // framework's exit handlers.
    pause();
    _exit(0);
  }
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  EXPECT_EQ(taken, 'y');
  InstanceLock probe;
  EXPECT_EQ(probe.Acquire(folder, "L"), InstanceLock::Result::Busy);
  kill(child, SIGKILL);
  // Reaping the child makes sure it has fully ended, so the lock it held is released before the
  // retry.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(probe.Acquire(folder, "L"), InstanceLock::Result::Acquired);
  close(ready[0]);
  close(ready[1]);
}

// A runtime folder and a saver program file "Ocean Waves.scr" in a test
// folder of its own.
class SessionTest : public ::testing::Test {
 protected:
  // The session folder is the runtime folder plus the program's file name, spaces included, with a
  // trailing slash.
  void SetUp() override {
    runtime = dir / "run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    runtime += "/";
    program = dir / "Ocean Waves.scr";
    folder = runtime + "Ocean Waves.scr/";
  }
  // The header text becomes container entry 0, ahead of the other entries.
  void Pack(const std::string& header, std::vector<std::string> rest) {
    rest.insert(rest.begin(), header);
    WriteFile(program, MakeProgram(rest));
  }

  TempDir dir;
  std::string runtime, program, folder;
};

TEST_F(SessionTest, EntriesGoUnderTheHeaderNames) {
  // Res<i> names container entry i, with the header itself as entry 0 and the project as entry 1.
  // CRLF line endings are read here and LF in later tests. SoundVolume=abc is not a number, so the
  // volume keeps 100.
  Pack("[Header]\r\nResCount=4\r\nRes0=QVHeader.dat\r\nRes1=project.qvp\r\nRes2=sound0.wav\r\n"
       "Res3=music.mid\r\nMusic=1\r\nMusicFile=C:\\Tunes\\theme.mid\r\nMusicVolume=40\r\n"
       "SoundVolume=abc\r\n",
       {"not a project", "RIFF", "MThd"});
  TSession s(runtime);
  TProject project;
  s.PrepareSession(program, project);
  EXPECT_EQ(s.SessionFolder, folder);
  EXPECT_EQ(s.HeaderPath, folder + "QVHeader.dat");
  const std::vector<std::string> want = {folder + "QVHeader.dat", folder + "project.qvp",
                                         folder + "sound0.wav", folder + "music.mid"};
  EXPECT_EQ(s.ExtractedFiles, want);
  EXPECT_EQ(s.ProjectPath, folder + "project.qvp");
  EXPECT_EQ(ReadFile(folder + "sound0.wav"), "RIFF");
  EXPECT_EQ(ReadFile(folder + "project.qvp"), "not a project");
  EXPECT_TRUE(s.Music);
  // MusicPath points at the extracted music.mid, not at the MusicFile path given in the header.
  EXPECT_EQ(s.MusicPath, folder + "music.mid");
  EXPECT_EQ(s.MusicVolume, 40);
  EXPECT_EQ(s.SoundVolume, 100);
  EXPECT_TRUE(project.Background.Empty()) << "a bad project gives an empty scene";

  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // CleanSession removes the folder and every file in it, leaving the runtime folder empty.
  s.CleanSession();
  EXPECT_FALSE(Exists(folder));
  EXPECT_EQ(CountEntries(runtime), 0u);
}

TEST_F(SessionTest, DialogVariantReadsNoMusic) {
  Pack("[Header]\nResCount=2\nRes0=QVHeader.dat\nRes1=p.qvp\nMusic=1\nMusicFile=a.ogg\n"
       "MusicVolume=7\n",
       {"x"});
  TSession s(runtime);
  TProject project;
  // With false as the third argument, the music keys are not read: Music stays false and
  // MusicVolume stays at 100.
  s.PrepareSession(program, project, false);
  EXPECT_FALSE(s.Music);
  EXPECT_EQ(s.MusicPath, "");
  EXPECT_EQ(s.MusicVolume, 100);
  s.CleanSession();
  EXPECT_FALSE(Exists(folder));
}

TEST_F(SessionTest, EscapingNamesAreNeverWritten) {
  const std::string outside = dir / "victim";
  WriteFile(outside, "keep");
  // Entry i after the header goes to Res<i + 1>, so "P" would be ../victim and "E" lands in
  // ok.bin. Parent steps, absolute paths, subfolders and drive-style names are all refused.
  Pack("[Header]\nResCount=7\nRes0=QVHeader.dat\nRes1=../victim\nRes2=" + outside +
           "\nRes3=sub/x\nRes4=..\nRes5=C:\\evil\nRes6=ok.bin\n",
       {"P", "A", "B", "C", "D", "E"});
  TSession s(runtime);
  TProject project;
  s.PrepareSession(program, project);
  EXPECT_EQ(ReadFile(outside), "keep");
  EXPECT_FALSE(Exists(runtime + "victim"));
  EXPECT_EQ(ReadFile(folder + "ok.bin"), "E");
  EXPECT_EQ(s.ProjectPath, "") << "a refused second entry gives no project";
  // A refused name leaves an empty string in its ExtractedFiles slot, so the slots keep their Res
  // positions.
  for (size_t i = 1; i <= 5; ++i) EXPECT_EQ(s.ExtractedFiles[i], "") << i;
  EXPECT_EQ(CountEntries(folder), 2u);  // header and ok.bin
  s.CleanSession();
  EXPECT_FALSE(Exists(folder));
  EXPECT_EQ(ReadFile(outside), "keep");
}

TEST_F(SessionTest, HeaderCountsBeyondTheContainerAreCut) {
  // The container holds two entries, the header and "x", so a ResCount of two billion is cut to 2.
  Pack("[Header]\nResCount=2000000000\nRes0=QVHeader.dat\nRes1=p.qvp\n", {"x"});
  TSession s(runtime);
  TProject project;
  s.PrepareSession(program, project);
  EXPECT_EQ(s.ExtractedFiles.size(), 2u);
  s.CleanSession();

  // Without a container, PrepareSession extracts nothing and sets no project, yet CleanSession
  // still leaves no folder behind.
  WriteFile(program, "a player without any container");
  TSession none(runtime);
  none.PrepareSession(program, project);
  EXPECT_TRUE(none.ExtractedFiles.empty());
  EXPECT_EQ(none.ProjectPath, "");
  none.CleanSession();
  EXPECT_FALSE(Exists(folder));
}

TEST_F(SessionTest, AFolderLeftByAKilledRunIsReusedAndCleaned) {
  // Sets up a session folder left by a killed run: a stray file and an old sound with the same
  // name as a new entry.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  WriteFile(folder + "stale.tmp", "old");
  WriteFile(folder + "sound0.wav", "old sound");
  Pack("[Header]\nResCount=3\nRes0=QVHeader.dat\nRes1=p.qvp\nRes2=sound0.wav\n", {"x", "new"});
  TSession s(runtime);
  TProject project;
  s.PrepareSession(program, project);
  EXPECT_EQ(ReadFile(folder + "sound0.wav"), "new");
  EXPECT_FALSE(Exists(folder + "stale.tmp"));
  s.CleanSession();
  EXPECT_FALSE(Exists(folder));
}

TEST_F(SessionTest, HeaderNotListedIsStillRemoved) {
  // The header is written under the name head.ini, not QVHeader.dat.
  Pack("[Header]\nResCount=2\nRes0=head.ini\nRes1=p.qvp\n", {"x"});
  TSession s(runtime);
  TProject project;
  s.PrepareSession(program, project);
  s.CleanSession();
  EXPECT_FALSE(Exists(folder));
}

TEST_F(SessionTest, ForeignOrLinkedSessionFoldersAreRefused) {
  Pack("[Header]\nResCount=2\nRes0=QVHeader.dat\nRes1=p.qvp\n", {"x"});
  const std::string elsewhere = dir / "elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  // substr drops the trailing slash, so the symlink is created under the session folder's own
  // name.
  ASSERT_EQ(symlink(elsewhere.c_str(), folder.substr(0, folder.size() - 1).c_str()), 0);
  TProject project;
  TSession linked(runtime);
  EXPECT_THROW(linked.PrepareSession(program, project), SessionError);
  EXPECT_EQ(CountEntries(elsewhere), 0u);
  // The clean-up of a refused session deletes nothing through the link.
  WriteFile(elsewhere + "/QVHeader.dat", "theirs");
  // Cleaning up after the refusal must not follow the link, so the file in elsewhere survives.
  EXPECT_NO_THROW(linked.CleanSession());
  EXPECT_EQ(ReadFile(elsewhere + "/QVHeader.dat"), "theirs");
  ASSERT_EQ(unlink(folder.substr(0, folder.size() - 1).c_str()), 0);

  // A real folder, but (as the check sees it) another user's.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // The second constructor argument is the owner uid that the check expects; the folder is owned
  // by the current user, so it looks foreign.
  TSession foreign(runtime, geteuid() + 1);
  EXPECT_THROW(foreign.PrepareSession(program, project), SessionError);
  EXPECT_EQ(CountEntries(folder), 0u);
}

TEST_F(SessionTest, AProgramNameThatIsNoFileNameNeverUsesTheRuntimeFolderItself) {
  // A program path whose file-name part is empty, "." or ".." would name
  // the runtime folder (or its parent) as the session folder; its other
  // files (lock files, other programs' sockets) must survive.
  WriteFile(runtime + "QVStndAlneScreenSaverSemaphore", "");
  WriteFile(runtime + "other.sock", "x");
  // Each name ends in an empty file-name part, ".", or "..", which would make the session folder
  // the runtime folder or its parent.
  const std::string cases[] = {"", "/", dir.Path() + "/", ".", dir / ".", "..", dir / ".."};
  for (const std::string& name : cases) {
    TSession s(runtime);
    TProject project;
    EXPECT_THROW(s.PrepareSession(name, project), SessionError) << "\"" << name << "\"";
    EXPECT_TRUE(Exists(runtime + "QVStndAlneScreenSaverSemaphore")) << name;
    EXPECT_TRUE(Exists(runtime + "other.sock")) << name;
    EXPECT_NO_THROW(s.CleanSession());
    EXPECT_TRUE(Exists(runtime)) << name;
  }
}

// Host-window session folders are named <program file name>.<display>.<screen>.<window id>, in
// decimal. Only well-formed names for this program and display 3 reach the callback, which returns
// true while that show is alive.
TEST_F(SessionTest, HostWindowSessionsOfKilledShowsAreRemoved) {
  // Shows in host windows keep their sessions apart by the window id; a
  // show killed outright leaves a folder no later show reuses.
  struct Case {
    const char* Name;
    bool Alive;   // the show for this id still runs
    bool Stays;
  };
  const Case cases[] = {
      {"Ocean Waves.scr.3.0.11", false, false},
      {"Ocean Waves.scr.3.1.1000", false, false},  // the second screen's root window
      {"Ocean Waves.scr.3.0.12", true, true},      // still running
      {"Ocean Waves.scr.3.0.x1", false, true},     // not a window id
      {"Ocean Waves.scr.3.0.", false, true},
      {"Ocean Waves.scr.3.11", false, true},       // no screen
      {"Ocean Waves.scr.3.0.13a", false, true},
      {"Ocean Waves.scr.4.0.11", false, true},     // another display's
      {"Ocean Waves.scr.h_3.0.11", false, true},
      {"Other.scr.3.0.14", false, true},           // another program's
      {"Ocean Waves.scr", false, true},            // the full-screen show's own
  };
  for (const Case& c : cases) {
    ASSERT_EQ(mkdir((runtime + c.Name).c_str(), 0700), 0) << c.Name;
    WriteFile(runtime + c.Name + "/obj0.gif", "x");
  }
  // A link named like a stale session is left alone, never followed.
  const std::string elsewhere = dir / "elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  WriteFile(elsewhere + "/keep", "theirs");
  // The symlink has a well-formed name, yet it is neither removed nor passed to the callback,
  // because asked ends up with only 3 ids.
  ASSERT_EQ(symlink(elsewhere.c_str(), (runtime + "Ocean Waves.scr.3.0.15").c_str()), 0);

  std::vector<uint64_t> asked;
  TSession::RemoveStaleHostSessions(runtime, program, "3", [&](int screen, uint64_t id) {
    asked.push_back(id);
    // The screen comes from the name, so 1000 arrives with screen 1 and the others with screen 0.
    EXPECT_EQ(screen, id == 1000 ? 1 : 0);
    return id == 12;
  });
  for (const Case& c : cases) EXPECT_EQ(Exists(runtime + c.Name), c.Stays) << c.Name;
  EXPECT_EQ(ReadFile(elsewhere + "/keep"), "theirs");
  EXPECT_EQ(asked.size(), 3u);
}

TEST_F(SessionTest, SoundReferencesPointIntoTheSession) {
  TProject project;
  project.Sounds[0].FileName = "bell.wav";
  project.Sounds[1].FileName = "gong";
  project.Sounds[2].FileName = "C:\\Sounds\\surf.WAV";
  project.Sounds[3].FileName = "C:\\dir.d\\plain";
  project.Sounds[4].FileName = "D:odd.ogg";
  // Sounds[5] is empty, which ends the list: Sounds[6] is left as it is.
  project.Sounds[6].FileName = "late.wav";
  TSession s(runtime);
  s.SessionFolder = folder;
  s.RewriteReferences(project);
  // Each name becomes sound<i> plus the extension of the last path component, with its case kept:
  // the dot in dir.d does not count, and D:odd.ogg keeps .ogg. An empty name ends the rewrite.
  const char* want[] = {"sound0.wav", "sound1", "sound2.WAV", "sound3", "sound4.ogg"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(project.Sounds[i].FileName, folder + want[i]) << i;
  EXPECT_EQ(project.Sounds[5].FileName, "");
  EXPECT_EQ(project.Sounds[6].FileName, "late.wav");

  // Names are cut to 255 bytes.
  s.SessionFolder = "/" + std::string(300, 'f') + "/";
  project.Sounds[0].FileName = "a.wav";
  s.RewriteReferences(project);
  EXPECT_EQ(project.Sounds[0].FileName.size(), 255u);
}

TEST_F(SessionTest, ObjectReferencesPointIntoTheSession) {
  TProject project;
  project.Objects.LoadFromText(
      "[Obj0]\r\nObjType=GIF\r\nFilename=C:\\Art\\a.gif\r\n"
      "[Obj1]\r\nObjType=IMG\r\nFilename=b.png\r\n"
      "[Obj2]\r\nObjType=IMG\r\nFilename=D:pictures\\noext\r\n");
  ASSERT_EQ(project.Objects.Count(), 3);
  TSession s(runtime);
  s.SessionFolder = folder;
  s.RewriteReferences(project);
  // Objects are renamed obj<i> plus their extension. GIF and IMG entries both load as
  // TAnimImgObject.
  const char* want[] = {"obj0.gif", "obj1.png", "obj2"};
  for (int i = 0; i < 3; ++i) {
    auto* img = dynamic_cast<TAnimImgObject*>(&project.Objects[i]);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->Filename, folder + want[i]) << i;
  }
}

TEST_F(SessionTest, ClosingDeletesOnlySessionFiles) {
  Pack("[Header]\nResCount=3\nRes0=QVHeader.dat\nRes1=p.qvp\nRes2=sound0.wav\n", {"x", "s"});
  TSession s(runtime);
  TProject project;
  s.PrepareSession(program, project);
  const std::string mine = dir / "mine.wav";
  WriteFile(mine, "user's");
  project.Sounds[0].FileName = folder + "sound0.wav";
  // Only names inside the session folder are deleted; a path elsewhere is left alone even though
  // it is listed as a sound.
  project.Sounds[1].FileName = mine;  // never rewritten: not ours to delete
  s.DeleteProjectAndSounds(project);
  EXPECT_FALSE(Exists(folder + "sound0.wav"));
  EXPECT_FALSE(Exists(folder + "p.qvp"));
  EXPECT_EQ(ReadFile(mine), "user's");
  s.CleanSession();
  EXPECT_FALSE(Exists(folder));
}

}  // namespace
}  // namespace qv
