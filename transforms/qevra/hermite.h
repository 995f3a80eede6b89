// The discrete Gaussian model of change of support: a point-support anamorphosis z = phi(y),
// given as ascending (z, y) pairs, expanded in normalised Hermite polynomials of the normal
// score y, and carried to block support by the change-of-support coefficient r.
//
// Every value is a single-precision real and every sum is rounded after each addition, in the
// order written below; the results are part of the program's output, bit for bit.
//
// The polynomials are never held as a table of all degrees at all pairs: a HermiteWalk rolls
// the recurrence along the degree and keeps two degrees only, so memory stays proportional to
// the number of pairs plus the number of polynomials. Each value is computed by the same
// operations in the same order as a full table would hold it.
#pragma once

#include <vector>

namespace gs::qevra {

// The standard normal density at each score: e^(-y*y/2) * (1/sqrt(2 pi)), with e and 2 pi as the
// single-precision constants 2.7182817 and 6.2831855 and the power of e taken as a real power.
std::vector<float> gaussian_density(const std::vector<float>& y);

// The normalised Hermite polynomials H_p at the scores y(j), degree after degree:
//   H_0 = 1, H_1 = -y,
//   H_(p+1) = -H_p * y / sqrt(p+1) - (sqrt(p)/sqrt(p+1)) * H_(p-1).
class HermiteWalk {
 public:
  explicit HermiteWalk(const std::vector<float>& y);

  int degree() const { return degree_; }
  // H_degree(y(j)) for every pair j.
  const std::vector<float>& values() const { return current_; }
  // Moves to the next degree.
  void advance();

 private:
  const std::vector<float>& y_;
  std::vector<float> previous_, current_, next_;
  int degree_ = 0;
};

// x raised to the integer power n >= 0 by repeated squaring (x^0 = 1), in single precision.
float integer_power(float x, int n);

// The Hermite coefficients of the anamorphosis and its value fitted back at point support.
struct PointFit {
  std::vector<float> fi;   // fi(0..np)
  std::vector<float> zpt;  // zpt(j) = sum over p = 0..np of H_p(y(j)) * fi(p)
};

// fi(0) is the mean of z (the terms z(j)/n added in order); for p >= 1,
//   fi(p) = sum over j = 2..n of (z(j-1) - z(j)) * H_(p-1)(y(j)) * (1/sqrt(p)) * g(j).
// z, y and g hold the n pairs and their densities; np >= 0.
PointFit fit_point_support(const std::vector<float>& z, const std::vector<float>& y, const std::vector<float>& g,
                           int np);

// The sum of fi(p)^2 over p = 0..np, less fi(0)^2.
float point_variance(const std::vector<float>& fi);

// The variance of the block-support anamorphosis of coefficient r:
//   V(r) = sum over p = 1..np of r^(2p) * fi(p)^2.
float block_variance(const std::vector<float>& fi, float r);

// The search for r in [0, 1] at which V(r) meets the wanted block variance within the
// acceptable error. The interval is halved at each step; the search gives up after
// kMaxSearchSteps steps, or as soon as the interval no longer shrinks in single precision,
// when the wanted variance cannot be met (outside [0, point variance], an error of 0 or below,
// or one finer than the precision of V).
inline constexpr int kMaxSearchSteps = 100;

struct SearchResult {
  float r = 0.0f;         // the midpoint of the last step
  int steps = 0;          // the number of steps made
  bool converged = false; // the last midpoint meets the acceptable error
};

SearchResult search_change_of_support(const std::vector<float>& fi, float wanted, float tolerance);

// The block-support values zv(j) = sum over p = 0..np of r^p * H_p(y(j)) * fi(p).
std::vector<float> block_values(const std::vector<float>& y, const std::vector<float>& fi, float r);

}  // namespace gs::qevra
