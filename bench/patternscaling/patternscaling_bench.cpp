// Speed of the pattern-scaling programs:
//   - quorvendale-tumbrex table writer: 2 classes and a 5 x 5 template give 2^25 rows
//     (target: at least 200 MB/s of output into a file);
//   - quorvendale-tumbrex iteration: 4 classes, a 3 x 3 template, a 1000 x 1000 training image
//     of independent random classes, 1000 iterations (reported as iterations per second), next
//     to the same iteration with one power per pattern and class;
//   - quorvendale Monte Carlo: 3 classes, a 3 x 3 x 1 template, training images of 50 x 50 and
//     500 x 500 random nodes (about 2,000 and all 19,683 possible distinct patterns): vectors
//     per second (target: at least one million, the same for both sizes).
// Run: build-bench/bin/patternscaling_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/random.h"
#include "patternscaling/patterns.h"
#include "patternscaling/template_arithmetic.h"
#include "patternscaling/quorvendale-tumbrex/tumbrex.h"
#include "patternscaling/quorvendale/multigaussian.h"
#include "patternscaling/quorvendale/quorvendale.h"

namespace {

using gs::patternscaling::FrontEnd;
using gs::patternscaling::Patterns;
using gs::patternscaling::TemplateArithmetic;

const TemplateArithmetic& kReal = gs::patternscaling::real_template();
const TemplateArithmetic& kWhole = gs::patternscaling::whole_template();

// Gives each routine under test a console whose input and output are string streams, so their
// messages stay in memory.
struct Sink {
  std::istringstream in;
  std::ostringstream out;
  gs::Console console{in, out};
};

// The distinct patterns of a square training image of independent random classes.
Patterns random_image_patterns(const TemplateArithmetic& arithmetic, int n, int m, int ncat, unsigned seed) {
  // Describes an n x n x 1 image and an m x m x 1 template. With n = 1000 and m = 3 there are 998
  // positions each way, so npat = 996,004, and nmp = 9 digits.
  FrontEnd f;
  auto& p = f.p;
  p.nx = p.ny = n;
  p.nz = 1;
  p.nxy = static_cast<std::int64_t>(n) * n;
  p.nxyz = p.nxy;
  p.mx = p.my = m;
  p.mz = 1;
  p.mx_real = p.my_real = static_cast<float>(m);
  p.mz_real = 1.0f;
  p.nmp_real = static_cast<float>(m * m);
  p.nmp = p.digits = m * m;
  p.ncat = ncat;
  p.npx = p.npy = n - m + 1;
  p.npz = 1;
  p.npat = static_cast<std::int64_t>(p.npx) * p.npy;
  std::mt19937 random(seed);
  f.image.resize(static_cast<std::size_t>(p.nxyz));
  // random() % ncat + 1 gives classes 1..ncat with no spatial link between nodes.
  for (int& c : f.image) c = static_cast<int>(random() % static_cast<unsigned>(ncat)) + 1;
  f.index_grid.resize(static_cast<std::size_t>(p.npat));
  f.keys.resize(static_cast<std::size_t>(p.npat));
  namespace ps = gs::patternscaling;
  // The pattern steps run in this order: index the patterns, sort their keys, allocate the
  // distinct patterns from the sort's result, allocate their class counts, gather them, then count
  // each pattern's classes.
  ps::index_patterns(f, arithmetic);
  Patterns patterns = ps::allocate_distinct_patterns(f, ps::sort_pattern_keys(f));
  ps::allocate_class_counts(patterns, f.arrays);
  ps::gather_distinct_patterns(f, patterns);
  ps::count_pattern_classes(p, patterns, arithmetic);
  return patterns;
}

// 2 classes over 25 template nodes give 2^25 = 33,554,432 rows. The 1000 observed keys are 1,
// 33001, ..., 32,967,001, all below that. Each key has 12 and 13 nodes of its two classes, which
// sum to 25.
void BM_TumbrexTableWriter(benchmark::State& state) {
  // 2 classes, 25 template nodes: 33,554,432 rows, a thousand of them observed.
  Patterns p;
  p.ncat = 2;
  p.npat = 1000;
  std::vector<double> freq;
  for (int k = 0; k < 1000; ++k) {
    p.uniq.push_back(1 + k * 33000);
    p.count.push_back(1);
    p.n1p.push_back(12);
    p.n1p.push_back(13);
    freq.push_back(1.0e-3 / 25.0 * (1.0 + 0.001 * k));
  }
  p.nuniq = 1000;
  char name[] = "/tmp/gs-table-bench-XXXXXX";
  // mkstemp only reserves a unique name. Each iteration recreates the file through TextOutput and
  // measures its size afterwards.
  const int fd = mkstemp(name);
  close(fd);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    Sink sink;
    gs::TextOutput out = gs::TextOutput::create(name);
    gs::quorvendale_tumbrex::write_pattern_table(sink.console, out, p, freq, 25.0f);
    out.close();
    std::FILE* f = std::fopen(name, "rb");
    std::fseek(f, 0, SEEK_END);
    // The file size after each pass is added up, so SetBytesProcessed reports the writer's output
    // rate.
    bytes += std::ftell(f);
    std::fclose(f);
  }
  std::remove(name);
  state.SetBytesProcessed(bytes);
  // A fixed count of 2^25, not measured.
  state.counters["rows"] = 33554432;
}
BENCHMARK(BM_TumbrexTableWriter)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_TumbrexIteration(benchmark::State& state) {
  // Static, so the patterns of the million-node image are built once and shared by every run of
  // the benchmark.
  static const Patterns p = random_image_patterns(kReal, 1000, 3, 4, 11);
  const std::vector<double> targets = {0.1, 0.2, 0.3, 0.4};
  const int niter = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Sink sink;
    std::vector<double> current = {0.25, 0.25, 0.25, 0.25}, previous(4);
    std::vector<double> freq(static_cast<std::size_t>(p.nuniq));
    // 9.0f is the number of template nodes (3 x 3). niter comes from Arg, here 1000 iterations in
    // one timed pass.
    gs::quorvendale_tumbrex::scale_pattern_frequencies(sink.console, p, 9.0f, targets, current, previous, niter, freq);
    benchmark::DoNotOptimize(freq.data());
  }
  state.SetItemsProcessed(state.iterations() * niter);
  state.counters["distinct_patterns"] = p.nuniq;
  state.counters["iterations_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * niter),
                                                          benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TumbrexIteration)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same iteration with one power per pattern and class, for comparison.
void BM_TumbrexIterationOnePowerEach(benchmark::State& state) {
  static const Patterns p = random_image_patterns(kReal, 1000, 3, 4, 11);
  const std::vector<double> targets = {0.1, 0.2, 0.3, 0.4};
  const int niter = static_cast<int>(state.range(0));
  const auto ncat = static_cast<std::size_t>(p.ncat);
  for (auto _ : state) {
    std::vector<double> current = {0.25, 0.25, 0.25, 0.25}, previous(4);
    std::vector<double> freq(static_cast<std::size_t>(p.nuniq));
    // Starts from each pattern's share of the positions. Each iteration multiplies it, for every
    // class, by (target / previous)^(n1p / 9). For example, a pattern with 3 nodes of class 1 gets
    // (0.1 / 0.25)^(1/3) from that class.
    for (std::size_t k = 0; k < freq.size(); ++k) freq[k] = static_cast<double>(p.count[k]) / static_cast<double>(p.npat);
    for (int it = 0; it < niter; ++it) {
      previous = current;
      std::fill(current.begin(), current.end(), 0.0);
      for (std::size_t k = 0; k < freq.size(); ++k)
        for (std::size_t c = 0; c < ncat; ++c)
          freq[k] = std::pow(targets[c] / previous[c],
                             static_cast<double>(static_cast<float>(p.n1p[k * ncat + c]) / 9.0f)) * freq[k];
      // The next iteration's current values are the sums of n1p times frequency over the patterns.
      for (std::size_t k = 0; k < freq.size(); ++k)
        for (std::size_t c = 0; c < ncat; ++c) current[c] += p.n1p[k * ncat + c] * freq[k];
    }
    benchmark::DoNotOptimize(freq.data());
  }
  state.SetItemsProcessed(state.iterations() * niter);
  state.counters["iterations_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * niter),
                                                          benchmark::Counter::kIsRate);
}
// Only 50 iterations, since each makes one pow call per pattern and class. The per-second counter
// keeps it comparable with the 1000-iteration run.
BENCHMARK(BM_TumbrexIterationOnePowerEach)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_QuorvendaleMonteCarlo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // The image size comes from Arg. 50 x 50 gives 48 x 48 = 2,304 positions. 500 x 500 gives
  // 248,004 positions, enough to meet all 3^9 = 19,683 possible patterns.
  const Patterns p = random_image_patterns(kWhole, n, 3, 3, 5);
  gs::MemoryPlan arrays;
  gs::quorvendale::Model model = gs::quorvendale::allocate_model(9, 3, arrays);
  gs::patternscaling::ScalingParameters geometry;
  geometry.mx = geometry.my = 3;
  geometry.mz = 1;
  geometry.xsiz = geometry.ysiz = geometry.zsiz = 1.0f;
  // One structure: nugget 0.1, contribution 0.9, range 10 in every direction, no anisotropy.
  gs::quorvendale::Variogram v;
  v.nst = 1;
  v.c0 = 0.1f;
  v.it[0] = 1;
  v.cc[0] = 0.9f;
  v.a_hmax[0] = v.a_hmin[0] = v.a_vert[0] = 10.0f;
  v.anis1[0] = v.anis2[0] = 1.0f;
  Sink sink;
  // Setup order for simulate_vectors: template locations, the covariance matrix built with the
  // rotation table, its Cholesky factor, then the thresholds.
  gs::quorvendale::template_locations(sink.console, model, geometry);
  gs::quorvendale::covariance_matrix(sink.console, model, v, gs::quorvendale::rotation_table(sink.console, v));
  gs::quorvendale::cholesky_factorisation(sink.console, model);
  gs::quorvendale::gaussian_thresholds(sink.console, model, {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0.2, 0.3, 0.5});
  constexpr int kVectors = 1000000;
  // ti and target have one slot per distinct pattern of the training image.
  std::vector<int> ti(static_cast<std::size_t>(p.nuniq)), target(ti.size());
  gs::AcornState acorn;
  // Seeded once outside the loop, so each iteration continues the stream instead of repeating the
  // same vectors.
  gs::acorn_seed(acorn, gs::quorvendale::kSeed, gs::quorvendale::kWarmUp);
  for (auto _ : state) {
    Sink out;
    gs::quorvendale::simulate_vectors(out.console, acorn, model, p, kVectors, ti, target);
    benchmark::DoNotOptimize(ti.data());
  }
  state.SetItemsProcessed(state.iterations() * kVectors);
  state.counters["distinct_patterns"] = p.nuniq;
  state.counters["vectors_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kVectors,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuorvendaleMonteCarlo)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
