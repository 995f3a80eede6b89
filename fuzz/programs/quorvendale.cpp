// Whole runs of quorvendale on fuzzed inputs (see fuzz/program_harness.h).
#include "patternscaling/quorvendale/quorvendale.h"

#include "fuzz/program_harness.h"

namespace {

using gs::fuzz::ConsoleScan;
using gs::fuzz::ParameterScan;
using gs::fuzz::RunInput;

// Time grows with the image, the template, the classes, the realizations and the iterations.
bool within_limits(const RunInput& input) {
  ParameterScan s(input.parameter_file("quorvendale.par"));
  int column = 0, realizations = 0, nx = 0, ny = 0, nz = 0, ncat = 0, iterations = 0;
  float origin = 0, size = 0, mx = 0, my = 0, mz = 0;
  if (!s.skip_line() || !s.read(column) || !s.read(realizations)) return true;
  if (realizations > 2000) return false;
  if (!s.read(nx, origin, size) || !s.read(ny, origin, size) || !s.read(nz, origin, size)) return true;
  if (static_cast<double>(nx) * ny * nz > 4096) return false;
  if (!s.read(mx, my, mz)) return true;
  if (static_cast<double>(mx) * my * mz > 64) return false;
  if (!s.read(ncat)) return true;
  if (ncat > 8) return false;
  if (ncat < 1) return true;
  int codes[8];
  float targets[8];
  if (!s.read_list(codes, static_cast<std::size_t>(ncat)) || !s.read_list(targets, static_cast<std::size_t>(ncat)) ||
      !s.skip_line() || !s.read(iterations)) {
    return true;
  }
  return iterations <= 100;
}

const gs::fuzz::ProgramTarget kTarget{"quorvendale", "patternscaling/quorvendale/tests/e2e", gs::quorvendale::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
