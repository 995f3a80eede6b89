// The front end shared by the two pattern-scaling programs: the twelve parameter lines, the
// lookup from class codes to class numbers and the categorical training image read into class
// numbers with the proportion of each class.
//
// quorvendale-tumbrex (iterative power-law scaling) and quorvendale (truncated multi-Gaussian
// scaling) read the same parameter lines with the same echoes; they differ in a few places
// (the template sizes are reals in the first and integers in the second, some console lines,
// the output header), told by `Program`.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "common/run.h"

namespace gs::patternscaling {

enum class Program {
  tumbrex,        // quorvendale-tumbrex: iterative scaling
  multigaussian,  // quorvendale: scaling through the multi-Gaussian model
};

// Pattern indexes are 32-bit integers: ncat^nmp may not exceed this.
inline constexpr std::int64_t kMaxPatternIndex = 2147483647;

// Both programs share the banner title, the default parameter file name and the default
// output name.
inline constexpr const char* kTitle = "QUORVENDALE";
inline constexpr const char* kDefaultParameterFile = "quorvendale.par";

// The default parameter file: its first twelve lines are common to both programs;
// quorvendale adds its three variogram lines.
DefaultParameterFile default_parameter_file(Program program);

// What the parameter file says, and what follows from it at once.
struct ScalingParameters {
  std::string image_field;   // line 1: 512 characters, cut by trim_file_name
  int icol = 0;              // line 2: column of the class codes
  int nreal = 0;             // line 3: Monte Carlo vectors (quorvendale only)
  int nx = 0, ny = 0, nz = 0;
  float xmn = 0.0f, ymn = 0.0f, zmn = 0.0f;
  float xsiz = 0.0f, ysiz = 0.0f, zsiz = 0.0f;
  // Line 7, the template size: reals in quorvendale-tumbrex (kept as read), integers in
  // quorvendale (then equal to the loop counts below).
  float mx_real = 0.0f, my_real = 0.0f, mz_real = 0.0f;
  int mx = 0, my = 0, mz = 0;  // template nodes along each axis (loop counts)
  float nmp_real = 0.0f;       // quorvendale-tumbrex: mx*my*mz in single precision
  int nmp = 0;                 // quorvendale: mx*my*mz
  int digits = 0;              // digits of a pattern index decoded into one-point counts
  int ncat = 0;                // line 8
  std::vector<int> codes;      // line 9
  std::vector<double> targets; // line 10
  std::string output_field;    // line 11: 512 characters, cut by trim_file_name
  int niter = 0;               // line 12: iterations (quorvendale-tumbrex only)

  // Derived counts.
  std::int64_t nxy = 0, nxyz = 0;
  int npx = 0, npy = 0, npz = 0;
  std::int64_t npat = 0;  // template positions inside the grid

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
  std::vector<int> image;         // class of each grid node, x fastest
  std::vector<double> proportions;  // class proportions of the training image
  std::vector<double> previous;     // the previous proportions of the iteration
  std::vector<int> index_grid;      // pattern index of each template position
  std::vector<double> keys;         // the indexes as sort keys
};

// Allocation of an array of one of the numbered groups: a failure stops the run with
// " Allocation failed <group>".
template <class T>
std::vector<T> allocate(std::int64_t count, int group) {
  try {
    return std::vector<T>(static_cast<std::size_t>(count < 0 ? 0 : count));
  } catch (const std::bad_alloc&) {
    stop_with(" Allocation failed " + std::to_string(group));
  } catch (const std::length_error&) {
    stop_with(" Allocation failed " + std::to_string(group));
  }
}

// Parameter lines 1 to 12 with their echoes, the checks that keep the arithmetic defined, the
// class lookup and the allocations of groups 1 to 7. `allocate_model` is called inside group 3
// (quorvendale allocates its model arrays there); it may be empty.
FrontEnd read_scaling_parameters(Console& console, ParameterFile& par, Program program,
                                 const std::function<void(const ScalingParameters&)>& allocate_model);

// The output file and the training-image file, opened in that order once the parameter file
// is closed. The output is created (or replaced) first; an output that would replace the
// training image or the parameter file is refused before anything is created, and an output
// named like a missing training image creates nothing (common/runfiles.h).
struct ScalingFiles {
  TextOutput output;
  TextInput image;
};
ScalingFiles open_scaling_files(const ScalingParameters& p, const std::string& parameter_file);

// Reads the training image into the class grid and the class proportions, writing the title
// and the first header lines of the output file on the way.
void read_training_image(Console& console, FrontEnd& front, ScalingFiles& files, Program program);

}  // namespace gs::patternscaling
