/*
 * Runs quorvendale. It reads the parameters and the variogram, reads the training image, and finds
 * the image's distinct patterns. Each pattern's frequency is then scaled by the ratio of Monte
 * Carlo counts from the multi-Gaussian model under the target thresholds versus the training-image
 * thresholds. run fixes the order: the model arrays are allocated while the parameters are read,
 * the output header is written before any pattern row, and the patterns exist before
 * simulate_vectors counts against their indexes. The output file gets the observed and scaled
 * frequencies; the console gets the proportions those scaled frequencies imply.
 */
#include "patternscaling/quorvendale/quorvendale.h"

#include <cstddef>

#include "common/format.h"
#include "common/random.h"
#include "patternscaling/quorvendale/multigaussian.h"
#include "patternscaling/template_arithmetic.h"

namespace gs::quorvendale {

using namespace gs::patternscaling;

namespace {

// Template sizes are integers; the pattern arithmetic is integer throughout.
const TemplateArithmetic& kTemplate = whole_template();

// The shared twelve lines and the three variogram lines.
DefaultParameterFile default_parameter_file() {
  // The three lines follow the twelve shared ones, in the order read_variogram reads them.
  DefaultParameterFile file = shared_default_parameter_file();
  file.lines.push_back({"1    0.1", 30, "-nst, nugget effect"});
  file.lines.push_back({"1    0.9  0.0   0.0   0.0", 30, "-it,cc,ang1,ang2,ang3"});
  file.lines.push_back({"         10.0  10.0  10.0", 30, "-a_hmax, a_hmin, a_vert"});
  return file;
}

// Lines of integers written with the format (50(i5)): I5 each, 50 to a line.
void write_i5_lines(Console& console, const std::vector<int>& values) {
  std::string line;
  // Values are flushed every 50 and after the last one, so 120 values print as lines of 50, 50 and
  // 20. An empty vector prints nothing.
  for (std::size_t k = 0; k < values.size(); ++k) {
    fmt::i(line, values[k], 5);
    if ((k + 1) % 50 == 0 || k + 1 == values.size()) {
      console.line(line);
      line.clear();
    }
  }
}

// The class codes and the whole lookup table, on the console.
void write_code_lookup(Console& console, const FrontEnd& front) {
  console.put(fmt::Free().text("codes"));
  write_i5_lines(console, front.p.codes);
  console.put(fmt::Free().text("cod"));
  write_i5_lines(console, front.lookup.entry);
}

}  // namespace

FrontEnd read_parameters(Console& console, ParameterFile& par, Model& model) {
  FrontEnd front;
  ScalingParameters& p = front.p;
  read_image_line(console, par, p);       // line 1
  read_column(console, par, p);           // line 2
  read_vector_count(console, par, p);     // line 3
  read_grid(console, par, p);             // lines 4 to 6
  kTemplate.read_size(console, par, p);   // line 7
  read_class_count(console, par, p);      // line 8
  // The index range is checked before any allocation, so a template too large for the pattern
  // indexes stops the run first.
  kTemplate.check_index_range(p);
  allocate_class_arrays(front);
  // The model arrays count in front.arrays, the same memory plan as the front end's own arrays.
  model = allocate_model(p.nmp, p.ncat, front.arrays);  // with the class proportions
  read_class_codes(console, par, p);      // line 9
  build_lookup_and_grids(front);
  write_code_lookup(console, front);
  read_targets(console, par, p);          // line 10
  read_output_line(console, par, p);      // line 11
  read_iterations(console, par, p);       // line 12: echoed only
  return front;
}

void read_training_image(Console& console, FrontEnd& front, ScalingFiles& files) {
  const int nvar = copy_image_title(files);
  TextOutput& output = files.output;
  // The header count of 3 matches the three columns that write_pattern_rows puts on each row.
  output.line(fmt::Free().num(3).str());
  output.line(fmt::Free().text("MP index").str());
  output.line(fmt::Free().text("Original Frequency").str());
  output.line(fmt::Free().text("Scaled Frequency").str());
  check_image_column(front.p, files, nvar);
  console.put(fmt::Free().text(" 2 ... reading training image"));
  // The header goes out before the image is read, so it comes before every pattern row.
  read_image_classes(front, files, nvar);
}

MonteCarloPatterns find_patterns(Console& console, FrontEnd& front) {
  console.put(fmt::Free().text(" 3 ... calculating indexes"));
  index_patterns(front, kTemplate);
  console.put(fmt::Free().text(" 4 ... sorting indexes"));
  console.put(fmt::Free().text(" 3 ... sorting"));
  MonteCarloPatterns found;
  // Keys are sorted first; the distinct patterns and the four per-pattern arrays below are then
  // sized to nuniq.
  found.patterns = allocate_distinct_patterns(front, sort_pattern_keys(front));
  const int nuniq = found.patterns.nuniq;
  found.scaled = allocate<double>(front.arrays, nuniq, AllocationGroup::pattern_frequencies);
  allocate_class_counts(found.patterns, front.arrays);
  found.cnt_target = allocate<int>(front.arrays, nuniq, AllocationGroup::class_counts);
  found.cnt_ti = allocate<int>(front.arrays, nuniq, AllocationGroup::class_counts);
  found.ratio = allocate<float>(front.arrays, nuniq, AllocationGroup::class_counts);
  console.put(fmt::Free().text(" 5 ... calculating MP frequencies"));
  gather_distinct_patterns(front, found.patterns);
  console.put(fmt::Free().text(" 6 ... calculating 1P frequencies"));
  count_pattern_classes(front.p, found.patterns, kTemplate);
  console.put(fmt::Free().text("ccf"));
  return found;
}

void scale_frequencies(MonteCarloPatterns& found, int nmp) {
  const Patterns& patterns = found.patterns;
  const auto nuniq = static_cast<std::size_t>(patterns.nuniq);
  const auto npat = static_cast<double>(patterns.npat);
  float sum = 0.0f;
  for (std::size_t k = 0; k < nuniq; ++k) {
    // A pattern no vector reached under the training-image thresholds keeps ratio 1. Example:
    // cnt_target 300 and cnt_ti 200 give 1.5, and a count of 10 out of npat 100 becomes 0.1·1.5 =
    // 0.15.
    found.ratio[k] = found.cnt_ti[k] >= 1 ? static_cast<float>(static_cast<double>(found.cnt_target[k]) /
                                                               static_cast<double>(found.cnt_ti[k]))
                                          : 1.0f;
    found.scaled[k] = (static_cast<double>(patterns.count[k]) / npat) * static_cast<double>(found.ratio[k]);
    // The sum is accumulated in float, so the normalisation divides by the float-rounded total.
    sum = static_cast<float>(static_cast<double>(sum) + found.scaled[k]);
  }
  // A zero sum stops the run before the division below.
  if (sum == 0.0f) {
    stop_with(" ERROR: the scaled frequencies sum to 0 (no vector matched an observed pattern under"
              " the target thresholds)");
  }
  for (std::size_t k = 0; k < nuniq; ++k) {
    // Dividing by the sum and by nmp makes the scaled values add to 1/nmp. For example, 0.3 and
    // 0.1 with nmp 2 become 0.375 and 0.125.
    found.scaled[k] = found.scaled[k] / static_cast<double>(sum) / static_cast<double>(nmp);
  }
}

void write_pattern_rows(Console& console, TextOutput& output, const MonteCarloPatterns& found, int nmp) {
  console.put(fmt::Free().text(" 8 ... writting output"));
  const Patterns& patterns = found.patterns;
  // The product is taken in 64 bits so nmp·npat cannot overflow int. Observed frequencies
  // count/(nmp·npat) then also add to 1/nmp, like the scaled ones.
  const double divisor = static_cast<double>(static_cast<std::int64_t>(nmp) * patterns.npat);
  for (std::size_t k = 0; k < static_cast<std::size_t>(patterns.nuniq); ++k) {
    std::string& line = output.buf();
    line.push_back(' ');
    fmt::int_text(line, patterns.uniq[k]);
    line.push_back(' ');
    fmt::real_text(line, static_cast<float>(static_cast<double>(patterns.count[k]) / divisor));
    line.push_back(' ');
    fmt::real_text(line, static_cast<float>(found.scaled[k]));
    output.end_line();
  }
}

void write_new_proportions(Console& console, const MonteCarloPatterns& found) {
  const Patterns& patterns = found.patterns;
  // Class c gets Σ n1p(k, c)·scaled[k]. When each pattern's one-point counts add to nmp, the
  // proportions add to 1.
  for (int c = 1; c <= patterns.ncat; ++c) {
    float proportion = 0.0f;
    for (std::size_t k = 0; k < static_cast<std::size_t>(patterns.nuniq); ++k) {
      proportion = static_cast<float>(static_cast<double>(proportion) +
                                      static_cast<double>(patterns.n1p_at(k, c)) * found.scaled[k]);
    }
    console.put(fmt::Free().num(c).num(proportion));
  }
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  // Every step below runs inside run_program's console; stop_normal ends the run after the closing
  // banner.
  return run_program(in, out, err, [&](Console& console) {
    // The fixed seed: every run draws the same sequence.
    AcornState acorn;
    acorn_seed(acorn, kSeed, kWarmUp);
    write_version_banner(console, kTitle, kVersion, Banner::start);
    // The defaults are built once per process and reused by later runs.
    static const DefaultParameterFile defaults = default_parameter_file();
    ParameterFile par = open_parameter_file(console, args, parameter_file_search(defaults));
    Model model;
    FrontEnd front = read_parameters(console, par, model);
    const Variogram variogram = read_variogram(console, par);
    // The name is taken before close, because open_scaling_files needs it afterwards.
    const std::string parameter_file = par.input().name();
    par.close();
    console.put(fmt::Free().text(" 1 ... open files"));
    ScalingFiles files = open_scaling_files(front.p, parameter_file);
    read_training_image(console, front, files);
    // The rotations depend only on the variogram read above.
    const RotationTable rotations = rotation_table(console, variogram);
    MonteCarloPatterns found = find_patterns(console, front);
    template_locations(console, model, front.p);
    covariance_matrix(console, model, variogram, rotations);
    cholesky_factorisation(console, model);
    gaussian_thresholds(console, model, front.proportions, front.p.targets);
    // The Monte Carlo counts are written straight into found, which scale_frequencies then turns
    // into ratios.
    simulate_vectors(console, acorn, model, found.patterns, front.p.nreal, found.cnt_ti, found.cnt_target);
    scale_frequencies(found, front.p.nmp);
    write_pattern_rows(console, files.output, found, front.p.nmp);
    write_new_proportions(console, found);
    files.output.close();
    write_version_banner(console, kTitle, kVersion, Banner::finish);
    stop_normal();
  });
}

}  // namespace gs::quorvendale
