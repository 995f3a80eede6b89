// The template of parameter line 7 and the arithmetic of the pattern indexes built on it.
//
// A real template keeps its three sizes as read: the node counts of its loops are the truncated
// sizes, while nmp, the positions along each axis and the digit weights are formed in real
// arithmetic from the sizes as read, and a running index is truncated after every term. A whole
// template reads integers and does all of it in integers. For whole sizes within the 32-bit
// index range both give the same indexes and the same one-point counts.
#pragma once

#include <cstdint>
#include <vector>

#include "common/run.h"
#include "patternscaling/patterns.h"
#include "patternscaling/scaling_front.h"

namespace gs::patternscaling {

class TemplateArithmetic {
 public:
  virtual ~TemplateArithmetic() = default;
  // Line 7 and its echo; a template that does not lie inside the grid is refused. Then the
  // template sizes: loop counts, nmp, digits, the positions along each axis and npat.
  virtual void read_size(Console& console, ParameterFile& par, ScalingParameters& p) const = 0;
  // After line 8: ncat^nmp beyond the 32-bit index range is refused.
  virtual void check_index_range(const ScalingParameters& p) const = 0;
  // The pattern index of every template position, x fastest. offsets[n] is the grid offset of
  // template node n + 1 from the position's first node.
  virtual void index_positions(const ScalingParameters& p, const std::vector<std::int64_t>& offsets,
                               const int* image, int* index_grid) const = 0;
  // The one-point counts n1p of every distinct index.
  virtual void decode(const ScalingParameters& p, Patterns& patterns) const = 0;
};

// Sizes read as reals, real-power arithmetic.
const TemplateArithmetic& real_template();
// Sizes read as integers, integer arithmetic.
const TemplateArithmetic& whole_template();

}  // namespace gs::patternscaling
