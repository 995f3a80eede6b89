// Whole runs of quorvendale-tumbrex on fuzzed inputs (see fuzz/program_harness.h).
#include "patternscaling/quorvendale-tumbrex/tumbrex.h"

#include "fuzz/program_harness.h"
#include "fuzz/programs/limits.h"

namespace {

const gs::fuzz::ProgramTarget kTarget{"quorvendale-tumbrex", "patternscaling/quorvendale-tumbrex/tests/e2e", gs::quorvendale_tumbrex::run, gs::fuzz::scaling_within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
