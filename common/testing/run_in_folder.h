// Unit tests that run a program in process in a fresh temporary folder: the fixture that makes
// the folder the working directory during the test, and one run of a program's `run` function
// with its console input given and its two streams kept.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "common/testing/temp_folder.h"

namespace gs::testing {

// What one run left on its streams, and its exit status.
struct RunOutcome {
  int status = -1;
  std::string out, err;
};

// Runs a program's `run` with `args`, reading the console answers from `input`.
inline RunOutcome run_in_process(RunFunction run, const std::vector<std::string>& args, std::string_view input = "") {
  std::istringstream in{std::string(input)};
  std::ostringstream out, err;
  RunOutcome o;
  o.status = run(args, in, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

// A test (or, with InTempFolderWithParam, a parameterised test) that runs in a fresh temporary
// folder, its working directory during the test; `dir_` is the folder's absolute name.
template <class Base>
class InTempFolderOf : public Base {
 protected:
  static void write(const std::string& name, std::string_view text) { write_file(name, text); }
  static std::string read(const std::string& name) { return read_file(name); }
  static std::vector<std::string> read_lines(const std::string& name) { return gs::testing::read_lines(name); }

  TempFolder folder_;
  const std::filesystem::path& dir_ = folder_.path();
};

using InTempFolder = InTempFolderOf<::testing::Test>;
template <class Param>
using InTempFolderWithParam = InTempFolderOf<::testing::TestWithParam<Param>>;

}  // namespace gs::testing
