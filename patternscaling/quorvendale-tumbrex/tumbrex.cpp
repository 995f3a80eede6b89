#include "patternscaling/quorvendale-tumbrex/tumbrex.h"

#include <cmath>
#include <cstdint>

#include "common/format.h"
#include "patternscaling/scaling_front.h"

namespace gs::quorvendale_tumbrex {

using patternscaling::Patterns;
using patternscaling::Program;

void scale_pattern_frequencies(Console& console, const Patterns& patterns, float nmp,
                               const std::vector<double>& targets, std::vector<double>& current,
                               std::vector<double>& previous, int niter, std::vector<double>& freq) {
  console.put(fmt::Free().text(" 6 ... scaling frequencies"));
  const auto nuniq = static_cast<std::size_t>(patterns.nuniq);
  const auto ncat = static_cast<std::size_t>(patterns.ncat);
  for (std::size_t k = 0; k < nuniq; ++k) {
    freq[k] = static_cast<double>(patterns.count[k]) / static_cast<double>(patterns.npat);
  }

  // The factor of a class depends only on how many template nodes of that class the pattern
  // holds: one power per (class, count) pair and iteration. The exponent is the count divided
  // by nmp in single precision.
  int most = 0;
  for (int v : patterns.n1p) most = v > most ? v : most;
  const std::size_t counts = static_cast<std::size_t>(most) + 1;
  std::vector<double> exponent(counts);
  for (std::size_t n = 0; n < counts; ++n) {
    exponent[n] = static_cast<double>(static_cast<float>(n) / nmp);
  }
  std::vector<double> factor(ncat * counts);

  for (int it = 1; it <= niter; ++it) {
    if (it % 100 == 0) console.put(fmt::Free().text("   ... iteration").num(it));
    for (std::size_t c = 0; c < ncat; ++c) {
      previous[c] = current[c];
      current[c] = 0.0;
    }
    for (std::size_t c = 0; c < ncat; ++c) {
      double* f = factor.data() + c * counts;
      if (previous[c] == 0.0) {
        // A class with no share left: its patterns are already 0 (or it is absent), so it
        // leaves every frequency as it is instead of dividing by zero.
        for (std::size_t n = 0; n < counts; ++n) f[n] = 1.0;
      } else {
        const double ratio = targets[c] / previous[c];
        for (std::size_t n = 0; n < counts; ++n) f[n] = std::pow(ratio, exponent[n]);
      }
    }
    const int* n1p = patterns.n1p.data();
    for (std::size_t k = 0; k < nuniq; ++k, n1p += ncat) {
      double value = freq[k];
      for (std::size_t c = 0; c < ncat; ++c) value = factor[c * counts + static_cast<std::size_t>(n1p[c])] * value;
      freq[k] = value;
    }
    n1p = patterns.n1p.data();
    for (std::size_t k = 0; k < nuniq; ++k, n1p += ncat) {
      for (std::size_t c = 0; c < ncat; ++c) current[c] = current[c] + static_cast<double>(n1p[c]) * freq[k];
    }
  }
}

void write_pattern_table(Console& console, TextOutput& out, const Patterns& patterns,
                         const std::vector<double>& freq, float nmp) {
  console.put(fmt::Free().text(" 7 ... writting output"));
  out.line(fmt::Free().text("Class").str());
  out.line(fmt::Free().text("Frequency").str());
  out.line(fmt::Free().text("Scaled").str());

  // Every index 1..ncat^nmp in ascending order, merged with the ascending distinct patterns.
  const auto rows = static_cast<std::int64_t>(
      std::pow(static_cast<double>(patterns.ncat), static_cast<double>(nmp)));
  const auto nuniq = static_cast<std::size_t>(patterns.nuniq);
  std::size_t p = 0;
  for (std::int64_t index = 1; index <= rows; ++index) {
    std::string& line = out.buf();
    line.push_back(' ');
    fmt::int_text(line, index);
    if (p < nuniq && patterns.uniq[p] == index) {
      line.push_back(' ');
      fmt::real_text(line, static_cast<float>(static_cast<double>(patterns.count[p]) /
                                              static_cast<double>(patterns.npat)));
      line.push_back(' ');
      fmt::real_text(line, static_cast<float>(freq[p] * static_cast<double>(nmp)));
      ++p;
    } else {
      line.append(" 0.0 0.0");
    }
    out.end_line();
  }

  // The class proportions that the scaled frequencies imply, summed in single precision.
  for (int c = 1; c <= patterns.ncat; ++c) {
    float sum = 0.0f;
    for (std::size_t k = 0; k < nuniq; ++k) {
      sum = static_cast<float>(static_cast<double>(sum) + static_cast<double>(patterns.n1p_at(k, c)) * freq[k]);
    }
    console.put(fmt::Free().num(c).num(sum));
  }
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    write_version_banner(console, patternscaling::kTitle, kVersion, false);

    // Parameters, output file, training image.
    static const DefaultParameterFile defaults = patternscaling::default_parameter_file(Program::tumbrex);
    ParameterFileSearch search;
    search.name_length = 40;
    search.default_name = patternscaling::kDefaultParameterFile;
    search.default_file = &defaults;
    ParameterFile par = open_parameter_file(console, args, search);
    patternscaling::FrontEnd front = patternscaling::read_scaling_parameters(console, par, Program::tumbrex, {});
    const std::string parameter_file = par.input().name();
    par.close();
    patternscaling::ScalingFiles files = patternscaling::open_scaling_files(front.p, parameter_file);
    patternscaling::read_training_image(console, front, files, Program::tumbrex);

    // Pattern indexes, distinct patterns, one-point counts.
    patternscaling::index_patterns(console, front, Program::tumbrex);
    std::vector<double> freq;
    Patterns patterns = patternscaling::count_distinct_patterns(
        console, front, Program::tumbrex, [&](int nuniq, int group) {
          if (group == 9) freq = patternscaling::allocate<double>(nuniq, 9);
        });
    front.index_grid = {};
    front.keys = {};
    patternscaling::count_pattern_classes(console, front.p, patterns, Program::tumbrex);

    // Iterative scaling and the table.
    scale_pattern_frequencies(console, patterns, front.p.nmp_real, front.p.targets, front.proportions,
                              front.previous, front.p.niter, freq);
    write_pattern_table(console, files.output, patterns, freq, front.p.nmp_real);
    files.output.close();

    write_version_banner(console, patternscaling::kTitle, kVersion, true);
    stop_normal();
  });
}

}  // namespace gs::quorvendale_tumbrex
