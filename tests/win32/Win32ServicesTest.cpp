// The Windows forms of the system services, on Windows (or Wine) itself.
#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>

#include <filesystem>
#include <string>

#include "objects/ObjectFiles.h"
#include "package/uQVProject.h"
#include "platform/Clock.h"
#include "platform/InstanceLock.h"
#include "platform/RuntimeFolder.h"
#include "platform/SafeCreate.h"
#include "platform/ScreenSaverSystem.h"
#include "platform/SystemFolders.h"
#include "platform/win32/WinHostScreen.h"
#include "platform/win32/WinText.h"
#include "support/Container.h"
#include "saver/uSession.h"
#include "support/TempDir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string UniqueName(const char* base) {
  return std::string(base) + "." + std::to_string(GetCurrentProcessId());
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(WidenPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(Win32InstanceLock, TheNamedSemaphoreAdmitsOneHolder) {
  const std::string name = UniqueName("QVStndAlneScreenSaverSemaphore");
  InstanceLock first, second;
  EXPECT_EQ(first.Acquire("", name), InstanceLock::Result::Acquired);
  EXPECT_TRUE(first.Held());
  EXPECT_EQ(second.Acquire("", name), InstanceLock::Result::Busy);
  EXPECT_EQ(second.Acquire("", name, 60), InstanceLock::Result::Busy);
  first.Release();
  EXPECT_FALSE(first.Held());
  // Gone with its last handle: the next one takes it.
  EXPECT_EQ(second.Acquire("", name), InstanceLock::Result::Acquired);
  // A backslash would name a kernel namespace, not a semaphore of ours.
  EXPECT_EQ(first.Acquire("", "Global\\x"), InstanceLock::Result::NoGuard);
}

TEST(Win32InstanceLock, TheGuardIsASemaphoreOfCountZeroAndMaximumOne) {
  const std::string name = UniqueName("QVStndAlneScreenSaverSemaphore.count");
  InstanceLock guard;
  ASSERT_EQ(guard.Acquire("", name), InstanceLock::Result::Acquired);
  HANDLE h = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, name.c_str());
  ASSERT_NE(h, nullptr);
  LONG previous = -1;
  // Maximum 1: one release fits, a second does not.
  EXPECT_TRUE(ReleaseSemaphore(h, 1, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(ReleaseSemaphore(h, 1, &previous));
  CloseHandle(h);
}

TEST(Win32RuntimeFolder, IsTheTemporaryFolderWithForwardSlashes) {
  const std::string dir = PrivateRuntimeFolder();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(dir.find('\\'), std::string::npos);
  wchar_t buf[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  EXPECT_EQ(dir, NarrowPath(std::wstring_view(buf, n)));
  EXPECT_EQ(PrivateRuntimeFolder(nullptr, "C:\\x\\y", CurrentUser()), "C:/x/y/");
  EXPECT_EQ(PrivateRuntimeFolder(nullptr, "C:\\x\\y", CurrentUser() + 1), "");
}

TEST(Win32RuntimeFolder, SessionFoldersAreTheAccountsAlone) {
  TempDir dir;
  const std::string mine = dir / "Ocean Waves.scr";
  ASSERT_TRUE(EnsurePrivateFolder(mine, CurrentUser()));
  EXPECT_TRUE(IsPrivateFolder(mine, CurrentUser()));
  EXPECT_TRUE(EnsurePrivateFolder(mine, CurrentUser()));  // reused
  EXPECT_FALSE(IsPrivateFolder(mine, CurrentUser() + 1));
  EXPECT_FALSE(EnsurePrivateFolder(dir / "other", CurrentUser() + 1));
  EXPECT_FALSE(Exists(dir / "other"));

  // A file of that name, or a missing one, is no folder.
  test::WriteFile(dir / "plain", "x");
  EXPECT_FALSE(IsPrivateFolder(dir / "plain", CurrentUser()));
  EXPECT_FALSE(EnsurePrivateFolder(dir / "plain", CurrentUser()));
  EXPECT_FALSE(IsPrivateFolder(dir / "missing", CurrentUser()));
}

TEST(Win32RuntimeFolder, AFolderOthersMayWriteToIsRefused) {
  TempDir dir;
  const std::string open = dir / "open";
  ASSERT_TRUE(EnsurePrivateFolder(open, CurrentUser()));
  // Let everyone write, as a folder planted for us might.
  EXPLICIT_ACCESSW everyone{};
  BuildExplicitAccessWithNameW(&everyone, const_cast<wchar_t*>(L"EVERYONE"), GENERIC_ALL, SET_ACCESS,
                               NO_INHERITANCE);
  PACL acl = nullptr;
  ASSERT_EQ(SetEntriesInAclW(1, &everyone, nullptr, &acl), DWORD{ERROR_SUCCESS});
  std::wstring wide = WidenPath(open);
  const DWORD rc = SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                         nullptr, nullptr, acl, nullptr);
  LocalFree(acl);
  ASSERT_EQ(rc, DWORD{ERROR_SUCCESS});
  EXPECT_FALSE(IsPrivateFolder(open, CurrentUser()));
  EXPECT_FALSE(EnsurePrivateFolder(open, CurrentUser()));
}

TEST(Win32RuntimeFolder, LeftoversGoFilesOnly) {
  TempDir dir;
  const std::string session = dir / "s";
  ASSERT_TRUE(EnsurePrivateFolder(session, CurrentUser()));
  test::WriteFile(session + "/obj0.png", "p");
  test::WriteFile(session + "/QVHeader.dat", "h");
  ASSERT_TRUE(CreateDirectoryW(WidenPath(session + "/inner").c_str(), nullptr));
  test::WriteFile(session + "/inner/keep", "k");
  RemoveFilesIn(session);
  EXPECT_FALSE(Exists(session + "/obj0.png"));
  EXPECT_FALSE(Exists(session + "/QVHeader.dat"));
  EXPECT_TRUE(Exists(session + "/inner/keep"));
  EXPECT_FALSE(RemoveEmptyFolder(session));  // "inner" is still there
  RemoveFilesIn(session + "/inner");
  EXPECT_TRUE(RemoveEmptyFolder(session + "/inner"));
  EXPECT_TRUE(RemoveEmptyFolder(session));
  EXPECT_FALSE(Exists(session));
}

TEST(Win32SafeCreate, WritesPlainFilesAndNothingThroughALink) {
  TempDir dir;
  std::FILE* f = CreateWithoutFollowing(dir / "sound0.wav");
  ASSERT_NE(f, nullptr);
  std::fputs("RIFF", f);
  std::fclose(f);
  EXPECT_EQ(test::ReadFile(dir / "sound0.wav"), "RIFF");
  // A folder in the file's place is not written.
  ASSERT_TRUE(CreateDirectoryW(WidenPath(dir / "obj0.png").c_str(), nullptr));
  EXPECT_EQ(CreateWithoutFollowing(dir / "obj0.png"), nullptr);

  test::WriteFile(dir / "victim", "keep");
  // Linking needs a privilege on Windows; Wine reports success and makes none.
  if (!CreateSymbolicLinkW(WidenPath(dir / "link").c_str(), WidenPath(dir / "victim").c_str(), 0) ||
      !Exists(dir / "link"))
    GTEST_SKIP() << "no symbolic links here";
  std::FILE* through = CreateWithoutFollowing(dir / "link");
  EXPECT_EQ(through, nullptr);
  if (through) std::fclose(through);
  EXPECT_EQ(test::ReadFile(dir / "victim"), "keep");
}

TEST(Win32SystemFolders, TheRunningProgramAndProgramFiles) {
  const std::string self = RunningProgramFile();
  ASSERT_GT(self.size(), 4u);
  EXPECT_EQ(self.find('\\'), std::string::npos);
  EXPECT_EQ(_stricmp(self.substr(self.size() - 4).c_str(), ".exe"), 0);
  EXPECT_TRUE(Exists(self));
  // The registry's value is there on every system (Wine's too): no box.
  const std::string programFiles = ProgramFilesFolder();
  ASSERT_FALSE(programFiles.empty());
  EXPECT_EQ(programFiles.back(), '/');
  EXPECT_EQ(programFiles.find('\\'), std::string::npos);
  EXPECT_TRUE(Exists(programFiles));
}

// Object pictures that were not extracted are looked for under the
// registry's Program Files folder.
TEST(Win32SystemFolders, SharedImagesAreUnderProgramFiles) {
  const std::string programFiles = ProgramFilesFolder();
  ASSERT_FALSE(programFiles.empty());
  EXPECT_EQ(GetSharedFolder(), programFiles + "Corvane/Common/");
  EXPECT_EQ(SharedImagePath("D:\\Saver\\cat.png"), programFiles + "Corvane/Common/images/cat.png");
  EXPECT_EQ(SharedImagePath("C:cat.png"), programFiles + "Corvane/Common/images/cat.png");
}

TEST(Win32Clock, TicksAreTheSystemTickCount) {
  const uint32_t before = GetTickCount();
  const uint32_t t = SystemClock::Instance().Ticks();
  const uint32_t after = GetTickCount();
  EXPECT_LE(t - before, after - before);
}

TEST(Win32ScreenSaver, NtSystemsSkipThe9xSteps) {
  EXPECT_FALSE(IsWin9xFamily());
  EXPECT_TRUE(VerifyScreenSaverPassword(0));
  SetScreenSaverRunning(true);  // nothing to tell an NT system
  BOOL running = TRUE;
  if (SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0)) {
    EXPECT_FALSE(running);
  }
  // The password-change service is looked up without being shown.
  PasswordChangeService service;
  (void)service.Available();
}

// The preview's side: a window given by handle, waited for until shown,
// measured and drawn into (here one of this process's own, which every
// system lets us read back).
TEST(Win32HostScreen, WaitsForTheWindowAndDrawsIntoIt) {
  HWND win = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 20, 10, 96, 64, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  // Wine gives no window without its display driver (a prefix whose desktop
  // started with no X display); the saver test under Wine and Xvfb covers it.
  if (win == nullptr) GTEST_SKIP() << "no window driver";
  const auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(win));
  std::string error;
  auto host = WinHostScreen::Open(id, error);
  ASSERT_NE(host, nullptr) << error;
  EXPECT_FALSE(host->WaitViewable(100));  // still hidden
  ShowWindow(win, SW_SHOWNOACTIVATE);
  EXPECT_TRUE(host->WaitViewable(1000));
  EXPECT_EQ(host->Width(), 96);
  EXPECT_EQ(host->Height(), 64);

  Surface32 frame(96, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x)
      frame.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 3) << 8 | 0x40u);
  host->Present(frame, 0, 0);
  Surface32 shown;
  ASSERT_TRUE(host->Capture(shown));
  ASSERT_EQ(shown.Width(), 96);
  int differing = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) differing += shown.Pixel(x, y) != frame.Pixel(x, y);
  EXPECT_EQ(differing, 0);

  ScreenEvent e;
  EXPECT_FALSE(host->PollEvent(e));
  DestroyWindow(win);
  ASSERT_TRUE(host->PollEvent(e));
  EXPECT_EQ(e.Type, ScreenEvent::Close);
  EXPECT_FALSE(WinHostScreen::WindowExists(id));
  EXPECT_EQ(WinHostScreen::Open(id, error), nullptr);
}

// A session on Windows: the folder is named after the program file, the
// entries land in it, names that Windows would take for a drive, a stream,
// a device, another folder or a trimmed name are not written anywhere, and
// the clean-up leaves nothing.
TEST(Win32Session, EntriesStayInTheSessionFolderAndGoWithIt) {
  TempDir dir;
  ASSERT_TRUE(CreateDirectoryW(WidenPath(dir / "Savers").c_str(), nullptr));
  const std::string program = dir / "Savers/Ocean Waves.scr";
  const std::string header =
      "[Header]\r\nResCount=9\r\nRes0=QVHeader.dat\r\nRes1=project.qvp\r\nRes2=C:escape.wav\r\n"
      "Res3=\\\\?\\C:\\escape.wav\r\nRes4=sound0.wav:hidden\r\nRes5=NUL.wav\r\n"
      "Res6=..\\escape.wav\r\nRes7=.. \r\nRes8=obj0.png\r\n";
  test::WriteFile(program, test::MakeProgram({header, "not a project", "a", "b", "c", "d", "e", "f",
                                              "png"}));
  const std::string runtime = dir / "";
  TSession session(runtime);
  TProject project;
  session.PrepareSession(program, project);
  EXPECT_EQ(session.SessionFolder, runtime + "Ocean Waves.scr/");
  EXPECT_TRUE(IsPrivateFolder(runtime + "Ocean Waves.scr", CurrentUser()));
  EXPECT_EQ(test::ReadFile(session.SessionFolder + "obj0.png"), "png");
  int inside = 0;
  for (const auto& e : fs::directory_iterator(WidenPath(session.SessionFolder))) {
    (void)e;
    ++inside;
  }
  EXPECT_EQ(inside, 3);  // the header, the project and obj0.png
  int beside = 0;
  for (const auto& e : fs::directory_iterator(WidenPath(runtime))) {
    (void)e;
    ++beside;
  }
  EXPECT_EQ(beside, 2);  // the program's folder and the session folder
  EXPECT_FALSE(Exists("C:/escape.wav"));
  EXPECT_FALSE(Exists("escape.wav"));  // "C:escape.wav" is relative to C:'s current folder

  session.CleanSession();
  EXPECT_FALSE(Exists(runtime + "Ocean Waves.scr"));
}

TEST(Win32Text, PathsRoundTripAndBackslashesTurn) {
  EXPECT_EQ(NarrowPath(L"C:\\Temp\\Ocean Waves.scr\\"), "C:/Temp/Ocean Waves.scr/");
  EXPECT_EQ(WidenPath("C:/Temp/x.wav"), L"C:/Temp/x.wav");
  EXPECT_EQ(NarrowPath(L""), "");
}

}  // namespace
}  // namespace qv
