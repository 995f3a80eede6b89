// The ten parameter lines of runs (both versions), their echoes, the default parameter file and
// the refusals of parameters that leave no sound simulation (fewer than 2 nodes, a negative
// number of realizations, a penalty scale or power not above 0, a seed outside the generator's).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/random.h"
#include "common/run.h"

namespace gs::runs {

struct Parameters {
  float thr = 0.0f;           // cdf threshold: the share of class A (indicator 0) at the end
  std::string histogram;      // histogram of runs above and below the threshold
  int icoll = 0;              // column of the run length
  int icolwa = 0;             // column of the class-A (above) frequency
  int icolwb = 0;             // column of the class-B (below) frequency
  int nnodes = 0;             // nodes of the string
  float ww = 0.0f;            // power of the penalty
  float aa = 0.0f;            // scale of the penalty
  int nreal = 0;              // realizations
  int seed = 0;
  std::string output;         // realizations file
  std::string debugging;      // debugging file
  int idbg = 0;               // debugging level
  std::string parameter_file; // the file the parameters came from
};

// What differs between the versions while the parameters are read: the refusal of a threshold
// (right after its echo) and of a threshold that does not fit the number of nodes (right after
// the echo of the number of nodes, once that number is known to be at least 2).
struct ThresholdChecks {
  std::function<void(float thr)> range;
  std::function<void(float thr, int nnodes)> schedule;
};

// The default parameter file "runs.par", shared by both versions.
const DefaultParameterFile& default_parameter_file();

// Finds and reads the parameter file, echoing every line on the console. The generator is
// seeded right after the echo of the seed and 50000 draws are discarded.
Parameters read_parameters(Console& console, const std::vector<std::string>& args,
                           const ThresholdChecks& checks, AcornState& rng);

// nint of the suite: the nearest integer, a half going away from zero.
long long nearest_int(double x);

}  // namespace gs::runs
