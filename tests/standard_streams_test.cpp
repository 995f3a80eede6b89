// Every program that writes files, run as a real process with a standard stream closed or
// going away: no console byte ever lands in one of its files, and no run ends without a word.
//
// Each program runs first as a user runs it (its shipped example, standard output in a file),
// which gives the console and the files of a normal run. Then, in a fresh copy of the example:
//  * standard output closed: "Run-time error: cannot write standard output: Bad file
//    descriptor", exit 1, nothing created;
//  * standard error closed: the run as normal;
//  * standard input closed: the run as normal, or, for a program that asks its questions on the
//    console, the end of its input at the first question;
//  * standard output a pipe whose reader has gone before the run starts, and one whose reader
//    goes after the first line: "Run-time error: cannot write standard output: Broken pipe",
//    exit 1, never a death by signal. Only a run whose console all fits in the pipe before the
//    reader goes may end normally instead; a console longer than the pipe holds always fails.
// In every case each file left is an input as it was, or an output of the normal run whose
// bytes are a prefix of (or all of) that run's file.
//
// GS_STREAMS_BIN in the environment names another folder of programs to hold to these rules.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/testing/process.h"
#include "common/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using gs::testing::folder_files;
using gs::testing::read_file;
using gs::testing::read_lines;
using gs::testing::TempFolder;
using gs::testing::write_file;

std::string programs_folder() {
  const char* other = std::getenv("GS_STREAMS_BIN");
  return other != nullptr && *other != '\0' ? other : GS_PROGRAMS;
}

// The pipe's size in the pipe cases: one page, the least a pipe holds.
constexpr int kPipeSize = 4096;

// How a standard stream of the run is set up.
enum class Stream { closed, file, pipe_gone, pipe_one_line };

struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  std::string out;  // standard output, where it went to a file
  std::string err;  // standard error, where it was open
  std::string first_line;  // what the pipe's reader read
};

// Runs `program` in the working directory with `args`; standard input from `input` (a file)
// unless closed, standard output and error as asked. Captured streams go into `captures`.
Outcome run(const std::string& program, const std::vector<std::string>& args, const fs::path& input,
            Stream in, Stream out, Stream err, const fs::path& captures) {
  Outcome got;
  const fs::path out_file = captures / "stdout";
  const fs::path err_file = captures / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in == Stream::closed) {
    posix_spawn_file_actions_addclose(&actions, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  }
  int pipe_fds[2] = {-1, -1};
  if (out == Stream::closed) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else if (out == Stream::file) {
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  } else {
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe: " << std::strerror(errno);
    EXPECT_EQ(fcntl(pipe_fds[1], F_SETPIPE_SZ, kPipeSize), kPipeSize);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    if (out == Stream::pipe_gone) close(pipe_fds[0]);
  }
  if (err == Stream::closed) {
    posix_spawn_file_actions_addclose(&actions, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  pid_t pid = -1;
  try {
    pid = gs::testing::start_process(programs_folder() + "/" + program, args, actions);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  posix_spawn_file_actions_destroy(&actions);
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  if (pid < 0) {
    if (pipe_fds[0] >= 0 && out == Stream::pipe_one_line) close(pipe_fds[0]);
    return got;
  }
  if (out == Stream::pipe_one_line) {
    // The reader takes one line, byte by byte, and goes.
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1) {
      got.first_line.push_back(c);
      if (c == '\n') break;
    }
    close(pipe_fds[0]);
  }
  got.status = gs::testing::exit_status(pid);
  if (out == Stream::file) got.out = read_file(out_file);
  if (err != Stream::closed) got.err = read_file(err_file);
  return got;
}

// The morvent example's inputs are written by its `prepare` script (13.8 million records); the
// test writes inputs of the same sizes, simpler and faster to make.
void write_morvent_inputs() {
  std::string density = "density\n1\nholes\n";
  for (int node = 0; node < 460 * 600; ++node) density += node % 7 == 0 ? "-999\n" : std::to_string(node % 17) + "\n";
  write_file("density.dat", density);
  std::string volumes = "volumes\n1\nvolume\n";
  volumes.reserve(volumes.size() + 460 * 600 * 50 * 2);
  for (int node = 0; node < 460 * 600 * 50; ++node) volumes += node % 5 == 0 ? "1\n" : "0\n";
  write_file("drenik.dat", volumes);
}

struct Program {
  const char* name;
  bool asks_on_console;  // its answers come from standard input
};

const Program kPrograms[] = {
    {"runs", false},        {"runs5", false},    {"sornabeck", false},
    {"tolvex", false},      {"quorvendale-tumbrex", false}, {"quorvendale", false},
    {"tavimoranthel", false}, {"lorikavet", false}, {"brixtol", false},
    {"qevra", true},        {"tralvine", true},  {"fennid", false},
    {"morvent", false},
};

class StandardStreams : public ::testing::TestWithParam<Program> {};

TEST_P(StandardStreams, NoConsoleByteInAFileAndNoRunEndedWithoutAWord) {
  const Program& program = GetParam();
  const fs::path example = fs::path(GS_EXAMPLES) / program.name;
  TempFolder captures("gs-streams-captures", TempFolder::Enter::no);
  TempFolder inputs("gs-streams-inputs", TempFolder::Enter::no);

  // The inputs of a run: the example's files (its `args` and `stdin` are not files of the run).
  std::vector<std::string> args;
  fs::path input = "/dev/null";
  for (const fs::directory_entry& e : fs::directory_iterator(example)) {
    const std::string file = e.path().filename().string();
    if (file == "args") {
      args = read_lines(e.path());
    } else if (file == "stdin") {
      input = captures.path() / "stdin";
      fs::copy_file(e.path(), input);
    } else if (file != "prepare") {
      fs::copy_file(e.path(), inputs.path() / file);
    }
  }
  if (std::string(program.name) == "morvent") {
    const gs::testing::WorkingFolder there(inputs.path());
    write_morvent_inputs();
  }
  const std::map<std::string, std::string> given = folder_files(inputs.path());

  // Each run in a fresh copy of the inputs.
  auto fresh = [&](const char* tag) {
    auto folder = std::make_unique<TempFolder>(tag);
    fs::copy(inputs.path(), folder->path(), fs::copy_options::recursive);
    return folder;
  };

  std::map<std::string, std::string> normal_files;
  Outcome normal;
  {
    const auto folder = fresh("gs-streams-normal");
    normal = run(program.name, args, input, Stream::file, Stream::file, Stream::file, captures.path());
    normal_files = folder_files(".");
  }
  ASSERT_EQ(normal.status, 0) << normal.err;
  ASSERT_EQ(normal.err, "");

  // Every file left is an input as it was or a prefix of the normal run's file of that name.
  auto own_bytes_only = [&](const std::string& about) {
    for (const auto& [file, bytes] : folder_files(".")) {
      const auto was = given.find(file);
      if (was != given.end()) {
        EXPECT_TRUE(bytes == was->second) << about << ": input " << file << " changed";
        continue;
      }
      const auto made = normal_files.find(file);
      if (made == normal_files.end()) {
        ADD_FAILURE() << about << ": " << file << " is not a file of a normal run";
      } else {
        EXPECT_TRUE(made->second.compare(0, bytes.size(), bytes) == 0)
            << about << ": " << file << " holds bytes that are not its own (" << bytes.size() << " bytes)";
      }
    }
  };
  const std::string bad_descriptor =
      std::string("Run-time error: cannot write standard output: ") + std::strerror(EBADF) + "\n";
  const std::string broken_pipe =
      std::string("Run-time error: cannot write standard output: ") + std::strerror(EPIPE) + "\n";

  {
    const auto folder = fresh("gs-streams-out-closed");
    const Outcome got = run(program.name, args, input, Stream::file, Stream::closed, Stream::file, captures.path());
    EXPECT_EQ(got.status, 1) << "standard output closed";
    EXPECT_EQ(got.err, bad_descriptor) << "standard output closed";
    EXPECT_EQ(folder_files("."), given) << "standard output closed: files were created";
  }
  {
    const auto folder = fresh("gs-streams-err-closed");
    const Outcome got = run(program.name, args, input, Stream::file, Stream::file, Stream::closed, captures.path());
    EXPECT_EQ(got.status, 0) << "standard error closed";
    EXPECT_TRUE(got.out == normal.out) << "standard error closed: the console differs";
    EXPECT_TRUE(folder_files(".") == normal_files) << "standard error closed: the files differ";
  }
  {
    const auto folder = fresh("gs-streams-in-closed");
    const Outcome got = run(program.name, args, input, Stream::closed, Stream::file, Stream::file, captures.path());
    if (program.asks_on_console) {
      EXPECT_EQ(got.status, 1) << "standard input closed";
      EXPECT_EQ(got.err, "Run-time error: file standard input: unexpected end of file after line 0\n");
      own_bytes_only("standard input closed");
    } else {
      EXPECT_EQ(got.status, 0) << "standard input closed";
      EXPECT_TRUE(got.out == normal.out) << "standard input closed: the console differs";
      EXPECT_TRUE(folder_files(".") == normal_files) << "standard input closed: the files differ";
    }
  }
  {
    const auto folder = fresh("gs-streams-pipe-gone");
    const Outcome got = run(program.name, args, input, Stream::file, Stream::pipe_gone, Stream::file, captures.path());
    EXPECT_EQ(got.status, 1) << "reader gone before the run";
    EXPECT_EQ(got.err, broken_pipe) << "reader gone before the run";
    own_bytes_only("reader gone before the run");
  }
  {
    const auto folder = fresh("gs-streams-pipe-one-line");
    const Outcome got =
        run(program.name, args, input, Stream::file, Stream::pipe_one_line, Stream::file, captures.path());
    const std::string first_line = normal.out.substr(0, normal.out.find('\n') + 1);
    EXPECT_EQ(got.first_line, first_line);
    // Before the reader goes, the pipe takes at most its size beyond what was read.
    const bool must_fail = normal.out.size() > kPipeSize + first_line.size();
    if (must_fail || got.status != 0) {
      EXPECT_EQ(got.status, 1) << "reader gone after one line";
      EXPECT_EQ(got.err, broken_pipe) << "reader gone after one line";
      own_bytes_only("reader gone after one line");
    } else {
      EXPECT_EQ(got.err, "");
      EXPECT_TRUE(folder_files(".") == normal_files) << "reader gone after one line: the files differ";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryProgramThatWritesFiles, StandardStreams, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& param) {
                           std::string name = param.param.name;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
