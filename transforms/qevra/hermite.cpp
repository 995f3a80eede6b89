/*
 * Expands a point-support anamorphosis in normalised Hermite polynomials and carries it to block
 * support, all in single precision. gaussian_density gives the weights g. fit_point_support walks
 * the polynomials degree by degree with a HermiteWalk: at each degree it uses that degree to form
 * the next coefficient, then adds its own term to zpt. block_values repeats the same walk with r^p
 * weights. The search narrows r in [0, 1] by evaluating block_variance at three points per step.
 * Each walk keeps y by reference, so y must outlive it.
 */
#include "transforms/qevra/hermite.h"

#include <cmath>
#include <cstddef>

namespace gs::qevra {

std::vector<float> gaussian_density(const std::vector<float>& y) {
  const float e = 2.7182817f;
  const float two_pi = 6.2831855f;
  const float scale = 1.0f / std::sqrt(two_pi);
  std::vector<float> g(y.size());
  for (std::size_t j = 0; j < y.size(); ++j) {
    const float exponent = -(y[j] * y[j]) / 2.0f;
    g[j] = std::pow(e, exponent) * scale;
  }
  return g;
}

HermiteWalk::HermiteWalk(const std::vector<float>& y)
    : y_(y), previous_(y.size(), 0.0f), current_(y.size(), 1.0f), next_(y.size(), 0.0f) {}

void HermiteWalk::advance() {
  const std::size_t n = y_.size();
  const float* y = y_.data();
  const float* h = current_.data();
  const float* hm = previous_.data();
  float* out = next_.data();
  // From degree 0 the recurrence would need H_-1, so H_1 = -y is set directly.
  if (degree_ == 0) {
    for (std::size_t j = 0; j < n; ++j) out[j] = -y[j];
  } else {
    const float root_next = std::sqrt(static_cast<float>(degree_ + 1));
    const float ratio = std::sqrt(static_cast<float>(degree_)) / root_next;
    // The operations run in this order, term by term, so the bits match a full-table computation.
    for (std::size_t j = 0; j < n; ++j) out[j] = -h[j] * y[j] / root_next - ratio * hm[j];
  }
  // Roll the degrees: the current becomes the previous, the new one the current.
  previous_.swap(current_);
  // After the two swaps, the old previous buffer becomes next_ and is overwritten by the next
  // advance, so nothing is reallocated.
  current_.swap(next_);
  ++degree_;
}

float integer_power(float x, int n) {
  unsigned m = static_cast<unsigned>(n);
  // For n = 7: result starts at x, then becomes x·x², then (x·x²)·x⁴. For n = 0 the result is 1
  // and the loop never runs.
  float result = (m & 1u) != 0 ? x : 1.0f;
  while ((m >>= 1) != 0) {
    x = x * x;
    if ((m & 1u) != 0) result = result * x;
  }
  return result;
}

PointFit fit_point_support(const std::vector<float>& z, const std::vector<float>& y, const std::vector<float>& g,
                           int np) {
  const std::size_t n = z.size();
  PointFit fit;
  fit.fi.assign(static_cast<std::size_t>(np) + 1, 0.0f);
  fit.zpt.assign(n, 0.0f);

  const float count = static_cast<float>(n);
  float mean = 0.0f;
  // Each term z/n is added in turn rather than dividing the total once; this order fixes the bits.
  for (std::size_t j = 0; j < n; ++j) mean = mean + z[j] / count;
  fit.fi[0] = mean;

  // The increments of the table, z(j-1) - z(j), for j = 2..n.
  std::vector<float> step(n, 0.0f);
  // step[0] stays 0 and is never read. With one pair, every fi(p ≥ 1) stays 0.
  for (std::size_t j = 1; j < n; ++j) step[j] = z[j - 1] - z[j];

  HermiteWalk walk(y);
  for (int p = 0; p <= np; ++p) {
    const float* h = walk.values().data();
    // The next coefficient needs the polynomial one degree below it: the current one.
    if (p < np) {
      const float inverse_root = 1.0f / std::sqrt(static_cast<float>(p + 1));
      float sum = 0.0f;
      for (std::size_t j = 1; j < n; ++j) sum = sum + step[j] * h[j] * inverse_root * g[j];
      fit.fi[static_cast<std::size_t>(p) + 1] = sum;
    }
    const float coefficient = fit.fi[static_cast<std::size_t>(p)];
    float* zpt = fit.zpt.data();
    for (std::size_t j = 0; j < n; ++j) zpt[j] = zpt[j] + h[j] * coefficient;
    // The walk does not advance after the last degree, so degree np+1 is never computed.
    if (p < np) walk.advance();
  }
  return fit;
}

float point_variance(const std::vector<float>& fi) {
  float sum = 0.0f;
  for (float f : fi) sum = sum + f * f;
  // For {3, 1, 2}: 14 − 9 = 5.
  return sum - fi[0] * fi[0];
}

float block_variance(const std::vector<float>& fi, float r) {
  float v = 0.0f;
  for (std::size_t p = 1; p < fi.size(); ++p) {
    // The sum starts at p = 1, so fi(0) is skipped, and with np = 0, V is 0 for every r.
    v = v + integer_power(r, 2 * static_cast<int>(p)) * (fi[p] * fi[p]);
  }
  return v;
}

SearchResult search_change_of_support(const std::vector<float>& fi, float wanted, float tolerance) {
  float rmin = 0.0f, rmax = 1.0f;
  SearchResult result;
  for (;;) {
    ++result.steps;
    const float d = rmax - rmin;
    const float rmid = (rmax + rmin) / 2.0f;
    const float r1 = rmin + d / 4.0f;
    const float r2 = rmax - d / 4.0f;
    const float e1 = std::fabs(block_variance(fi, r1) - wanted);
    const float e2 = std::fabs(block_variance(fi, r2) - wanted);
    const float emid = std::fabs(block_variance(fi, rmid) - wanted);
    // r is set before the test, so a result that does not converge still carries the last
    // midpoint.
    result.r = rmid;
    if (emid < tolerance) {
      result.converged = true;
      return result;
    }
    const float old_min = rmin, old_max = rmax;
    // For fi = {5, 1} (V = r²) and a wanted 0: at the first midpoint 0.5, e = 0.25 exceeds e1 =
    // 0.0625, so the lower half is kept. After seven halvings, r = 2^-7 gives V ≈ 6.1e-5 < 1e-4.
    if (emid > e1) {
      rmax = rmid;  // the solution lies below the midpoint
    } else if (emid > e2) {
      rmin = rmid;  // above the midpoint
    } else {
      rmin = r1;
      rmax = r2;
    }
    // An interval that no longer shrinks would repeat this step for ever.
    if (result.steps >= kMaxSearchSteps || (rmin == old_min && rmax == old_max)) return result;
  }
}

std::vector<float> block_values(const std::vector<float>& y, const std::vector<float>& fi, float r) {
  const std::size_t n = y.size();
  const int np = static_cast<int>(fi.size()) - 1;
  std::vector<float> zv(n, 0.0f);
  HermiteWalk walk(y);
  for (int p = 0; p <= np; ++p) {
    // r^0 is 1, so the degree-0 term is fi(0) alone.
    const float power = integer_power(r, p);
    const float coefficient = fi[static_cast<std::size_t>(p)];
    const float* h = walk.values().data();
    float* out = zv.data();
    for (std::size_t j = 0; j < n; ++j) out[j] = out[j] + power * h[j] * coefficient;
    if (p < np) walk.advance();
  }
  return zv;
}

}  // namespace gs::qevra
