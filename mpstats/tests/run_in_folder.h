// Runs a program's run function in process, in a fresh temporary folder, for unit tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gs::mpstats::testing {

class TempFolder {
 public:
  explicit TempFolder(const std::string& tag)
      : previous_(std::filesystem::current_path()),
        path_(std::filesystem::temp_directory_path() / ("mpstats-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~TempFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  static void write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  static std::string read(const std::string& name) {
    std::ifstream f(name);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path previous_, path_;
};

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
