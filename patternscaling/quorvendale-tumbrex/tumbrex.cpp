#include "patternscaling/quorvendale-tumbrex/tumbrex.h"

#include <cmath>
#include <cstdint>

#include "common/format.h"
#include "patternscaling/scaling_front.h"
#include "patternscaling/template_arithmetic.h"
#include "patternscaling/training_image.h"

namespace gs::quorvendale_tumbrex {

using namespace gs::patternscaling;

namespace {

// Template sizes are reals; the pattern arithmetic follows them.
const TemplateArithmetic& kTemplate = real_template();

// The iteration raises target / current to real powers: a negative target has none.
void refuse_negative_targets(const ScalingParameters& p) {
  for (int c = 1; c <= p.ncat; ++c) {
    const double t = p.targets[static_cast<std::size_t>(c - 1)];
    if (t < 0.0) {
      stop_with(fmt::Free().text("ERROR: target proportion").num(t).text(" of class").num(c).text(" is negative").str());
    }
  }
}

// The proportion of every class, with the format (i8,f12.8).
void write_image_proportions(Console& console, const std::vector<double>& proportions) {
  console.put(fmt::Free().text("   ... training image proportions"));
  for (std::size_t c = 0; c < proportions.size(); ++c) {
    std::string line;
    fmt::i(line, static_cast<int>(c + 1), 8);
    fmt::f(line, proportions[c], 12, 8);
    console.line(line);
  }
}

}  // namespace

FrontEnd read_parameters(Console& console, ParameterFile& par) {
  FrontEnd front;
  ScalingParameters& p = front.p;
  read_image_line(console, par, p);       // line 1
  read_column(console, par, p);           // line 2
  read_vector_count(console, par, p);     // line 3: echoed only
  read_grid(console, par, p);             // lines 4 to 6
  kTemplate.read_size(console, par, p);   // line 7
  read_class_count(console, par, p);      // line 8
  kTemplate.check_index_range(p);
  allocate_class_arrays(front);
  read_class_codes(console, par, p);      // line 9
  build_lookup_and_grids(front);
  read_targets(console, par, p);          // line 10
  refuse_negative_targets(p);
  read_output_line(console, par, p);      // line 11
  read_iterations(console, par, p);       // line 12
  require_at_least("iterations", p.niter, 0);
  return front;
}

void read_training_image(Console& console, FrontEnd& front, ScalingFiles& files) {
  const int nvar = copy_image_title(files);
  // The column count with I3; the column names follow at output time.
  fmt::i(files.output.buf(), 3, 3);
  files.output.end_line();
  check_image_column(front.p, files, nvar);
  console.put(fmt::Free().text(" 1 ... reading training image"));
  read_image_classes(front, files, nvar);
  write_image_proportions(console, front.proportions);
}

ScalingPatterns find_patterns(Console& console, FrontEnd& front) {
  console.put(fmt::Free().text(" 2 ... calculating and storing indexes"));
  index_patterns(front, kTemplate);
  console.put(fmt::Free().text(" 3 ... sorting"));
  ScalingPatterns found;
  found.patterns = allocate_distinct_patterns(front, sort_pattern_keys(front));
  found.freq = allocate<double>(front.arrays, found.patterns.nuniq, AllocationGroup::pattern_frequencies);
  allocate_class_counts(found.patterns, front.arrays);
  console.put(fmt::Free().text(" 4 ... calculating MP frequencies"));
  gather_distinct_patterns(front, found.patterns);
  console.put(fmt::Free().text(" 5 ... calculating 1P frequencies"));
  count_pattern_classes(front.p, found.patterns, kTemplate);
  return found;
}

namespace {

// The exponent of a class's factor for every count of its nodes in a pattern, 0..most: the
// count divided by nmp in single precision.
std::vector<double> node_exponents(const Patterns& patterns, float nmp) {
  int most = 0;
  for (int v : patterns.n1p) most = v > most ? v : most;
  std::vector<double> exponent(static_cast<std::size_t>(most) + 1);
  for (std::size_t n = 0; n < exponent.size(); ++n) {
    exponent[n] = static_cast<double>(static_cast<float>(n) / nmp);
  }
  return exponent;
}

// The factor of class c for a pattern holding n of its nodes, at c*counts + n:
// (target / previous)^exponent(n). The factor of a class depends only on that count, so one
// power per (class, count) pair and iteration serves every pattern: on the benchmark (4 classes,
// a 3 x 3 template, 256,258 distinct patterns of a 1000 x 1000 image) the iterations run 9.3
// times as fast as with one power per pattern and class (797 against 85.5 a second, medians of
// 3; patternscaling_bench, bench/README.md).
void class_factors(const std::vector<double>& targets, const std::vector<double>& previous,
                   const std::vector<double>& exponent, std::vector<double>& factor) {
  const std::size_t counts = exponent.size();
  const std::size_t ncat = factor.size() / counts;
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
}

// Every frequency times the factors of its classes, class by class in order.
void apply_factors(const Patterns& patterns, const std::vector<double>& factor, std::size_t counts,
                   std::vector<double>& freq) {
  const auto ncat = static_cast<std::size_t>(patterns.ncat);
  const int* n1p = patterns.n1p.data();
  for (std::size_t k = 0; k < static_cast<std::size_t>(patterns.nuniq); ++k, n1p += ncat) {
    double value = freq[k];
    for (std::size_t c = 0; c < ncat; ++c) value = factor[c * counts + static_cast<std::size_t>(n1p[c])] * value;
    freq[k] = value;
  }
}

// The class proportions the frequencies imply, added to `current` pattern by pattern.
void add_proportions(const Patterns& patterns, const std::vector<double>& freq, std::vector<double>& current) {
  const auto ncat = static_cast<std::size_t>(patterns.ncat);
  const int* n1p = patterns.n1p.data();
  for (std::size_t k = 0; k < static_cast<std::size_t>(patterns.nuniq); ++k, n1p += ncat) {
    for (std::size_t c = 0; c < ncat; ++c) current[c] = current[c] + static_cast<double>(n1p[c]) * freq[k];
  }
}

// Every index 1..ncat^nmp in ascending order, merged with the ascending distinct patterns.
void write_table_rows(TextOutput& out, const Patterns& patterns, const std::vector<double>& freq, float nmp) {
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
}

// The class proportions that the scaled frequencies imply, summed in single precision.
void write_new_proportions(Console& console, const Patterns& patterns, const std::vector<double>& freq) {
  for (int c = 1; c <= patterns.ncat; ++c) {
    float sum = 0.0f;
    for (std::size_t k = 0; k < static_cast<std::size_t>(patterns.nuniq); ++k) {
      sum = static_cast<float>(static_cast<double>(sum) + static_cast<double>(patterns.n1p_at(k, c)) * freq[k]);
    }
    console.put(fmt::Free().num(c).num(sum));
  }
}

}  // namespace

void scale_pattern_frequencies(Console& console, const Patterns& patterns, float nmp,
                               const std::vector<double>& targets, std::vector<double>& current,
                               std::vector<double>& previous, int niter, std::vector<double>& freq) {
  console.put(fmt::Free().text(" 6 ... scaling frequencies"));
  for (std::size_t k = 0; k < static_cast<std::size_t>(patterns.nuniq); ++k) {
    freq[k] = static_cast<double>(patterns.count[k]) / static_cast<double>(patterns.npat);
  }
  const std::vector<double> exponent = node_exponents(patterns, nmp);
  std::vector<double> factor(static_cast<std::size_t>(patterns.ncat) * exponent.size());
  for (int it = 1; it <= niter; ++it) {
    if (it % 100 == 0) console.put(fmt::Free().text("   ... iteration").num(it));
    for (std::size_t c = 0; c < static_cast<std::size_t>(patterns.ncat); ++c) {
      previous[c] = current[c];
      current[c] = 0.0;
    }
    class_factors(targets, previous, exponent, factor);
    apply_factors(patterns, factor, exponent.size(), freq);
    add_proportions(patterns, freq, current);
  }
}

void write_pattern_table(Console& console, TextOutput& out, const Patterns& patterns,
                         const std::vector<double>& freq, float nmp) {
  console.put(fmt::Free().text(" 7 ... writting output"));
  out.line(fmt::Free().text("Class").str());
  out.line(fmt::Free().text("Frequency").str());
  out.line(fmt::Free().text("Scaled").str());
  write_table_rows(out, patterns, freq, nmp);
  write_new_proportions(console, patterns, freq);
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    write_version_banner(console, kTitle, kVersion, Banner::start);
    static const DefaultParameterFile defaults = shared_default_parameter_file();
    ParameterFile par = open_parameter_file(console, args, parameter_file_search(defaults));
    FrontEnd front = read_parameters(console, par);
    const std::string parameter_file = par.input().name();
    par.close();
    ScalingFiles files = open_scaling_files(front.p, parameter_file);
    read_training_image(console, front, files);
    ScalingPatterns found = find_patterns(console, front);
    scale_pattern_frequencies(console, found.patterns, front.p.nmp_real, front.p.targets, front.proportions,
                              front.previous, front.p.niter, found.freq);
    write_pattern_table(console, files.output, found.patterns, found.freq, front.p.nmp_real);
    files.output.close();
    write_version_banner(console, kTitle, kVersion, Banner::finish);
    stop_normal();
  });
}

}  // namespace gs::quorvendale_tumbrex
