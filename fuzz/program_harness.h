// A whole program run as a fuzz target: the fuzz input holds the console input, the
// command-line arguments and the files of a run; they are laid out in a temporary folder and
// the program's run function is called in-process, exactly as main would call it.
//
// Input layout (plain text, so that a reproducer reads as it stands):
//   the console input (standard input), up to the first marker line
//   @@@@ args
//   one command-line argument a line
//   @@@@ <file name>
//   the file's contents, up to the next marker line
//   ...
// A file name (and an argument) is made of letters, digits, '.', '_' and '-' and does not start
// with '.'; an input that names anything else, or whose texts could name a path outside the
// temporary folder ("..", or a '/' followed by a name character), is skipped: the programs
// create the files their parameters name, and a fuzzed name must never reach outside the folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/freeform.h"
#include "common/textinput.h"

namespace gs::fuzz {

using RunFunction = int (*)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&);

struct RunInput {
  std::string console;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;  // name, contents

  // The contents of a file of the run, or nullptr.
  const std::string* file(std::string_view name) const;
  // The parameter file the program will read: the first argument, else the console's first
  // line, else `default_name` for an empty answer.
  const std::string* parameter_file(std::string_view default_name) const;
};

inline constexpr std::string_view kMarker = "@@@@ ";
inline constexpr std::string_view kArgs = "args";

// Splits a fuzz input; false when it names an unsafe path.
bool split_input(std::string_view data, RunInput& input);
std::string join_input(const RunInput& input);

struct ProgramTarget {
  const char* name;           // the program; its example is examples/<name>
  const char* e2e_folder;     // its end-to-end cases, from the source root
  RunFunction run;
  // False for an input whose sizes would make a run legitimately long or large (a guard on the
  // fuzzer's time, not on faults: a size refused by the program is never excluded here).
  bool (*within_limits)(const RunInput& input);
};

// Runs one fuzz input through the program; traps on an exit status other than 0 and 1 or an
// exception that escapes the run. Returns -1 (not kept in the corpus) for a skipped input.
int run_fuzz_input(const ProgramTarget& target, const std::uint8_t* data, std::size_t size);

// When GS_FUZZ_SEEDS=<source root>:<corpus folder> is set, writes the seed inputs (the
// program's example and the inputs of its end-to-end cases) into the corpus folder and exits.
void make_seeds_if_asked(const ProgramTarget& target);

// Reads the parameter lines after the "START" line of a parameter file, free-form, as a program
// reads them: for the limits of a target.
class ParameterScan {
 public:
  explicit ParameterScan(const std::string* text);
  // Skips one line (a line read whole, such as a file name).
  bool skip_line();
  template <class... T>
  bool read(T&&... values) {
    return ok_ && (ok_ = read_free(input_, std::forward<T>(values)...) == ReadStatus::ok);
  }
  bool read_list(int* values, std::size_t n) { return ok_ && (ok_ = read_values(input_, values, n) == ReadStatus::ok); }
  bool read_list(float* values, std::size_t n) {
    return ok_ && (ok_ = read_values(input_, values, n) == ReadStatus::ok);
  }

 private:
  std::unique_ptr<std::istringstream> stream_;
  TextInput input_;
  bool ok_ = false;
};

// Reads the console's free-form answers in order.
class ConsoleScan {
 public:
  explicit ConsoleScan(const std::string& text);
  template <class... T>
  bool read(T&&... values) {
    return ok_ && (ok_ = read_free(input_, std::forward<T>(values)...) == ReadStatus::ok);
  }

 private:
  std::unique_ptr<std::istringstream> stream_;
  TextInput input_;
  bool ok_ = true;
};

}  // namespace gs::fuzz

#define GS_FUZZ_PROGRAM(target)                                                              \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                                      \
    gs::fuzz::make_seeds_if_asked(target);                                                  \
    return 0;                                                                               \
  }                                                                                         \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {       \
    return gs::fuzz::run_fuzz_input(target, data, size);                                    \
  }
