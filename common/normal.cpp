#include "common/normal.h"

#include <cmath>

namespace gs {

namespace {

// The published coefficients rounded to single precision and used as doubles.
constexpr double kA0 = -0.3222324252128601;
constexpr double kA1 = -1.0;
constexpr double kA2 = -0.3422420918941498;
constexpr double kA3 = -0.020423121750354767;
constexpr double kA4 = -4.536422056844458e-05;
constexpr double kB0 = 0.09934846311807632;
constexpr double kB1 = 0.5885815620422363;
constexpr double kB2 = 0.5311034917831421;
constexpr double kB3 = 0.10353775322437286;
constexpr double kB4 = 0.0038560701068490744;

// Probabilities closer than this to 0 or 1 are refused (1.0e-10 in single precision).
constexpr double kLimit = static_cast<double>(1.0e-10f);

}  // namespace

void normal_quantile(double p, float& score, int& ierr) {
  ierr = 1;
  if (!(p >= kLimit)) {  // also catches a probability that is not a number
    score = -1.0e10f;
    return;
  }
  if (p > 1.0 - kLimit) {
    score = 1.0e10f;
    return;
  }
  ierr = 0;
  const double q = p > 0.5 ? 1.0 - p : p;
  if (p == 0.5) {
    score = 0.0f;
    return;
  }
  const double y = std::sqrt(std::log(1.0 / (q * q)));
  const double num = (((y * kA4 + kA3) * y + kA2) * y + kA1) * y + kA0;
  const double den = (((y * kB4 + kB3) * y + kB2) * y + kB1) * y + kB0;
  score = static_cast<float>(y + num / den);
  if (p <= 0.5) score = -score;
}

float normal_cdf(float z) {
  constexpr float kC1 = 0.319381530f;
  constexpr float kC2 = -0.356563782f;
  constexpr float kC3 = 1.781477937f;
  constexpr float kC4 = -1.821255978f;
  constexpr float kC5 = 1.330274429f;
  const float x = std::fabs(z);
  const float t = 1.0f / (1.0f + 0.2316419f * x);
  const float poly = t * (kC1 + t * (kC2 + t * (kC3 + t * (kC4 + t * kC5))));
  const float density = x <= 6.0f ? 0.3989423f * std::exp(-x * x / 2.0f) : 0.0f;
  const float r = 1.0f - density * poly;
  return z < 0.0f ? 1.0f - r : r;
}

}  // namespace gs
