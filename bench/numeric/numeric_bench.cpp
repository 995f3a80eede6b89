// Speed of the shared numerical routines:
//   - acorn_uniform draws per second (target: at least 150 million);
//   - normal_quantile calls per second (target: at least 50 million);
//   - sort_with_companions on 10,000,000 random single-precision keys with four
//     companions, against std::sort of the same records held as a five-field struct
//     (target: at most 1.5 times the std::sort time);
//   - sort_with_companions on 1,250,000 keys of which half share one value, with four
//     companions (target: under one second).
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

struct Record {
  float key;
  float value;
  float x;
  float y;
  float z;
};

struct Columns {
  std::vector<float> key, value, x, y, z;
};

Columns random_columns(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> real(0.0f, 1.0f);
  Columns c;
  for (std::size_t k = 0; k < n; ++k) {
    c.key.push_back(real(rng));
    c.value.push_back(real(rng));
    c.x.push_back(real(rng));
    c.y.push_back(real(rng));
    c.z.push_back(real(rng));
  }
  return c;
}

void sort_columns(benchmark::State& state, const Columns& input) {
  for (auto _ : state) {
    state.PauseTiming();
    Columns c = input;
    state.ResumeTiming();
    gs::sort_with_companions(1, static_cast<int>(c.key.size()), c.key.data(), 4,
                             {c.value.data(), c.x.data(), c.y.data(), c.z.data()});
    benchmark::DoNotOptimize(c.key.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.key.size()));
}

constexpr std::size_t kLarge = 10'000'000;

void BM_SortWithCompanions_10M(benchmark::State& state) {
  static const Columns input = random_columns(kLarge, 1);
  sort_columns(state, input);
}
BENCHMARK(BM_SortWithCompanions_10M)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StdSortStruct_10M(benchmark::State& state) {
  static const Columns c = random_columns(kLarge, 1);
  std::vector<Record> input(kLarge);
  for (std::size_t k = 0; k < kLarge; ++k) {
    input[k] = Record{c.key[k], c.value[k], c.x[k], c.y[k], c.z[k]};
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Record> records = input;
    state.ResumeTiming();
    std::sort(records.begin(), records.end(),
              [](const Record& a, const Record& b) { return a.key < b.key; });
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLarge));
}
BENCHMARK(BM_StdSortStruct_10M)->Unit(benchmark::kMillisecond)->Iterations(5);

// 1,250,000 keys, half of them equal to `shared`, the rest uniform in (0, 1000).
Columns half_tied(float shared) {
  constexpr std::size_t kN = 1'250'000;
  Columns c = random_columns(kN, 2);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> coin(0, 1);
  for (float& key : c.key) key = coin(rng) ? shared : key * 1000.0f;
  return c;
}

void BM_SortHalfTied_Minimum(benchmark::State& state) {
  static const Columns input = half_tied(0.0f);
  sort_columns(state, input);
}
BENCHMARK(BM_SortHalfTied_Minimum)->Unit(benchmark::kMillisecond);

void BM_SortHalfTied_Middle(benchmark::State& state) {
  static const Columns input = half_tied(500.0f);
  sort_columns(state, input);
}
BENCHMARK(BM_SortHalfTied_Middle)->Unit(benchmark::kMillisecond);

void BM_SortHalfTied_Maximum(benchmark::State& state) {
  static const Columns input = half_tied(1000.0f);
  sort_columns(state, input);
}
BENCHMARK(BM_SortHalfTied_Maximum)->Unit(benchmark::kMillisecond);

// The gridding programs' case: 1,250,000 records by node number, half of them outside
// the grid (node 0), the others on a 500 x 500 x 10 grid, value, x, y, z carried along.
void BM_SortNodeNumbers_HalfOutside(benchmark::State& state) {
  constexpr std::size_t kN = 1'250'000;
  static const Columns c = random_columns(kN, 4);
  std::vector<std::int32_t> nodes(kN);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> coin(0, 1);
  std::uniform_int_distribution<std::int32_t> node(1, 2'500'000);
  for (auto& v : nodes) v = coin(rng) ? 0 : node(rng);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::int32_t> keys = nodes;
    Columns w = c;
    state.ResumeTiming();
    gs::sort_with_companions(1, static_cast<int>(kN), keys.data(), 4,
                             {w.value.data(), w.x.data(), w.y.data(), w.z.data()});
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kN));
}
BENCHMARK(BM_SortNodeNumbers_HalfOutside)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
