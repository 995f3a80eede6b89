// quorvendale: scaling of the pattern frequencies of a categorical training image towards
// target class proportions through a truncated multi-Gaussian model.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "common/run.h"
#include "patternscaling/patterns.h"
#include "patternscaling/scaling_front.h"
#include "patternscaling/training_image.h"

namespace gs::quorvendale {

inline constexpr float kVersion = 3.000f;

// The random generator is seeded with this fixed value and warmed up before the start banner.
inline constexpr std::int32_t kSeed = 6784585;
inline constexpr long kWarmUp = 50000;

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

struct Model;

// Parameter lines 1 to 12 with their echoes, their refusals and allocation groups 1 to 7; the
// model arrays are allocated with the class proportions. The class codes and the lookup table
// are shown on the console before line 10.
patternscaling::FrontEnd read_parameters(Console& console, ParameterFile& par, Model& model);

// The training image into classes and proportions; the output file gets its five header lines.
void read_training_image(Console& console, patternscaling::FrontEnd& front, patternscaling::ScalingFiles& files);

// The distinct patterns with their one-point counts, and the arrays of the Monte Carlo scaling.
struct MonteCarloPatterns {
  patternscaling::Patterns patterns;
  std::vector<double> scaled;           // the scaled frequency of each pattern
  std::vector<int> cnt_target, cnt_ti;  // vectors whose index under each threshold set is the pattern's
  std::vector<float> ratio;             // cnt_target / cnt_ti
};
MonteCarloPatterns find_patterns(Console& console, patternscaling::FrontEnd& front);

// Ratios of the two counts scale the training-image frequencies; the scaled frequencies are
// normalised to sum to 1/nmp. A pattern that no vector reached under the training-image
// thresholds keeps its observed frequency (ratio 1). A sum of 0 stops the run.
void scale_frequencies(MonteCarloPatterns& found, int nmp);

// The rows of the observed patterns: index, training-image frequency, scaled frequency.
void write_pattern_rows(Console& console, TextOutput& output, const MonteCarloPatterns& found, int nmp);

// The class proportions the scaled frequencies imply, on the console.
void write_new_proportions(Console& console, const MonteCarloPatterns& found);

}  // namespace gs::quorvendale
