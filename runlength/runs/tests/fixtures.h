// Inputs of whole runs of runs (both versions) and what the tests read back from their files.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "runlength/runs/parameters.h"

namespace gs::runs::testing {

// The output file: a title, the count and the name of its one variable, then a line a node.
constexpr std::size_t kOutputHeaderLines = 3;
// "expruns.out": a title, the count and the names of its three columns, then a line a length.
constexpr std::size_t kExprunsHeaderLines = 5;
// "debug.out": a header of four lines, then a block of one line a node after every switch.
constexpr std::size_t kDebugHeaderLines = 4;

// A parameter file for a histogram "hist.dat" with the first three columns.
inline std::string parameters(const std::string& thr, int nnodes, int nreal, int idbg) {
  return "START OF PARAMETERS:\n" + thr + "\nhist.dat\n1 2 3\n" + std::to_string(nnodes) + "\n1.4 10.0\n" +
         std::to_string(nreal) + "\n69069\nruns.out\nruns.dbg\n" + std::to_string(idbg) + "\n";
}
inline const char* empty_histogram() { return "no rows\n3\nlength\nabove\nbelow\n"; }

// The parameters of a run on "hist.dat" (columns 1, 2, 3) without a parameter file.
inline Parameters direct(float thr, int nnodes, int nreal) {
  Parameters p;
  p.thr = thr;
  p.histogram = "hist.dat";
  p.icoll = 1;
  p.icolwa = 2;
  p.icolwb = 3;
  p.nnodes = nnodes;
  p.ww = 1.4f;
  p.aa = 10.0f;
  p.nreal = nreal;
  p.seed = 69069;
  p.output = "runs.out";
  p.debugging = "runs.dbg";
  p.parameter_file = "runs.par";
  return p;
}

// A histogram of the lengths 2..rows+1 whose targets lie far beyond any count: each of their
// factors is 0.05, and from 125 rows on 0.05^250 underflows every product to 0.
inline std::string unreachable_histogram(int rows) {
  std::string text = "far\n3\nlength\nabove\nbelow\n";
  for (int l = 2; l <= rows + 1; ++l) text += std::to_string(l) + " 50.0 50.0\n";
  return text;
}

// Switches per phase, read from the "debug.out" blocks: within a phase every switch adds one
// node to the current class B; the orientation swap between phases breaks that step.
inline std::vector<int> switches_per_phase(int nnodes) {
  std::ifstream f("debug.out");
  std::string line;
  for (std::size_t k = 0; k < kDebugHeaderLines; ++k) std::getline(f, line);
  std::vector<int> phases;
  int previous = -1, in_block = 0, ones = 0;
  while (std::getline(f, line)) {
    if (line.rfind(" 1 ", 0) == 0) ++ones;
    if (++in_block == nnodes) {
      if (previous >= 0 && ones == previous + 1) {
        ++phases.back();
      } else {
        phases.push_back(1);
      }
      previous = ones;
      in_block = 0;
      ones = 0;
    }
  }
  return phases;
}

// How many lines of `text` are `line`.
inline int count(const std::vector<std::string>& text, const std::string& line) {
  int c = 0;
  for (const auto& l : text) c += l == line;
  return c;
}

}  // namespace gs::runs::testing
