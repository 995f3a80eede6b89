// Runs one end-to-end case of a program and compares everything it leaves behind.
//
// Usage: e2e_runner <bin-dir> <program> <case-folder>
//
// A case folder holds:
//   args     optional; the command-line arguments, one per line
//   stdin    optional; the standard input (empty when absent)
//   in/      optional; files copied into a fresh working folder before the run
//   stdout   the expected standard output, byte for byte
//   stderr   optional; the expected standard error, byte for byte (not compared when absent)
//   status   optional; the expected exit status (0 when absent)
//   program  optional; the program to run instead of <program>
//   out/     the files expected in the working folder after the run, byte for byte
//   ignore   optional; names of files the run may leave whose contents are not compared
// Files of in/ that out/ does not list must be unchanged after the run.
//   steps/   optional; sub-folders run in name order in the same working folder, each with its
//            own args, stdin, stdout, stderr, status and program (a pipeline of programs);
//            a case with steps/ has no stdout of its own
// After the run the working folder must hold exactly the files of in/, of out/ and of ignore:
// a file created that no one expected fails the case.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/temp_folder.h"

namespace fs = std::filesystem;
using gs::testing::lines_of;

namespace {

bool read_file(const fs::path& p, std::string& out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

// Describes the first difference between two texts.
std::string first_difference(const std::string& expected, const std::string& actual) {
  auto e = lines_of(expected), a = lines_of(actual);
  std::size_t n = std::max(e.size(), a.size());
  for (std::size_t k = 0; k < n; ++k) {
    std::string le = k < e.size() ? "[" + e[k] + "]" : "(no line)";
    std::string la = k < a.size() ? "[" + a[k] + "]" : "(no line)";
    if (le != la) {
      std::ostringstream ss;
      ss << "first difference at line " << k + 1 << ":\n  expected " << le << "\n  actual   " << la;
      return ss.str();
    }
  }
  return "the texts differ in their line ends (expected " + std::to_string(expected.size()) +
         " bytes, got " + std::to_string(actual.size()) + ")";
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome run(const fs::path& exe, const std::vector<std::string>& args, const std::string& input,
            const fs::path& work, const fs::path& scratch) {
  fs::path in_path = scratch / "stdin", out_path = scratch / "stdout", err_path = scratch / "stderr";
  {
    std::ofstream f(in_path, std::ios::binary);
    f << input;
  }
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(work.c_str()) != 0) _exit(127);
    int fi = open(in_path.c_str(), O_RDONLY);
    int fo = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fi < 0 || fo < 0 || fe < 0) _exit(127);
    dup2(fi, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    std::vector<char*> argv;
    std::string exe_s = exe.string();
    argv.push_back(exe_s.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe_s.c_str(), argv.data());
    _exit(127);
  }
  Outcome o;
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  read_file(out_path, o.out);
  read_file(err_path, o.err);
  return o;
}

std::set<std::string> files_under(const fs::path& root) {
  std::set<std::string> names;
  if (!fs::exists(root)) return names;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) names.insert(fs::relative(e.path(), root).generic_string());
  return names;
}

int failures = 0;
void fail(const std::string& what) {
  std::cerr << "FAIL: " << what << "\n";
  ++failures;
}

void run_step(const fs::path& bin, std::string program, const fs::path& dir, const fs::path& work,
              const fs::path& scratch, const std::string& label) {
  std::string text;
  if (read_file(dir / "program", text)) {
    auto l = lines_of(text);
    if (!l.empty()) program = l[0];
  }
  std::vector<std::string> args;
  if (read_file(dir / "args", text)) args = lines_of(text);
  std::string input;
  read_file(dir / "stdin", input);
  int expected_status = 0;
  if (read_file(dir / "status", text)) expected_status = std::atoi(text.c_str());

  Outcome o = run(bin / program, args, input, work, scratch);
  if (o.status != expected_status)
    fail(label + ": exit status " + std::to_string(o.status) + ", expected " + std::to_string(expected_status) +
         "\n  stderr: " + o.err);
  std::string expected;
  if (!read_file(dir / "stdout", expected)) {
    fail(label + ": the case has no stdout file");
  } else if (o.out != expected) {
    fail(label + ": standard output differs; " + first_difference(expected, o.out));
  }
  if (read_file(dir / "stderr", expected) && o.err != expected)
    fail(label + ": standard error differs; " + first_difference(expected, o.err));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: e2e_runner <bin-dir> <program> <case-folder>\n";
    return 2;
  }
  fs::path bin = fs::absolute(argv[1]);
  std::string program = argv[2];
  fs::path case_dir = fs::absolute(argv[3]);

  std::optional<gs::testing::TempFolder> root;
  try {
    root.emplace("gs-e2e", gs::testing::TempFolder::Enter::no);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
  const fs::path work = root->path() / "work", scratch = root->path() / "scratch";
  fs::create_directories(work);
  fs::create_directories(scratch);
  if (fs::exists(case_dir / "in")) fs::copy(case_dir / "in", work, fs::copy_options::recursive);

  if (fs::exists(case_dir / "steps")) {
    std::vector<fs::path> steps;
    for (auto& e : fs::directory_iterator(case_dir / "steps"))
      if (e.is_directory()) steps.push_back(e.path());
    std::sort(steps.begin(), steps.end());
    for (auto& s : steps) run_step(bin, program, s, work, scratch, "step " + s.filename().string());
  } else {
    run_step(bin, program, case_dir, work, scratch, "run");
  }

  // Every expected file, byte for byte.
  std::set<std::string> allowed = files_under(case_dir / "in");
  for (const std::string& name : files_under(case_dir / "out")) {
    allowed.insert(name);
    std::string expected, actual;
    read_file(case_dir / "out" / name, expected);
    if (!read_file(work / name, actual)) {
      fail("expected file " + name + " was not written");
    } else if (expected != actual) {
      fail("file " + name + " differs; " + first_difference(expected, actual));
    }
  }
  // Inputs that no expected file replaces must be left as they were.
  for (const std::string& name : files_under(case_dir / "in")) {
    if (fs::exists(case_dir / "out" / name)) continue;
    std::string before, after;
    read_file(case_dir / "in" / name, before);
    if (!read_file(work / name, after) || before != after) fail("input file " + name + " was changed or removed");
  }
  std::string text;
  if (read_file(case_dir / "ignore", text))
    for (auto& name : lines_of(text)) allowed.insert(name);
  for (const std::string& name : files_under(work))
    if (!allowed.count(name)) fail("unexpected file left in the working folder: " + name);

  if (failures == 0) return 0;
  root->keep();
  std::cerr << "working folder kept: " << work << "\n";
  return 1;
}
