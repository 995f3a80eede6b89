#include "patternscaling/patterns.h"

#include <cmath>

#include "common/format.h"
#include "common/sorting.h"

namespace gs::patternscaling {

namespace {

// The truncation of a pattern index built in real arithmetic. The weights and the checked
// limit on ncat^nmp keep it inside the 32-bit range; the test guards the conversion anyway.
int truncate_index(double value) {
  if (!(value >= 0.0 && value < 2147483648.0)) fail_run_time("pattern index outside the 32-bit range");
  return static_cast<int>(value);
}

}  // namespace

void index_patterns(Console& console, FrontEnd& front, Program program) {
  const ScalingParameters& p = front.p;
  const bool tumbrex = program == Program::tumbrex;
  console.put(fmt::Free().text(tumbrex ? " 2 ... calculating and storing indexes" : " 3 ... calculating indexes"));

  // Each template node: where it lies from the position's first node, and the weight of its
  // digit. quorvendale-tumbrex forms the node number with its real template sizes and the
  // weight as a real power; quorvendale in integers. Within the 32-bit limit both are the
  // same whole numbers.
  const std::size_t nodes = static_cast<std::size_t>(p.mx) * static_cast<std::size_t>(p.my) *
                            static_cast<std::size_t>(p.mz);
  std::vector<std::int64_t> offset;
  std::vector<double> real_weight;
  std::vector<std::int64_t> int_weight;
  offset.reserve(nodes);
  std::int64_t power = 1;
  for (int jz = 1; jz <= p.mz; ++jz) {
    for (int jy = 1; jy <= p.my; ++jy) {
      for (int jx = 1; jx <= p.mx; ++jx) {
        offset.push_back((jx - 1) + static_cast<std::int64_t>(jy - 1) * p.nx + (jz - 1) * p.nxy);
        if (tumbrex) {
          const float n = static_cast<float>(jz - 1) * p.my_real * p.mx_real +
                          static_cast<float>(jy - 1) * p.mx_real + static_cast<float>(jx);
          real_weight.push_back(std::pow(static_cast<double>(p.ncat), static_cast<double>(n - 1.0f)));
        } else {
          int_weight.push_back(power);
          // ncat^nmp stays within 32 bits, so the last power computed does too.
          if (power <= kMaxPatternIndex) power *= p.ncat;
        }
      }
    }
  }

  std::size_t position = 0;
  for (int iz = 0; iz < p.npz; ++iz) {
    for (int iy = 0; iy < p.npy; ++iy) {
      for (int ix = 0; ix < p.npx; ++ix, ++position) {
        const std::int64_t first = ix + static_cast<std::int64_t>(iy) * p.nx + iz * p.nxy;
        const int* image = front.image.data() + first;
        if (tumbrex) {
          int index = 1;
          for (std::size_t n = 0; n < nodes; ++n) {
            const int c = image[offset[n]];
            index = truncate_index(static_cast<double>(index) + static_cast<double>(c - 1) * real_weight[n]);
          }
          front.index_grid[position] = index;
        } else {
          std::int64_t index = 1;
          for (std::size_t n = 0; n < nodes; ++n) index += (image[offset[n]] - 1) * int_weight[n];
          front.index_grid[position] = static_cast<int>(index);
        }
      }
    }
  }

  if (!tumbrex) console.put(fmt::Free().text(" 4 ... sorting indexes"));
  for (std::size_t k = 0; k < position; ++k) front.keys[k] = front.index_grid[k];
}

Patterns count_distinct_patterns(Console& console, FrontEnd& front, Program program,
                                 const std::function<void(int nuniq, int group)>& allocate_more) {
  const bool tumbrex = program == Program::tumbrex;
  Patterns patterns;
  patterns.ncat = front.p.ncat;
  patterns.npat = front.p.npat;
  const int npat = static_cast<int>(front.p.npat);
  std::vector<double>& key = front.keys;

  console.put(fmt::Free().text(" 3 ... sorting"));
  sort_with_companions(1, npat, key.data(), 0);
  int nuniq = 1;
  for (int i = 1; i < npat; ++i) {
    if (key[static_cast<std::size_t>(i - 1)] != key[static_cast<std::size_t>(i)]) ++nuniq;
  }
  patterns.nuniq = nuniq;
  patterns.uniq = allocate<int>(nuniq, 8);
  patterns.count = allocate<int>(nuniq, 9);
  if (allocate_more) allocate_more(nuniq, 9);
  patterns.n1p = allocate<int>(static_cast<std::int64_t>(nuniq) * patterns.ncat, 10);
  if (allocate_more) allocate_more(nuniq, 10);

  console.put(fmt::Free().text(tumbrex ? " 4 ... calculating MP frequencies" : " 5 ... calculating MP frequencies"));
  std::size_t k = 0;
  int run = 1;
  for (int i = 1; i < npat; ++i) {
    if (key[static_cast<std::size_t>(i - 1)] != key[static_cast<std::size_t>(i)]) {
      patterns.uniq[k] = static_cast<int>(key[static_cast<std::size_t>(i - 1)]);
      patterns.count[k] = run;
      ++k;
      run = 1;
    } else {
      ++run;
    }
  }
  patterns.uniq[k] = static_cast<int>(key[static_cast<std::size_t>(npat - 1)]);
  patterns.count[k] = run;
  return patterns;
}

void count_pattern_classes(Console& console, const ScalingParameters& p, Patterns& patterns,
                           Program program) {
  const bool tumbrex = program == Program::tumbrex;
  const int ncat = p.ncat;
  const int digits = p.digits;
  console.put(fmt::Free().text(tumbrex ? " 5 ... calculating 1P frequencies" : " 6 ... calculating 1P frequencies"));

  // A decoded class is counted only when it is one of 1..ncat.
  auto add = [&](std::size_t k, std::int64_t cls) {
    if (cls >= 1 && cls <= ncat) {
      ++patterns.n1p[k * static_cast<std::size_t>(ncat) + static_cast<std::size_t>(cls - 1)];
    }
  };

  if (tumbrex) {
    // Real powers: the first digit by a real division, each later one from the integer
    // remainder by the truncated power ncat^n.
    const double base = static_cast<double>(ncat);
    const double top = std::pow(base, static_cast<double>(p.nmp_real - 1.0f));
    std::vector<double> below(static_cast<std::size_t>(digits > 0 ? digits : 1));   // ncat^(n-1)
    std::vector<std::int64_t> modulus(below.size());                                // trunc(ncat^n)
    for (int n = 1; n < digits; ++n) {
      below[static_cast<std::size_t>(n)] = std::pow(base, static_cast<double>(n - 1));
      modulus[static_cast<std::size_t>(n)] = static_cast<std::int64_t>(std::pow(base, static_cast<double>(n)));
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(patterns.nuniq); ++k) {
      const std::int64_t u = patterns.uniq[k] - 1;
      if (digits >= 1) add(k, static_cast<std::int64_t>(static_cast<double>(u) / top) + 1);
      for (int n = digits - 1; n >= 1; --n) {
        const std::int64_t r = u % modulus[static_cast<std::size_t>(n)];
        add(k, static_cast<std::int64_t>(static_cast<double>(r) / below[static_cast<std::size_t>(n)]) + 1);
      }
    }
  } else {
    // Integer powers ncat^0 .. ncat^nmp; the largest is within 32 bits (one class: all 1).
    std::vector<std::int64_t> power(static_cast<std::size_t>(digits) + 1, 1);
    for (std::size_t n = 1; n < power.size(); ++n) power[n] = power[n - 1] * ncat;
    for (std::size_t k = 0; k < static_cast<std::size_t>(patterns.nuniq); ++k) {
      const std::int64_t u = patterns.uniq[k] - 1;
      for (int n = digits; n >= 1; --n) {
        const auto sn = static_cast<std::size_t>(n);
        add(k, (u % power[sn]) / power[sn - 1] + 1);
      }
    }
    console.put(fmt::Free().text("ccf"));
  }
}

}  // namespace gs::patternscaling
