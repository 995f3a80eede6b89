// A small program for the process tests of the console: it writes a progress line, computes
// for the given number of milliseconds without writing anything, then writes a second line and
// ends. A reader of its standard output sees the first line during the computation. With a
// count of lines, it writes that many numbered lines, as fast as it can, before computing.
// Usage: console_pause <milliseconds> [<lines>]
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "common/run.h"

namespace {

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return gs::run_program(in, out, err, [&](gs::Console& console) {
    const long milliseconds = args.empty() ? 0 : std::stol(args[0]);
    const long lines = args.size() < 2 ? 0 : std::stol(args[1]);
    console.put(gs::fmt::Free().text("Working..."));
    for (long k = 1; k <= lines; ++k) console.put(gs::fmt::Free().text("line").num(k));
    // A silent computation: the program's thread neither writes nor waits.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    volatile std::uint64_t state = 1;
    while (std::chrono::steady_clock::now() < end) {
      for (int k = 0; k < 1000; ++k) state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    }
    console.put(gs::fmt::Free().text("Done"));
  });
}

}  // namespace

int main(int argc, char** argv) { return gs::main_entry(argc, argv, run); }
