// quorvendale-tumbrex: iterative power-law scaling of the pattern frequencies of a categorical
// training image towards target class proportions.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "common/run.h"
#include "patternscaling/patterns.h"
#include "patternscaling/scaling_front.h"
#include "patternscaling/training_image.h"

namespace gs::quorvendale_tumbrex {

inline constexpr float kVersion = 2.001f;

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// Parameter lines 1 to 12 with their echoes, their refusals and allocation groups 1 to 7.
patternscaling::FrontEnd read_parameters(Console& console, ParameterFile& par);

// The training image into classes and proportions; the output file gets its first two lines.
void read_training_image(Console& console, patternscaling::FrontEnd& front, patternscaling::ScalingFiles& files);

// The distinct patterns with their one-point counts, and the frequency array the scaling fills.
struct ScalingPatterns {
  patternscaling::Patterns patterns;
  std::vector<double> freq;
};
ScalingPatterns find_patterns(Console& console, patternscaling::FrontEnd& front);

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
