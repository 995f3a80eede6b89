// Whole runs of fennid on fuzzed inputs (see fuzz/program_harness.h).
#include "minegrid/fennid/fennid.h"

#include "fuzz/program_harness.h"

namespace {

// Time grows with the nodes times the holes.
bool within_limits(const gs::fuzz::RunInput& input) {
  gs::fuzz::ParameterScan s(input.parameter_file("fennid.par"));
  int xcol = 0, ycol = 0, holes = 0, nx = 0, ny = 0;
  float origin = 0, size = 0;
  if (!s.skip_line() || !s.read(xcol, ycol) || !s.read(holes)) return true;
  if (!s.read(nx, origin, size) || !s.read(ny, origin, size)) return true;
  return static_cast<double>(nx) * ny <= 40000;
}

const gs::fuzz::ProgramTarget kTarget{"fennid", "minegrid/fennid/tests/e2e", gs::fennid::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
