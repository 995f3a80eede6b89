// Whole runs of tolvex on fuzzed inputs (see fuzz/program_harness.h).
#include "runlength/tolvex/tolvex.h"

#include "fuzz/program_harness.h"

namespace {

// The files' own lengths (bounded by the fuzz input) set the size.
bool within_limits(const gs::fuzz::RunInput&) { return true; }

const gs::fuzz::ProgramTarget kTarget{"tolvex", "runlength/tolvex/tests/e2e", gs::tolvex::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
