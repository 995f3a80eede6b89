// The shared scores against the per-node scoring: the same PROB before every switch, bit for bit,
// and whole runs that write the same bytes, in both versions.
#include "runlength/runs/scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "runlength/runs/circle.h"
#include "runlength/runs/runs.h"
#include "runlength/runs/runs5.h"
#include "runlength/runs/straight.h"
#include "runlength/runs/tests/per_node_scoring.h"
#include "common/testing/run_in_folder.h"

namespace gs::runs {
namespace {

using testing::all_shapes;
using testing::PerNodeScoring;
using testing::score_each;

struct Case {
  int version;  // 4: straight string, 5: circle
  Parameters p;
  std::string histogram;
};

// Whether a version runs with this threshold on this many nodes (its own refusals).
bool accepted(int version, float thr, int nnodes) {
  if (version == 4) return thr >= 0.0f && thr <= 0.8f;
  if (!(thr >= 0.0f && thr <= 1.0f)) return false;
  return std::max(runs5::phase_requests(thr, nnodes)[0] - 1, 1LL) < nnodes - 1;
}

// A case of a version with its files named: "runs.par", "hist.dat" (columns 1, 2, 3), "runs.out"
// and "runs.dbg".
Case case_files(int version) {
  Case c{version, {}, ""};
  Parameters& p = c.p;
  p.histogram = "hist.dat";
  p.icoll = 1;
  p.icolwa = 2;
  p.icolwb = 3;
  p.output = "runs.out";
  p.debugging = "runs.dbg";
  p.parameter_file = "runs.par";
  return c;
}

// A random case: a string of 2 to 90 nodes (now and then up to 250 with few rows), a threshold
// the version accepts, up to 30 histogram rows whose targets lie near the counts, far beyond them
// (scores that underflow to 0) or nowhere (no rows: every score 1), and varied penalties.
Case random_case(std::mt19937& gen, int version) {
  auto uniform = [&](int lo, int hi) { return lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1)); };
  Case c = case_files(version);
  Parameters& p = c.p;
  do {
    p.nnodes = gen() % 8 == 0 ? uniform(100, 250) : uniform(2, 90);
    p.thr = static_cast<float>(uniform(0, 100)) / (version == 4 ? 125.0f : 100.0f);
  } while (!accepted(version, p.thr, p.nnodes));
  const int rows_limit = std::min(p.nnodes / 2, p.nnodes > 100 ? 8 : 30);
  const int kind = uniform(0, 9);
  const int rows = kind == 0 ? 0 : uniform(0, rows_limit);
  std::ostringstream h;
  h << "random histogram\n3\nlength\nabove\nbelow\n";
  for (int r = 1; r <= rows; ++r) {
    if (kind == 1) {
      h << r << " 50.0 50.0\n";  // far beyond any count
    } else {
      const int length = gen() % 4 == 0 ? uniform(1, p.nnodes) : r;
      h << length << ' ' << 0.5 * std::pow(0.8, r - 1) * uniform(0, 20) / 10.0 << ' '
        << 0.5 * std::pow(0.75, r - 1) * uniform(0, 20) / 10.0 << '\n';
    }
  }
  c.histogram = h.str();
  const float ww[] = {1.4f, 1.0f, 2.0f, 0.7f};
  const float aa[] = {10.0f, 3.0f, 1.5f, 25.0f};
  p.ww = ww[gen() % 4];
  p.aa = aa[gen() % 4];
  p.seed = uniform(0, (1 << 30) - 1);
  p.nreal = uniform(1, 2);
  return c;
}

class SharedScoresInFolder : public gs::testing::InTempFolder {
 protected:
  // The simulation of a case, prepared in the current folder.
  static Simulation prepared(const Case& c, Console& console) {
    write("hist.dat", c.histogram);
    AcornState rng;
    EXPECT_TRUE(acorn_seed(rng, c.p.seed, 50000));
    return prepare(console, c.p, rng, c.version == 4 ? version4() : runs5::version5());
  }
  static void realize(const Case& c, Simulation& s) {
    for (int r = 1; r <= c.p.nreal; ++r) {
      if (c.version == 4) {
        realization(s, r);
      } else {
        runs5::realization(s, r);
      }
    }
  }
  static std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
};

// A long string whose runs persist, as in the benchmark: hundreds of distinct keys a switch, in
// many blocks of lanes.
Case long_string_case(int version, int nnodes) {
  Case c = case_files(version);
  Parameters& p = c.p;
  p.nnodes = nnodes;
  p.thr = 0.5f;
  p.ww = 1.4f;
  p.aa = 10.0f;
  p.seed = 69069;
  p.nreal = 1;
  std::ostringstream h;
  h << "persistent runs\n3\nlength\nabove\nbelow\n";
  for (int l = 1; l <= 40; ++l) h << l << ' ' << 0.5 * std::pow(0.9, l - 1) << ' ' << 0.5 * std::pow(0.85, l - 1) << '\n';
  c.histogram = h.str();
  return c;
}

class SharedScoresAgree : public SharedScoresInFolder {
 protected:
  // Runs the case, checking before every switch that PROB is bit for bit the PROB of the
  // per-node scoring and that every class-A node holds the key of its own shape. Returns the
  // passes and the most distinct keys of a pass.
  std::pair<long, std::size_t> check(const Case& c) {
    const StraightString string;
    const CircularString circle;
    const Geometry& g = c.version == 4 ? static_cast<const Geometry&>(string) : circle;
    std::istringstream in;
    std::ostringstream out;
    Console console(in, out);
    Simulation s = prepared(c, console);
    const int top = 2 * s.maxl;
    const auto* shared = dynamic_cast<const SharedScores*>(s.scoring.get());
    EXPECT_NE(shared, nullptr);
    if (shared == nullptr) return {0, 0};
    long passes = 0;
    std::size_t most_keys = 0;
    std::string failure;
    std::vector<double> each(s.st.prob.size());
    s.after_scoring = [&](const RunState& st) {
      ++passes;
      most_keys = std::max(most_keys, shared->keys());
      if (!failure.empty()) return;
      std::fill(each.begin(), each.end(), 0.0);
      score_each(st, all_shapes(st, g), top, s.penalty, each);
      for (int i = 1; i <= st.n; ++i) {
        ScoreKey key{};
        const bool held = shared->key_of(i, key);
        if (bits(st.prob[i]) != bits(each[i]) || held != (st.ind[i] > 0) ||
            (held && !(key == score_key(g.shape(st, i), top)))) {
          failure = "node " + std::to_string(i) + " PROB " + std::to_string(st.prob[i]) + " per node " +
                    std::to_string(each[i]);
          return;
        }
      }
    };
    realize(c, s);
    EXPECT_EQ(failure, "") << "version " << c.version << " nodes " << c.p.nnodes << " thr " << c.p.thr << " rows "
                           << s.maxl << "\n"
                           << c.histogram;
    return {passes, most_keys};
  }
};

// Before every switch of many random runs, the shared scores are those of the per-node scoring.
TEST_F(SharedScoresAgree, BeforeEverySwitchOfRandomRuns) {
  std::mt19937 gen(20240611);
  long passes = 0;
  for (int trial = 0; trial < 160 && !HasFailure(); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    passes += check(random_case(gen, trial % 2 == 0 ? 4 : 5)).first;
  }
  EXPECT_GT(passes, 20000);
}

// Likewise on long strings, whose switches have keys enough for many blocks of lanes.
TEST_F(SharedScoresAgree, BeforeEverySwitchOfLongStrings) {
  for (const int version : {4, 5}) {
    const auto [passes, most_keys] = check(long_string_case(version, 800));
    EXPECT_GT(passes, 400);
    EXPECT_GT(most_keys, 4u * KeyProducts::kLanes) << "version " << version;
  }
}

// Whole runs with the shared and with the per-node scoring write the same console, debugging
// file, "debug.out", output file and "expruns.out", at every debugging level.
TEST_F(SharedScoresInFolder, WholeRunsWriteTheSameBytes) {
  std::mt19937 gen(77);
  for (int trial = 0; trial < 18; ++trial) {
    // The last two: long strings at level 0, with many blocks of lanes.
    Case c = trial < 16 ? random_case(gen, trial % 2 == 0 ? 4 : 5) : long_string_case(trial % 2 == 0 ? 4 : 5, 800);
    c.p.idbg = trial < 16 ? trial / 2 % 4 : 0;
    std::string text[2];
    std::string files[2];
    for (int form = 0; form < 2; ++form) {
      const std::filesystem::path folder = dir_ / (form == 0 ? "shared" : "each");
      std::filesystem::create_directory(folder);
      const gs::testing::WorkingFolder in_folder(folder);
      std::istringstream in;
      std::ostringstream out;
      Console console(in, out);
      {
        Simulation s = prepared(c, console);
        if (form == 1) s.scoring = std::make_unique<PerNodeScoring>(2 * s.maxl);
        realize(c, s);
        s.debug_blocks->wait();
        s.output.close();
        s.dbg.close();
        s.expruns.close();
        s.debug_out.close();
      }
      console.out().flush();
      text[form] = out.str();
      for (const char* name : {"runs.dbg", "debug.out", "runs.out", "expruns.out"}) files[form] += read(name);
    }
    EXPECT_EQ(text[0], text[1]) << "trial " << trial;
    ASSERT_TRUE(files[0] == files[1]) << "trial " << trial << " version " << c.version << " level " << c.p.idbg;
    EXPECT_GT(files[0].size(), 100u);
  }
}

}  // namespace
}  // namespace gs::runs
