// The console of a real process: a line shows on standard output while the program computes
// silently (through a pipe and in a file alike), and a standard output that cannot be written
// ends the run with a run-time error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/process.h"
#include "common/testing/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string kPrograms = GS_TEST_PROGRAMS;

using gs::testing::exit_status;

// Starts a program with standard input empty and the given standard output and error.
pid_t start(const std::string& program, const std::vector<std::string>& args, int out_fd, int err_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  pid_t pid = -1;
  try {
    pid = gs::testing::start_process(kPrograms + "/" + program, args, actions);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool still_running(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

// The program computes this long after its first line; the line must show well before the end
// (within a quarter of a second by the console's rule; the bound leaves room for a loaded
// machine).
constexpr int kPauseMs = 3000;
constexpr milliseconds kShowsWithin{2000};

// The lines written before the silent computation: " Working..." and `lines` numbered lines.
std::string lines_before(int lines) {
  std::string text = " Working...\n";
  for (int k = 1; k <= lines; ++k) text += " line " + std::to_string(k) + "\n";
  return text;
}

// A run that says little writes its lines at once; one that says more hands them to the
// background writer: either way they show during the computation.
TEST(ConsoleProcess, LinesShowThroughAPipeDuringASilentComputation) {
  for (const int lines : {0, 500}) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const auto started = Clock::now();
    const pid_t pid = start("console_pause", {std::to_string(kPauseMs), std::to_string(lines)}, fds[1], 2);
    close(fds[1]);
    ASSERT_GT(pid, 0);

    const std::string expected = lines_before(lines);
    std::string shown;
    while (shown.size() < expected.size() && Clock::now() - started < kShowsWithin) {
      pollfd ready{fds[0], POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      char chunk[256];
      const ssize_t got = read(fds[0], chunk, sizeof chunk);
      if (got <= 0) break;
      shown.append(chunk, static_cast<std::size_t>(got));
    }
    const auto waited = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    EXPECT_EQ(shown, expected) << lines << " lines";
    EXPECT_TRUE(still_running(pid)) << "the lines came only at the end of the run (" << lines << " lines)";
    RecordProperty("last_line_ms_" + std::to_string(lines), static_cast<int>(waited.count()));

    char chunk[256];
    for (ssize_t got; (got = read(fds[0], chunk, sizeof chunk)) > 0;) shown.append(chunk, static_cast<std::size_t>(got));
    close(fds[0]);
    EXPECT_EQ(exit_status(pid), 0);
    EXPECT_EQ(shown, expected + " Done\n");
  }
}

TEST(ConsoleProcess, LineShowsInAFileDuringASilentComputation) {
  gs::testing::TempFolder folder("gs-console");
  const int out = open("console.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(out, 0);
  const auto started = Clock::now();
  const pid_t pid = start("console_pause", {std::to_string(kPauseMs)}, out, 2);
  close(out);
  ASSERT_GT(pid, 0);

  std::string shown;
  while (shown.find('\n') == std::string::npos && Clock::now() - started < kShowsWithin) {
    usleep(20000);
    shown = gs::testing::read_file("console.txt");
  }
  EXPECT_EQ(shown, " Working...\n");
  EXPECT_TRUE(still_running(pid)) << "the line came only at the end of the run";
  EXPECT_EQ(exit_status(pid), 0);
  EXPECT_EQ(gs::testing::read_file("console.txt"), " Working...\n Done\n");
}

// A busy console, written by the program and by the background writer in turn, arrives whole
// and in order.
TEST(ConsoleProcess, BusyConsoleArrivesWholeAndInOrder) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  constexpr int kLines = 400000;
  const pid_t pid = start("console_pause", {"0", std::to_string(kLines)}, fds[1], 2);
  close(fds[1]);
  ASSERT_GT(pid, 0);
  std::string shown;
  char chunk[1 << 16];
  for (ssize_t got; (got = read(fds[0], chunk, sizeof chunk)) > 0;) {
    shown.append(chunk, static_cast<std::size_t>(got));
    usleep(2000);  // a slow reader: the pipe fills up, the run lasts several flushing periods
  }
  close(fds[0]);
  EXPECT_EQ(exit_status(pid), 0);
  std::string expected = " Working...\n";
  for (int k = 1; k <= kLines; ++k) expected += " line " + std::to_string(k) + "\n";
  expected += " Done\n";
  EXPECT_EQ(shown.size(), expected.size());
  EXPECT_TRUE(shown == expected);
}

// Standard output on a full device: every way a run ends becomes one run-time error line on
// standard error and exit status 1.
TEST(ConsoleProcess, StandardOutputThatCannotBeWrittenFailsTheRun) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full on this system";
  gs::testing::TempFolder folder("gs-console");
  gs::testing::write_file("stand_in.par", "START\nsamples.dat\n1\nresult.dat\n");
  gs::testing::write_file("samples.dat", "title\n1\nvalue\n1.5\n2.5\n");
  const std::string expected = std::string("Run-time error: cannot write standard output: ") +
                               std::strerror(ENOSPC) + "\n";
  struct Case {
    const char* about;
    const char* program;
    std::vector<std::string> args;
  } cases[] = {
      {"a program that ends without a stop line", "console_pause", {"0"}},
      {"the failure found at once during a computation", "console_pause", {"600"}},
      {"the failure found by the background writer during a computation", "console_pause", {"600", "200"}},
      {"a normal run, stop status 0", "stand_in", {"stand_in.par"}},
      {"a stop that reports a failure", "stand_in", {"missing.par"}},
  };
  for (const Case& c : cases) {
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(err, 0);
    const pid_t pid = start(c.program, c.args, full, err);
    close(err);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(exit_status(pid), 1) << c.about;
    EXPECT_EQ(gs::testing::read_file("stderr.txt"), expected) << c.about;
  }
  close(full);
  // The normal run failed at its first console line, which is written at once: before it
  // created its result file.
  EXPECT_FALSE(std::filesystem::exists("result.dat"));
}

}  // namespace
