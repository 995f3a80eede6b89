// Whole runs of gavrinto2 on fuzzed inputs (see fuzz/program_harness.h).
#include "minegrid/gavrinto2/gavrinto2.h"

#include "fuzz/program_harness.h"

namespace {

// Time and size grow with the nodes.
bool within_limits(const gs::fuzz::RunInput& input) {
  gs::fuzz::ParameterScan s(input.parameter_file("gavrinto2.par"));
  std::string name;
  float columns[4];
  int column = 0, nx = 0, ny = 0, nz = 0;
  float origin = 0, size = 0;
  if (!s.read(gs::text_field(name, 40)) || !s.read_list(columns, 4) || !s.read(gs::text_field(name, 40), column) ||
      !s.read(gs::text_field(name, 40), column)) {
    return true;
  }
  if (!s.read(nx, origin, size) || !s.read(ny, origin, size) || !s.read(nz, origin, size)) return true;
  return static_cast<double>(nx) * ny * nz <= 100000;
}

const gs::fuzz::ProgramTarget kTarget{"gavrinto2", "minegrid/gavrinto2/tests/e2e", gs::gavrinto2::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
