// The front end shared by the pattern-scaling programs: the twelve parameter lines, one step a
// function, the allocations that follow them, the lookup from class codes to class numbers and
// the default parameter file. Each program calls the steps it needs in its own order; the
// template of line 7 and its index arithmetic come from template_arithmetic.h.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/run.h"
#include "common/sizes.h"

namespace gs::patternscaling {

// Pattern indexes are 32-bit integers: ncat^nmp may not exceed this.
inline constexpr std::int64_t kMaxPatternIndex = 2147483647;

// The banner title and the default parameter file name of every pattern-scaling program.
inline constexpr const char* kTitle = "QUORVENDALE";
inline constexpr const char* kDefaultParameterFile = "quorvendale.par";

// The allocation groups: a failed allocation stops the run with " Allocation failed <group>",
// the number of the group.
enum class AllocationGroup : int {
  class_codes = 1,            // the ncat class codes
  target_proportions = 2,     // the ncat target proportions
  proportions_and_model = 3,  // the two class-proportion arrays and a program's model arrays
  code_lookup = 4,            // one entry per value of the code range
  training_image = 5,         // the class of every grid node
  index_grid = 6,             // the pattern index of every template position
  sort_keys = 7,              // the same indexes as sort keys
  distinct_indexes = 8,       // the distinct pattern indexes
  pattern_frequencies = 9,    // positions per distinct pattern and a program's frequencies
  class_counts = 10,          // one-point counts per distinct pattern and a program's tallies
};

// An array of `count` elements for one of the groups, added to `arrays`, the arrays of the run
// so far. When they would no longer fit in the machine's memory together, the run stops with
// the group's text before the array is allocated; so it does when the memory cannot be had.
template <class T>
std::vector<T> allocate(MemoryPlan& arrays, CheckedSize count, AllocationGroup group) {
  arrays.add<T>(count);
  if (arrays.fits()) {
    try {
      return std::vector<T>(static_cast<std::size_t>(count.value()));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  stop_with(" Allocation failed " + std::to_string(static_cast<int>(group)));
}

// What the parameter file says, and the sizes formed from it.
struct ScalingParameters {
  std::string image_field;   // line 1: 512 characters, cut by trim_file_name
  int icol = 0;              // line 2: column of the class codes
  int nreal = 0;             // line 3: Monte Carlo vectors
  int nx = 0, ny = 0, nz = 0;
  float xmn = 0.0f, ymn = 0.0f, zmn = 0.0f;
  float xsiz = 0.0f, ysiz = 0.0f, zsiz = 0.0f;
  // Line 7, the template size: reals kept as read by a real template, integers (then equal to
  // the loop counts below) by a whole template.
  float mx_real = 0.0f, my_real = 0.0f, mz_real = 0.0f;
  int mx = 0, my = 0, mz = 0;  // template nodes along each axis (loop counts)
  float nmp_real = 0.0f;       // real template: mx*my*mz in single precision
  int nmp = 0;                 // whole template: mx*my*mz
  int digits = 0;              // digits of a pattern index decoded into one-point counts
  int ncat = 0;                // line 8
  std::vector<int> codes;      // line 9
  std::vector<double> targets; // line 10
  std::string output_field;    // line 11: 512 characters, cut by trim_file_name
  int niter = 0;               // line 12: iterations

  // Sizes: grid nodes (form_grid_sizes) and template positions (the template arithmetic).
  std::int64_t nxy = 0, nxyz = 0;
  int npx = 0, npy = 0, npz = 0;
  std::int64_t npat = 0;

  std::string image_name() const;
  std::string output_name() const;
};

// Class codes to class numbers: entry (code - mincode) holds the class 1..ncat of that code,
// 0 for a value of the code range that is no class code.
struct ClassLookup {
  int mincode = 0;
  int maxcode = 0;
  std::vector<int> entry;

  // The class of a training-image value: the truncation of value - mincode + 1 (single
  // precision) picks the entry. 0 when the value falls outside the code range or on a code
  // of no class.
  int class_of(float value) const;
};

// Everything the front end leaves for the scaling: parameters, lookup, training image, the
// pattern-index grid and the sort keys.
struct FrontEnd {
  ScalingParameters p;
  ClassLookup lookup;
  std::vector<int> image;           // class of each grid node, x fastest
  std::vector<double> proportions;  // class proportions of the training image
  std::vector<double> previous;     // the previous proportions of an iteration
  std::vector<int> index_grid;      // pattern index of each template position
  std::vector<double> keys;         // the indexes as sort keys
  MemoryPlan arrays;                // every array of the allocation groups so far
};

// The twelve lines every pattern-scaling parameter file begins with, under the shared title.
DefaultParameterFile shared_default_parameter_file();

// The search for the parameter file: default name "quorvendale.par", names of 40 characters.
ParameterFileSearch parameter_file_search(const DefaultParameterFile& defaults);

// The parameter lines, each read and echoed; the refusals that keep the arithmetic defined
// follow the echo.
void read_image_line(Console& console, ParameterFile& par, ScalingParameters& p);       // line 1
void read_column(Console& console, ParameterFile& par, ScalingParameters& p);           // line 2
void read_vector_count(Console& console, ParameterFile& par, ScalingParameters& p);     // line 3
void read_grid(Console& console, ParameterFile& par, ScalingParameters& p);             // lines 4-6
void read_class_count(Console& console, ParameterFile& par, ScalingParameters& p);      // line 8
void read_class_codes(Console& console, ParameterFile& par, ScalingParameters& p);      // line 9
void read_targets(Console& console, ParameterFile& par, ScalingParameters& p);          // line 10
void read_output_line(Console& console, ParameterFile& par, ScalingParameters& p);      // line 11
void read_iterations(Console& console, ParameterFile& par, ScalingParameters& p);       // line 12

// Groups 1 to 3, once the number of classes is known: codes, targets and the two
// class-proportion arrays.
void allocate_class_arrays(FrontEnd& front);

// Once the codes are read: the code range (refused beyond 2147483647 values), groups 4 to 7
// (lookup, training image, index grid, sort keys), then the lookup filled. A code listed for two
// classes maps to the later one.
void build_lookup_and_grids(FrontEnd& front);

}  // namespace gs::patternscaling
