// Whole runs of tolvex on fuzzed inputs (see fuzz/program_harness.h).
#include "runlength/tolvex/tolvex.h"

#include "fuzz/program_harness.h"

namespace {

using gs::fuzz::ConsoleScan;
using gs::fuzz::ParameterScan;
using gs::fuzz::RunInput;

// The files' own lengths (bounded by the fuzz input) set the size.
bool within_limits(const RunInput&) { return true; }

const gs::fuzz::ProgramTarget kTarget{"tolvex", "runlength/tolvex/tests/e2e", gs::tolvex::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
