// The sound guard between real processes: the show holding it plays; one
// that starts meanwhile stays silent, asks again, and takes the sound over
// within a second or two of the holder's end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/Clock.h"
#include "saver/uSoundGuard.h"
#include "support/TempDir.h"

namespace qv {
namespace {

// A child process that takes the guard, says whether it got it through a
// pipe, then holds it until killed.
pid_t StartHolder(const std::string& folder, bool& owner) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    TSoundGuard guard;
    const char got = guard.Start(folder, 0) ? '1' : '0';
    if (write(fds[1], &got, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(fds[1]);
  char got = 0;
  owner = read(fds[0], &got, 1) == 1 && got == '1';
  close(fds[0]);
  return pid;
}

void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

TEST(SoundGuard, TheNextShowTakesTheSoundOverWhenTheHolderEnds) {
  test::TempDir dir;
  const std::string folder = dir.Path() + "/";
  bool oldOwns = false;
  const pid_t old = StartHolder(folder, oldOwns);
  ASSERT_GT(old, 0);
  ASSERT_TRUE(oldOwns);

  SystemClock& clock = SystemClock::Instance();
  TSoundGuard guard;
  EXPECT_FALSE(guard.Start(folder, clock.Ticks()));
  // While the old show lives, asking again gets nothing.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
  while (std::chrono::steady_clock::now() < until) {
    EXPECT_FALSE(guard.Retry(clock.Ticks()));
    std::this_thread::sleep_for(std::chrono::milliseconds(32));
  }
  Kill(old);
  const auto ended = std::chrono::steady_clock::now();
  bool taken = false;
  while (!taken && std::chrono::steady_clock::now() - ended < std::chrono::seconds(3)) {
    taken = guard.Retry(clock.Ticks());
    std::this_thread::sleep_for(std::chrono::milliseconds(32));
  }
  ASSERT_TRUE(taken);
  EXPECT_LT(std::chrono::steady_clock::now() - ended, std::chrono::milliseconds(2000));
  EXPECT_TRUE(guard.Owner());
  EXPECT_FALSE(guard.Retry(clock.Ticks() + 10000));  // taken once only

  // Now this show holds it: a third one is silent until this one lets go.
  bool thirdOwns = true;
  pid_t third = StartHolder(folder, thirdOwns);
  EXPECT_FALSE(thirdOwns);
  Kill(third);
  guard.Release();
  third = StartHolder(folder, thirdOwns);
  EXPECT_TRUE(thirdOwns);
  Kill(third);
}

TEST(SoundGuard, RetriesAreSpacedAndNoFolderMeansPlayAlone) {
  test::TempDir dir;
  TSoundGuard holder, other;
  ASSERT_TRUE(holder.Start(dir.Path() + "/", 0));
  EXPECT_FALSE(other.Start(dir.Path() + "/", 1000));
  holder.Release();
  EXPECT_FALSE(other.Retry(1000 + TSoundGuard::kRetryMs - 1));  // too soon to ask
  EXPECT_TRUE(other.Retry(1000 + TSoundGuard::kRetryMs));
  TSoundGuard alone;
  EXPECT_TRUE(alone.Start("", 0));  // no runtime folder: a single show plays
}

}  // namespace
}  // namespace qv
