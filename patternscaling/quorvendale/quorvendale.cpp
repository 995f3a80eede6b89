#include "patternscaling/quorvendale/quorvendale.h"

#include "common/format.h"
#include "common/random.h"
#include "patternscaling/patterns.h"
#include "patternscaling/quorvendale/multigaussian.h"
#include "patternscaling/scaling_front.h"

namespace gs::quorvendale {

using patternscaling::allocate;
using patternscaling::Patterns;
using patternscaling::Program;

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    // The fixed seed: every run draws the same sequence.
    AcornState acorn;
    acorn_seed(acorn, kSeed, kWarmUp);
    write_version_banner(console, patternscaling::kTitle, kVersion, false);

    // Parameters (the model arrays are allocated once the template and the classes are known),
    // variogram, output file, training image.
    static const DefaultParameterFile defaults = patternscaling::default_parameter_file(Program::multigaussian);
    ParameterFileSearch search;
    search.name_length = 40;
    search.default_name = patternscaling::kDefaultParameterFile;
    search.default_file = &defaults;
    ParameterFile par = open_parameter_file(console, args, search);
    Model model;
    patternscaling::FrontEnd front = patternscaling::read_scaling_parameters(
        console, par, Program::multigaussian,
        [&](const patternscaling::ScalingParameters& p) { model = allocate_model(p.nmp, p.ncat); });
    const Variogram variogram = read_variogram(console, par);
    const std::string parameter_file = par.input().name();
    par.close();
    console.put(fmt::Free().text(" 1 ... open files"));
    patternscaling::ScalingFiles files = patternscaling::open_scaling_files(front.p, parameter_file);
    patternscaling::read_training_image(console, front, files, Program::multigaussian);
    const RotationTable rotations = rotation_table(console, variogram);

    // Pattern indexes, distinct patterns, one-point counts.
    patternscaling::index_patterns(console, front, Program::multigaussian);
    std::vector<double> scaled;
    std::vector<int> cnt_target, cnt_ti;
    std::vector<float> ratio;
    Patterns patterns = patternscaling::count_distinct_patterns(
        console, front, Program::multigaussian, [&](int nuniq, int group) {
          if (group == 9) {
            scaled = allocate<double>(nuniq, 9);
          } else {
            cnt_target = allocate<int>(nuniq, 10);
            cnt_ti = allocate<int>(nuniq, 10);
            ratio = allocate<float>(nuniq, 10);
          }
        });
    front.index_grid = {};
    front.keys = {};
    patternscaling::count_pattern_classes(console, front.p, patterns, Program::multigaussian);

    // The Gaussian model over the template and the Monte Carlo counts.
    template_locations(console, model, front.p);
    covariance_matrix(console, model, variogram, rotations);
    cholesky_factorisation(console, model);
    gaussian_thresholds(console, model, front.proportions, front.p.targets);
    simulate_vectors(console, acorn, model, patterns, front.p.nreal, cnt_ti, cnt_target);

    // Ratios of the two counts scale the training-image frequencies; the scaled frequencies
    // are normalised to sum to 1/nmp. A pattern that no vector reached under the training-image
    // thresholds keeps its observed frequency (ratio 1).
    const auto nuniq = static_cast<std::size_t>(patterns.nuniq);
    const int nmp = front.p.nmp;
    const auto npat = static_cast<double>(patterns.npat);
    float sum = 0.0f;
    for (std::size_t k = 0; k < nuniq; ++k) {
      ratio[k] = cnt_ti[k] >= 1
                     ? static_cast<float>(static_cast<double>(cnt_target[k]) / static_cast<double>(cnt_ti[k]))
                     : 1.0f;
      scaled[k] = (static_cast<double>(patterns.count[k]) / npat) * static_cast<double>(ratio[k]);
      sum = static_cast<float>(static_cast<double>(sum) + scaled[k]);
    }
    if (sum == 0.0f) {
      stop_with(" ERROR: the scaled frequencies sum to 0 (no vector matched an observed pattern under"
                " the target thresholds)");
    }
    for (std::size_t k = 0; k < nuniq; ++k) {
      scaled[k] = scaled[k] / static_cast<double>(sum) / static_cast<double>(nmp);
    }

    // The rows of the observed patterns, then the class proportions they imply.
    console.put(fmt::Free().text(" 8 ... writting output"));
    const double divisor = static_cast<double>(static_cast<std::int64_t>(nmp) * patterns.npat);
    TextOutput& output = files.output;
    for (std::size_t k = 0; k < nuniq; ++k) {
      std::string& line = output.buf();
      line.push_back(' ');
      fmt::int_text(line, patterns.uniq[k]);
      line.push_back(' ');
      fmt::real_text(line, static_cast<float>(static_cast<double>(patterns.count[k]) / divisor));
      line.push_back(' ');
      fmt::real_text(line, static_cast<float>(scaled[k]));
      output.end_line();
    }
    for (int c = 1; c <= patterns.ncat; ++c) {
      float proportion = 0.0f;
      for (std::size_t k = 0; k < nuniq; ++k) {
        proportion = static_cast<float>(static_cast<double>(proportion) +
                                        static_cast<double>(patterns.n1p_at(k, c)) * scaled[k]);
      }
      console.put(fmt::Free().num(c).num(proportion));
    }
    output.close();

    write_version_banner(console, patternscaling::kTitle, kVersion, true);
    stop_normal();
  });
}

}  // namespace gs::quorvendale
