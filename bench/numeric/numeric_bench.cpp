// Speed of the shared numerical routines:
//   - acorn_uniform draws per second (target: at least 150 million);
//   - normal_quantile calls per second (target: at least 50 million);
//   - sort_with_companion on 10,000,000 random node numbers with their values, against std::sort
//     of the same records held as pairs (target: at most 1.5 times the std::sort time);
//   - sort_with_companion on 1,250,000 node numbers of which half share one node (target: under
//     one second), half outside the grid, and in an organ-pipe order;
//   - sort_with_companion on 1,250,000 node numbers over 2,500,000 nodes (tavimoranthel's
//     benchmark run) shared by 1, 2, 4 and 8 threads (wall time).
// Run: build-bench/bin/numeric_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "common/normal.h"
#include "common/random.h"
#include "common/sorting.h"

namespace {

void BM_AcornUniform(benchmark::State& state) {
  constexpr int kDraws = 1 << 20;
  gs::AcornState acorn;
  gs::acorn_seed(acorn, 69069, 50000);
  for (auto _ : state) {
    double sum = 0.0;
    for (int n = 0; n < kDraws; ++n) sum += gs::acorn_uniform(acorn);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_AcornUniform);

void BM_NormalQuantile(benchmark::State& state) {
  constexpr int kCalls = 1 << 16;
  std::vector<double> p(kCalls);
  gs::AcornState acorn;
  gs::acorn_seed(acorn, 6784585, 50000);
  for (double& v : p) v = gs::acorn_uniform(acorn);
  for (auto _ : state) {
    float sum = 0.0f;
    for (const double v : p) {
      float score = 0.0f;
      int ierr = 0;
      gs::normal_quantile(v, score, ierr);
      sum += score;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_NormalQuantile);

// Node numbers with their values, as the gridding of scattered data sorts them.
struct Nodes {
  std::vector<std::int32_t> key;
  std::vector<float> value;
};

// n records: `outside` of every 1,000 outside the grid (node 0), the others on a grid of `nodes`
// nodes, the values random.
Nodes random_nodes(std::size_t n, std::int32_t nodes, int outside, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::int32_t> node(1, nodes);
  std::uniform_int_distribution<int> permille(0, 999);
  std::uniform_real_distribution<float> real(0.0f, 1.0f);
  Nodes c;
  for (std::size_t k = 0; k < n; ++k) {
    c.key.push_back(permille(rng) < outside ? 0 : node(rng));
    c.value.push_back(real(rng));
  }
  return c;
}

void sort_nodes(benchmark::State& state, const Nodes& input, int threads = 1) {
  for (auto _ : state) {
    state.PauseTiming();
    Nodes c = input;
    state.ResumeTiming();
    gs::sort_with_companion(1, static_cast<int>(c.key.size()), c.key.data(), c.value.data(), threads);
    benchmark::DoNotOptimize(c.key.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.key.size()));
}

constexpr std::size_t kLarge = 10'000'000;

void BM_SortNodeNumbers_10M(benchmark::State& state) {
  static const Nodes input = random_nodes(kLarge, 2'000'000'000, 0, 1);
  sort_nodes(state, input);
}
BENCHMARK(BM_SortNodeNumbers_10M)->Unit(benchmark::kMillisecond)->Iterations(5);

struct Record {
  std::int32_t key;
  float value;
};

void BM_StdSortPairs_10M(benchmark::State& state) {
  static const Nodes c = random_nodes(kLarge, 2'000'000'000, 0, 1);
  std::vector<Record> input(kLarge);
  for (std::size_t k = 0; k < kLarge; ++k) input[k] = Record{c.key[k], c.value[k]};
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Record> records = input;
    state.ResumeTiming();
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLarge));
}
BENCHMARK(BM_StdSortPairs_10M)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr std::size_t kGridded = 1'250'000;

// Half the records in one node: the smallest, a middle one, the largest.
Nodes half_tied(std::int32_t shared) {
  Nodes c = random_nodes(kGridded, 2'500'000, 0, 2);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> coin(0, 1);
  for (std::int32_t& key : c.key) key = coin(rng) ? shared : key;
  return c;
}

void BM_SortHalfTied_Minimum(benchmark::State& state) {
  static const Nodes input = half_tied(1);
  sort_nodes(state, input);
}
BENCHMARK(BM_SortHalfTied_Minimum)->Unit(benchmark::kMillisecond);

void BM_SortHalfTied_Middle(benchmark::State& state) {
  static const Nodes input = half_tied(1'250'000);
  sort_nodes(state, input);
}
BENCHMARK(BM_SortHalfTied_Middle)->Unit(benchmark::kMillisecond);

void BM_SortHalfTied_Maximum(benchmark::State& state) {
  static const Nodes input = half_tied(2'500'000);
  sort_nodes(state, input);
}
BENCHMARK(BM_SortHalfTied_Maximum)->Unit(benchmark::kMillisecond);

// The gridding programs' case: 1,250,000 records, half of them outside the grid (node 0), the
// others on a 500 x 500 x 10 grid.
void BM_SortNodeNumbers_HalfOutside(benchmark::State& state) {
  static const Nodes input = random_nodes(kGridded, 2'500'000, 500, 4);
  sort_nodes(state, input);
}
BENCHMARK(BM_SortNodeNumbers_HalfOutside)->Unit(benchmark::kMillisecond);

// The records of tavimoranthel's benchmark run: 1,250,000 node numbers on a 500 x 500 x 10 grid,
// the sort shared by state.range(0) threads.
void BM_SortNodeNumbers_Shared(benchmark::State& state) {
  static const Nodes input = random_nodes(kGridded, 2'500'000, 0, 5);
  sort_nodes(state, input, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SortNodeNumbers_Shared)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,250,000 distinct node numbers in an organ-pipe order (odd numbers up, even numbers down),
// which defeats a middle pivot (target: under one second with the whole run of tavimoranthel).
void BM_SortNodeNumbers_OrganPipe(benchmark::State& state) {
  Nodes input;
  const auto n = static_cast<std::int32_t>(kGridded);
  for (std::int32_t k = 0; k < n; ++k) {
    input.key.push_back(k < n / 2 ? 2 * k + 1 : 2 * (n - k));
    input.value.push_back(static_cast<float>(k));
  }
  sort_nodes(state, input);
}
BENCHMARK(BM_SortNodeNumbers_OrganPipe)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
