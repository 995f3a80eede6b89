/*
 * Unit tests for quorvendale's multi-Gaussian steps and pattern finding. They check Cholesky
 * factors against hand results, covariances from a nugget and from a spherical structure,
 * threshold quantiles at edge proportions, and class assignment at a threshold. They also check
 * that the hash lookup agrees across index subsets, and the pattern steps on a four-node image
 * with their console lines. Every simulation reseeds with the program's fixed seed, so its counts
 * are reproducible.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "patternscaling/quorvendale/multigaussian.h"
#include "patternscaling/quorvendale/quorvendale.h"

#include "common/testing/console_capture.h"

namespace {

using gs::patternscaling::Patterns;
using gs::quorvendale::Model;

using Capture = gs::testing::ConsoleCapture;

// The model arrays of a run that allocates nothing else.
Model new_model(int nmp, int ncat) {
  // A fresh plan, so only the model arrays count against it.
  gs::MemoryPlan arrays;
  return gs::quorvendale::allocate_model(nmp, ncat, arrays);
}

Model model_with_cov(int n, const std::vector<double>& rows) {
  Model m = new_model(n, 2);
  // The replacement must hold n·n row-major values; the factor keeps its zeros.
  m.cov = rows;
  return m;
}

TEST(QuorvendaleCholesky, TwoByTwoByHand) {
  Model m = model_with_cov(2, {4, 2, 2, 5});
  Capture c;
  gs::quorvendale::cholesky_factorisation(c.console, m);
  // The row-major L = [[2,0],[1,2]] gives 2·2=4, 1·2=2 and 1+4=5.
  EXPECT_EQ(m.factor, (std::vector<double>{2, 0, 1, 2}));
  EXPECT_EQ(m.cov, (std::vector<double>{4, 2, 2, 5}));  // the covariance stays intact
  EXPECT_EQ(c.text(), "  73 ... Choleski decomposition\n");
}

TEST(QuorvendaleCholesky, FailedPivotsWarnAndLeaveZeros) {
  // Every covariance 1 (a nugget alone): the first column is all ones, the later pivots are 0.
  Model m = model_with_cov(3, std::vector<double>(9, 1.0));
  Capture c;
  gs::quorvendale::cholesky_factorisation(c.console, m);
  // After column 1 every trailing entry is 1 - 1·1 = 0. Pivots 2 and 3 fail, their columns stay
  // zero, and two warnings are printed.
  EXPECT_EQ(m.factor, (std::vector<double>{1, 0, 0, 1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(c.text(),
            "  73 ... Choleski decomposition\nWARNING: chol - not positive definite\n"
            "WARNING: chol - not positive definite\n");
}

TEST(QuorvendaleCovariance, NuggetOnlyFillsEveryEntryWithC0) {
  gs::patternscaling::ScalingParameters p;
  p.mx = 3;
  p.my = 3;
  p.mz = 1;
  p.xsiz = p.ysiz = p.zsiz = 1.0f;
  Model m = new_model(9, 2);
  gs::quorvendale::Variogram v;
  v.c0 = 1.0f;
  Capture c;
  gs::quorvendale::template_locations(c.console, m, p);
  EXPECT_EQ(m.x, (std::vector<float>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(m.y, (std::vector<float>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(m.z, std::vector<float>(9, 0.0f));
  // With nst 0, covariance_matrix gives c0 to every pair of nodes, not only to the diagonal.
  gs::quorvendale::covariance_matrix(c.console, m, v, gs::quorvendale::rotation_table(c.console, v));
  EXPECT_EQ(m.cov, std::vector<double>(81, 1.0));
}

TEST(QuorvendaleCovariance, SphericalStructureAlongX) {
  // One spherical structure of range 4 and contribution 1: at distance 2 (half the range) the
  // covariance is 1 - 0.5 (1.5 - 0.5 x 0.25) = 0.3125; the diagonal is the total sill 1.2.
  gs::patternscaling::ScalingParameters p;
  p.mx = 3;
  p.my = p.mz = 1;
  p.xsiz = 1.0f;
  Model m = new_model(3, 2);
  gs::quorvendale::Variogram v;
  v.nst = 1;
  v.c0 = 0.2f;
  v.it[0] = 1;
  v.cc[0] = 1.0f;
  v.a_hmax[0] = v.a_hmin[0] = v.a_vert[0] = 4.0f;
  v.anis1[0] = v.anis2[0] = 1.0f;
  Capture c;
  gs::quorvendale::template_locations(c.console, m, p);
  gs::quorvendale::covariance_matrix(c.console, m, v, gs::quorvendale::rotation_table(c.console, v));
  // cov[0] is node 1 with itself; cov[2] is nodes 1 and 3, 2 apart; cov[1] is nodes 1 and 2, so
  // h/a = 0.25.
  EXPECT_FLOAT_EQ(static_cast<float>(m.cov[0]), 1.2f);
  EXPECT_FLOAT_EQ(static_cast<float>(m.cov[2]), 0.3125f);
  // Mirrored entries must be identical, not just close.
  EXPECT_EQ(m.cov[2], m.cov[6]);
  EXPECT_FLOAT_EQ(static_cast<float>(m.cov[1]), 1.0f - 0.25f * (1.5f - 0.5f * 0.0625f));
}

TEST(QuorvendaleThresholds, AbsentClassGivesMinusTenToTheTen) {
  Model m = new_model(1, 3);
  Capture c;
  gs::quorvendale::gaussian_thresholds(c.console, m, {0.0, 0.5, 0.5}, {0.2, 0.3, 0.5});
  // A cumulative proportion of 0 yields -1.0e10. It overflows the 8-wide field and prints as eight
  // stars, while the target's 0.2 prints as -0.842.
  EXPECT_EQ(m.ti_thresholds[0], -1.0e10f);
  // Both sets reach a cumulative 0.5 at the second threshold, and its quantile is 0.
  EXPECT_EQ(m.ti_thresholds[1], 0.0f);
  EXPECT_EQ(m.target_thresholds[1], 0.0f);
  EXPECT_EQ(c.text(),
            "  74 ... Calculate thresholds to match proportions\n thresholds TI, target\n"
            "********  -0.842\n   0.000   0.000\n");
}

TEST(QuorvendaleThresholds, OneClassHasNone) {
  Model m = new_model(1, 1);
  Capture c;
  gs::quorvendale::gaussian_thresholds(c.console, m, {1.0}, {1.0});
  // With ncat 1 there are no thresholds, so only the two header lines appear.
  EXPECT_EQ(c.text(), "  74 ... Calculate thresholds to match proportions\n thresholds TI, target\n");
}

Patterns listed(int ncat, std::vector<int> uniq) {
  // Only ncat, nuniq and uniq are filled, which is all simulate_vectors reads.
  Patterns p;
  p.ncat = ncat;
  p.nuniq = static_cast<int>(uniq.size());
  p.uniq = std::move(uniq);
  return p;
}

TEST(QuorvendaleSimulation, ValueEqualToAThresholdGoesToTheNextClass) {
  // One node whose correlated value is always 0 (a zero factor): 0 is not below the
  // training-image threshold 0, so every vector is class 2; it is below the target threshold.
  Model m = new_model(1, 2);
  m.ti_thresholds[0] = 0.0f;
  // The training-image threshold 0 sends y = 0 to class 2, index 2. The target 1.0e-30 keeps it in
  // class 1, index 1.
  m.target_thresholds[0] = 1.0e-30f;
  const Patterns p = listed(2, {1, 2});
  // The counts start at 7 to show that simulate_vectors resets them.
  std::vector<int> ti(2, 7), target(2, 7);
  gs::AcornState acorn;
  gs::acorn_seed(acorn, gs::quorvendale::kSeed, gs::quorvendale::kWarmUp);
  Capture c;
  gs::quorvendale::simulate_vectors(c.console, acorn, m, p, 25, ti, target);
  EXPECT_EQ(ti, (std::vector<int>{0, 25}));
  EXPECT_EQ(target, (std::vector<int>{25, 0}));
}

TEST(QuorvendaleSimulation, LookupFindsEachIndexAmongAnySubset) {
  // Three nodes, three classes, a correlated factor: with every one of the 27 indexes listed,
  // the counts add up to the number of vectors; with every third index listed, each listed
  // index gets exactly the count it had in the full list.
  auto setup = [](Model& m) {
    // The row-major lower-triangular factor correlates nodes 2 and 3 with node 1.
    m.factor = {1.0, 0.0, 0.0, 0.6, 0.8, 0.0, 0.3, 0.4, 0.866};
    m.ti_thresholds = {-0.4f, 0.4f};
    m.target_thresholds = {-0.2f, 0.7f};
  };
  std::vector<int> all;
  // With all 27 indexes listed, every vector matches, so each sum must equal the number of
  // vectors.
  for (int k = 1; k <= 27; ++k) all.push_back(k);
  std::vector<int> some;
  for (int k = 2; k <= 27; k += 3) some.push_back(k);

  auto count = [&](const std::vector<int>& uniq, std::vector<int>& ti, std::vector<int>& target) {
    Model m = new_model(3, 3);
    setup(m);
    // Each call reseeds, so both lists see the same 30000 vectors.
    gs::AcornState acorn;
    gs::acorn_seed(acorn, gs::quorvendale::kSeed, gs::quorvendale::kWarmUp);
    ti.assign(uniq.size(), 0);
    target.assign(uniq.size(), 0);
    Capture c;
    gs::quorvendale::simulate_vectors(c.console, acorn, m, listed(3, uniq), 30000, ti, target);
    return c.text();
  };
  std::vector<int> ti_all, target_all, ti_some, target_some;
  const std::string console = count(all, ti_all, target_all);
  count(some, ti_some, target_some);
  int sum_ti = 0, sum_target = 0;
  for (std::size_t k = 0; k < all.size(); ++k) {
    sum_ti += ti_all[k];
    sum_target += target_all[k];
  }
  EXPECT_EQ(sum_ti, 30000);
  EXPECT_EQ(sum_target, 30000);
  for (std::size_t k = 0; k < some.size(); ++k) {
    // all holds 1..27 in order, so index some[k] sits at position some[k] - 1.
    EXPECT_EQ(ti_some[k], ti_all[static_cast<std::size_t>(some[k] - 1)]);
    EXPECT_EQ(target_some[k], target_all[static_cast<std::size_t>(some[k] - 1)]);
  }
  // A progress line appears at every 10000th vector.
  EXPECT_EQ(console,
            "  75 ... Simulate MG vectors\n       ... random vector 10000\n       ... random vector 20000\n"
            "       ... random vector 30000\n");
}

// Two classes, a 2 x 1 x 1 template over the four nodes 1 2 2 1: the three positions show the
// indexes 3, 4 and 2.
TEST(QuorvendalePatterns, StepsWithTheirConsoleLines) {
  std::istringstream lines(
      "ti.dat\n1\n1\n4 0.5 1\n1 0.5 1\n1 0.5 1\n2 1 1\n2\n1 2\n0.5 0.5\nout.dat\n5\n");
  gs::ParameterFile par(gs::TextInput::from_stream(lines, "test.par"), "ERROR in parameter file!");
  Capture capture;
  Model model;
  gs::patternscaling::FrontEnd front = gs::quorvendale::read_parameters(capture.console, par, model);
  EXPECT_EQ(model.x.size(), 2u);
  // The image is set directly, after read_parameters has built the arrays and the lookup.
  front.image = {1, 2, 2, 1};
  Capture steps;
  const gs::quorvendale::MonteCarloPatterns found = gs::quorvendale::find_patterns(steps.console, front);
  // The positions give 1 + 0·1 + 1·2 = 3, 1 + 1 + 2 = 4 and 1 + 1 + 0 = 2, sorted to 2, 3, 4.
  EXPECT_EQ(found.patterns.uniq, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(found.patterns.count, (std::vector<int>{1, 1, 1}));
  // The rows are pattern by class: index 2 is (1, 1), index 3 is (1, 1) and index 4 is (0, 2).
  EXPECT_EQ(found.patterns.n1p, (std::vector<int>{1, 1, 1, 1, 0, 2}));
  EXPECT_EQ(found.scaled.size(), 3u);
  EXPECT_EQ(found.cnt_ti.size(), 3u);
  EXPECT_EQ(steps.text(),
            "  3 ... calculating indexes\n  4 ... sorting indexes\n  3 ... sorting\n"
            "  5 ... calculating MP frequencies\n  6 ... calculating 1P frequencies\n ccf\n");
}

}  // namespace
