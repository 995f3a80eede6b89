// Standard normal distribution routines.
#pragma once

namespace gs {

// Standard normal score of the cumulative probability p (rational approximation of
// Odeh and Evans, 1974, evaluated in double precision and stored in single
// precision).
//   - p below 1.0e-10 (the single-precision value 1.000000013351432e-10), or not a
//     number: score -1.0e10, ierr 1;
//   - p above 1 minus that limit: score +1.0e10, ierr 1;
//   - otherwise ierr 0; p = 0.5 gives exactly 0.
void normal_quantile(double p, float& score, int& ierr);

// Cumulative probability of the standard normal score z (polynomial approximation
// 26.2.17 of Abramowitz and Stegun), entirely in single precision. |z| > 6 gives
// exactly 0 or 1.
float normal_cdf(float z);

}  // namespace gs
