#include "patternscaling/template_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/format.h"

namespace gs::patternscaling {

namespace {

template <class T>
[[noreturn]] void refuse_template(const ScalingParameters& p, T mx, T my, T mz) {
  stop_with(fmt::Free()
                .text("ERROR: MPS dimension")
                .num(mx)
                .num(my)
                .num(mz)
                .text(" does not fit in the grid")
                .num(p.nx)
                .num(p.ny)
                .num(p.nz)
                .str());
}

template <class T>
[[noreturn]] void refuse_index_range(int ncat, T nmp) {
  stop_with(fmt::Free()
                .text("ERROR:")
                .num(ncat)
                .text(" classes and")
                .num(nmp)
                .text(" template nodes give more than 2147483647 pattern indexes")
                .str());
}

// Template positions along one axis, n - m + 1 formed in single precision and truncated. The
// size m lies in 1..n, so the count lies in 1..n; the bound only guards the rounding of
// counts beyond 2^24.
int real_positions(int n, float m) {
  const float count = static_cast<float>(n) - m + 1.0f;
  return static_cast<int>(std::min(static_cast<double>(count), static_cast<double>(n)));
}

// The template sizes of a real template.
void form_real_sizes(ScalingParameters& p) {
  // The template loops run over the truncated sizes; nmp keeps the sizes as read.
  p.mx = static_cast<int>(p.mx_real);
  p.my = static_cast<int>(p.my_real);
  p.mz = static_cast<int>(p.mz_real);
  p.nmp_real = p.mx_real * p.my_real * p.mz_real;
  p.npx = real_positions(p.nx, p.mx_real);
  p.npy = real_positions(p.ny, p.my_real);
  p.npz = real_positions(p.nz, p.mz_real);
  // nmp cannot exceed the node count of the grid; only the rounding of a product near 2^31
  // could take it there, so the conversion is bounded.
  p.digits = static_cast<int>(std::min(static_cast<double>(p.nmp_real), static_cast<double>(p.nxyz)));
  p.npat = static_cast<std::int64_t>((CheckedSize(p.npx) * p.npy * p.npz).value());
}

// The template sizes of a whole template.
void form_whole_sizes(ScalingParameters& p) {
  // The template lies inside the grid of at most 2147483647 nodes: these products are within it.
  p.nmp = static_cast<int>((CheckedSize(p.mx) * p.my * p.mz).value());
  p.npx = p.nx - p.mx + 1;
  p.npy = p.ny - p.my + 1;
  p.npz = p.nz - p.mz + 1;
  p.digits = p.nmp;
  p.npat = static_cast<std::int64_t>((CheckedSize(p.npx) * p.npy * p.npz).value());
}

// Stores index_of(first node) for every template position, x fastest.
template <class IndexOf>
void index_every_position(const ScalingParameters& p, const int* image, int* index_grid, IndexOf index_of) {
  std::size_t position = 0;
  for (int iz = 0; iz < p.npz; ++iz) {
    for (int iy = 0; iy < p.npy; ++iy) {
      for (int ix = 0; ix < p.npx; ++ix, ++position) {
        const std::int64_t first = ix + static_cast<std::int64_t>(iy) * p.nx + iz * p.nxy;
        index_grid[position] = index_of(image + first);
      }
    }
  }
}

// The truncation of a pattern index built in real arithmetic. The weights and the checked
// limit on ncat^nmp keep it inside the 32-bit range; the test guards the conversion anyway.
int truncate_index(double value) {
  if (!(value >= 0.0 && value < 2147483648.0)) fail_run_time("pattern index outside the 32-bit range");
  return static_cast<int>(value);
}

// Counts a decoded class of pattern k, only when it is one of 1..ncat.
void count_class(Patterns& patterns, std::size_t k, std::int64_t cls) {
  if (cls >= 1 && cls <= patterns.ncat) {
    ++patterns.n1p[k * static_cast<std::size_t>(patterns.ncat) + static_cast<std::size_t>(cls - 1)];
  }
}

// The digit weight ncat^(n - 1) of every template node as a real power, the node number n
// formed with the real sizes.
std::vector<double> real_weights(const ScalingParameters& p) {
  std::vector<double> weight;
  weight.reserve(static_cast<std::size_t>(p.mx) * static_cast<std::size_t>(p.my) * static_cast<std::size_t>(p.mz));
  for (int jz = 1; jz <= p.mz; ++jz) {
    for (int jy = 1; jy <= p.my; ++jy) {
      for (int jx = 1; jx <= p.mx; ++jx) {
        const float n = static_cast<float>(jz - 1) * p.my_real * p.mx_real + static_cast<float>(jy - 1) * p.mx_real +
                        static_cast<float>(jx);
        weight.push_back(std::pow(static_cast<double>(p.ncat), static_cast<double>(n - 1.0f)));
      }
    }
  }
  return weight;
}

class RealTemplate final : public TemplateArithmetic {
 public:
  void read_size(Console& console, ParameterFile& par, ScalingParameters& p) const override {
    par.read(p.mx_real, p.my_real, p.mz_real);
    console.put(fmt::Free().text(" MPS dimension = ").num(p.mx_real).num(p.my_real).num(p.mz_real));
    const bool inside = p.mx_real >= 1.0f && p.my_real >= 1.0f && p.mz_real >= 1.0f &&
                        p.mx_real <= static_cast<float>(p.nx) && p.my_real <= static_cast<float>(p.ny) &&
                        p.mz_real <= static_cast<float>(p.nz);
    if (!inside) refuse_template(p, p.mx_real, p.my_real, p.mz_real);
    form_real_sizes(p);
  }

  void check_index_range(const ScalingParameters& p) const override {
    const double count = std::pow(static_cast<double>(p.ncat), static_cast<double>(p.nmp_real));
    if (!(count <= static_cast<double>(kMaxPatternIndex))) refuse_index_range(p.ncat, p.nmp_real);
  }

  void index_positions(const ScalingParameters& p, const std::vector<std::int64_t>& offsets, const int* image,
                       int* index_grid) const override {
    const std::vector<double> weight = real_weights(p);
    index_every_position(p, image, index_grid, [&](const int* first) {
      int index = 1;
      for (std::size_t n = 0; n < offsets.size(); ++n) {
        const int c = first[offsets[n]];
        index = truncate_index(static_cast<double>(index) + static_cast<double>(c - 1) * weight[n]);
      }
      return index;
    });
  }

  void decode(const ScalingParameters& p, Patterns& patterns) const override {
    // Real powers: the first digit by a real division, each later one from the integer
    // remainder by the truncated power ncat^n.
    const int digits = p.digits;
    const double base = static_cast<double>(p.ncat);
    const double top = std::pow(base, static_cast<double>(p.nmp_real - 1.0f));
    std::vector<double> below(static_cast<std::size_t>(digits > 0 ? digits : 1));  // ncat^(n-1)
    std::vector<std::int64_t> modulus(below.size());                               // trunc(ncat^n)
    for (int n = 1; n < digits; ++n) {
      below[static_cast<std::size_t>(n)] = std::pow(base, static_cast<double>(n - 1));
      modulus[static_cast<std::size_t>(n)] = static_cast<std::int64_t>(std::pow(base, static_cast<double>(n)));
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(patterns.nuniq); ++k) {
      const std::int64_t u = patterns.uniq[k] - 1;
      if (digits >= 1) count_class(patterns, k, static_cast<std::int64_t>(static_cast<double>(u) / top) + 1);
      for (int n = digits - 1; n >= 1; --n) {
        const auto sn = static_cast<std::size_t>(n);
        count_class(patterns, k, static_cast<std::int64_t>(static_cast<double>(u % modulus[sn]) / below[sn]) + 1);
      }
    }
  }
};

class WholeTemplate final : public TemplateArithmetic {
 public:
  void read_size(Console& console, ParameterFile& par, ScalingParameters& p) const override {
    par.read(p.mx, p.my, p.mz);
    console.put(fmt::Free().text(" MPS dimension = ").num(p.mx).num(p.my).num(p.mz));
    const bool inside = p.mx >= 1 && p.my >= 1 && p.mz >= 1 && p.mx <= p.nx && p.my <= p.ny && p.mz <= p.nz;
    if (!inside) refuse_template(p, p.mx, p.my, p.mz);
    form_whole_sizes(p);
  }

  void check_index_range(const ScalingParameters& p) const override {
    if (!checked_power(p.ncat, p.nmp).at_most(kMaxPatternIndex)) refuse_index_range(p.ncat, p.nmp);
  }

  void index_positions(const ScalingParameters& p, const std::vector<std::int64_t>& offsets, const int* image,
                       int* index_grid) const override {
    // Integer weights ncat^(n - 1); ncat^nmp stays within 32 bits, so the last power computed
    // does too.
    std::vector<std::int64_t> weight;
    weight.reserve(offsets.size());
    std::int64_t power = 1;
    for (std::size_t n = 0; n < offsets.size(); ++n) {
      weight.push_back(power);
      if (power <= kMaxPatternIndex) power *= p.ncat;
    }
    index_every_position(p, image, index_grid, [&](const int* first) {
      std::int64_t index = 1;
      for (std::size_t n = 0; n < offsets.size(); ++n) index += (first[offsets[n]] - 1) * weight[n];
      return static_cast<int>(index);
    });
  }

  void decode(const ScalingParameters& p, Patterns& patterns) const override {
    // Integer powers ncat^0 .. ncat^nmp; the largest is within 32 bits (one class: all 1).
    std::vector<std::int64_t> power(static_cast<std::size_t>(p.digits) + 1, 1);
    for (std::size_t n = 1; n < power.size(); ++n) power[n] = power[n - 1] * p.ncat;
    for (std::size_t k = 0; k < static_cast<std::size_t>(patterns.nuniq); ++k) {
      const std::int64_t u = patterns.uniq[k] - 1;
      for (std::size_t n = power.size() - 1; n >= 1; --n) {
        count_class(patterns, k, (u % power[n]) / power[n - 1] + 1);
      }
    }
  }
};

}  // namespace

const TemplateArithmetic& real_template() {
  static const RealTemplate arithmetic;
  return arithmetic;
}

const TemplateArithmetic& whole_template() {
  static const WholeTemplate arithmetic;
  return arithmetic;
}

}  // namespace gs::patternscaling
