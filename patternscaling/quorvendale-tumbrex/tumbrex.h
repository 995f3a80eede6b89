// quorvendale-tumbrex: iterative power-law scaling of the pattern frequencies of a categorical
// training image towards target class proportions.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "common/run.h"
#include "patternscaling/patterns.h"

namespace gs::quorvendale_tumbrex {

inline constexpr float kVersion = 2.001f;

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// Scales the frequency of every distinct pattern, niter times, by the product over the classes
// of (target / current proportion)^(nodes of the class / nmp). `current` holds the training-image
// proportions on entry and the last proportions on return; `previous` is working room.
void scale_pattern_frequencies(Console& console, const patternscaling::Patterns& patterns, float nmp,
                               const std::vector<double>& targets, std::vector<double>& current,
                               std::vector<double>& previous, int niter, std::vector<double>& freq);

// The rows of every pattern index 1..ncat^nmp (observed or not), then the new proportions on
// the console.
void write_pattern_table(Console& console, TextOutput& out, const patternscaling::Patterns& patterns,
                         const std::vector<double>& freq, float nmp);

}  // namespace gs::quorvendale_tumbrex
