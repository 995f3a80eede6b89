// quorvendale: scaling of the pattern frequencies of a categorical training image towards
// target class proportions through a truncated multi-Gaussian model.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "common/run.h"

namespace gs::quorvendale {

inline constexpr float kVersion = 3.000f;

// The random generator is seeded with this fixed value and warmed up before the start banner.
inline constexpr std::int32_t kSeed = 6784585;
inline constexpr long kWarmUp = 50000;

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gs::quorvendale
