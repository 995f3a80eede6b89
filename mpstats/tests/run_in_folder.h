// Runs a program's run function in process, in a fresh temporary folder, for unit tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/temp_folder.h"

namespace gs::mpstats::testing {

using TempFolder = gs::testing::TempFolder;

struct Outcome {
  int status = -1;
  std::string out, err;
};

template <class Run>
Outcome run_with(Run run, const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  Outcome o;
  o.status = run(args, in, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

}  // namespace gs::mpstats::testing
