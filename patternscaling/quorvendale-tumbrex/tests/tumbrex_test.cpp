#include "patternscaling/quorvendale-tumbrex/tumbrex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/console_capture.h"
#include "common/testing/temp_folder.h"

namespace {

using gs::patternscaling::Patterns;

using Capture = gs::testing::ConsoleCapture;

Patterns make_patterns(int ncat, std::int64_t npat, std::vector<int> uniq, std::vector<int> count,
                       std::vector<int> n1p) {
  Patterns p;
  p.ncat = ncat;
  p.npat = npat;
  p.nuniq = static_cast<int>(uniq.size());
  p.uniq = std::move(uniq);
  p.count = std::move(count);
  p.n1p = std::move(n1p);
  return p;
}

struct Scaled {
  std::vector<double> freq, current;
  std::string console;
};

Scaled scale(const Patterns& p, float nmp, std::vector<double> targets, std::vector<double> proportions, int niter) {
  Capture capture;
  Scaled s;
  s.freq.assign(static_cast<std::size_t>(p.nuniq), 0.0);
  std::vector<double> previous(proportions.size());
  gs::quorvendale_tumbrex::scale_pattern_frequencies(capture.console, p, nmp, targets, proportions, previous, niter,
                                                     s.freq);
  s.current = proportions;
  s.console = capture.text();
  return s;
}

// Nodes 1 1 2 with a one-node template: frequencies 2/3 and 1/3; targets 0.5 0.5 bring both
// to 0.5 in one iteration, worked out by hand. The double-precision steps (thirds, a ratio, a
// product) leave a few roundings: about nine units in the last place of 0.5.
constexpr double kFewRoundings = 1e-15;

TEST(TumbrexScaling, OneIterationByHand) {
  const Patterns p = make_patterns(2, 3, {1, 2}, {2, 1}, {1, 0, 0, 1});
  Scaled s = scale(p, 1.0f, {0.5, 0.5}, {2.0 / 3.0, 1.0 / 3.0}, 1);
  EXPECT_NEAR(s.freq[0], 0.5, kFewRoundings);
  EXPECT_NEAR(s.freq[1], 0.5, kFewRoundings);
  EXPECT_NEAR(s.current[0], 0.5, kFewRoundings);
  EXPECT_NEAR(s.current[1], 0.5, kFewRoundings);
  EXPECT_EQ(s.console, "  6 ... scaling frequencies\n");
}

TEST(TumbrexScaling, TargetsEqualToTheImageLeaveTheFrequencies) {
  // Two classes in equal parts, a 2-node template.
  const Patterns p = make_patterns(2, 4, {1, 2, 3, 4}, {1, 1, 1, 1}, {2, 0, 1, 1, 1, 1, 0, 2});
  Scaled s = scale(p, 2.0f, {0.5, 0.5}, {0.5, 0.5}, 1);
  for (double f : s.freq) EXPECT_EQ(f, 0.25);
}

TEST(TumbrexScaling, ProgressEveryHundredIterations) {
  const Patterns p = make_patterns(2, 2, {1, 2}, {1, 1}, {1, 0, 0, 1});
  EXPECT_EQ(scale(p, 1.0f, {0.4, 0.6}, {0.5, 0.5}, 50).console, "  6 ... scaling frequencies\n");
  EXPECT_EQ(scale(p, 1.0f, {0.4, 0.6}, {0.5, 0.5}, 250).console,
            "  6 ... scaling frequencies\n    ... iteration 100\n    ... iteration 200\n");
}

TEST(TumbrexScaling, ClassWithoutShareChangesNothing) {
  // Class 2 absent from the image (proportion 0), and class 1 driven to 0 by its target:
  // every frequency stays a finite number.
  const Patterns p = make_patterns(3, 4, {1, 3, 7, 9}, {1, 1, 1, 1}, {2, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 2});
  Scaled s = scale(p, 2.0f, {0.0, 0.3, 0.7}, {0.5, 0.0, 0.5}, 20);
  for (double f : s.freq) EXPECT_TRUE(std::isfinite(f));
  EXPECT_EQ(s.freq[0], 0.0);  // both nodes of class 1
  EXPECT_EQ(s.current[0], 0.0);
  EXPECT_EQ(s.current[1], 0.0);
  EXPECT_GT(s.freq[3], 0.0);
}

// The literal rule: for every pattern and class, (target / previous)^(n1p / nmp) with the
// exponent in single precision, one power each.
std::vector<double> literal_scaling(const Patterns& p, float nmp, const std::vector<double>& targets,
                                    std::vector<double> current, int niter) {
  std::vector<double> freq(static_cast<std::size_t>(p.nuniq));
  for (std::size_t k = 0; k < freq.size(); ++k) freq[k] = static_cast<double>(p.count[k]) / static_cast<double>(p.npat);
  const auto ncat = static_cast<std::size_t>(p.ncat);
  for (int it = 1; it <= niter; ++it) {
    std::vector<double> previous = current;
    std::fill(current.begin(), current.end(), 0.0);
    for (std::size_t k = 0; k < freq.size(); ++k)
      for (std::size_t c = 0; c < ncat; ++c) {
        const int n = p.n1p[k * ncat + c];
        const double e = static_cast<double>(static_cast<float>(n) / nmp);
        freq[k] = (previous[c] == 0.0 ? 1.0 : std::pow(targets[c] / previous[c], e)) * freq[k];
      }
    for (std::size_t k = 0; k < freq.size(); ++k)
      for (std::size_t c = 0; c < ncat; ++c) current[c] = current[c] + p.n1p[k * ncat + c] * freq[k];
  }
  return freq;
}

TEST(TumbrexScaling, PrecomputedFactorsGiveTheSameBits) {
  // Random patterns of 4 classes over a 9-node template.
  std::mt19937 random(7);
  Patterns p;
  p.ncat = 4;
  std::int64_t npat = 0;
  for (int index = 1; index <= 4000; index += 1 + static_cast<int>(random() % 7)) {
    p.uniq.push_back(index);
    p.count.push_back(1 + static_cast<int>(random() % 9));
    npat += p.count.back();
    std::vector<int> ones(4, 0);
    for (int n = 0; n < 9; ++n) ++ones[random() % 4];
    p.n1p.insert(p.n1p.end(), ones.begin(), ones.end());
  }
  p.nuniq = static_cast<int>(p.uniq.size());
  p.npat = npat;
  const std::vector<double> targets = {0.1, 0.2, 0.3, 0.4}, start = {0.25, 0.3, 0.2, 0.25};
  Scaled s = scale(p, 9.0f, targets, start, 30);
  const std::vector<double> expected = literal_scaling(p, 9.0f, targets, start, 30);
  ASSERT_EQ(s.freq.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(s.freq[k], expected[k]) << k;
}

TEST(TumbrexTable, EveryIndexHasARow) {
  const gs::testing::TempFolder folder("gs-tumbrex");
  // Two classes, a 2-node template: indexes 1..4, patterns 2 and 3 observed.
  const Patterns p = make_patterns(2, 4, {2, 3}, {1, 3}, {1, 1, 1, 1});
  Capture capture;
  {
    gs::TextOutput out = gs::TextOutput::create("table.out");
    gs::quorvendale_tumbrex::write_pattern_table(capture.console, out, p, {0.125, 0.375}, 2.0f);
    out.close();
  }
  EXPECT_EQ(gs::testing::read_file("table.out"),
            " Class\n Frequency\n Scaled\n 1 0.0 0.0\n 2 0.25 0.25\n 3 0.75 0.75\n 4 0.0 0.0\n");
  // Console: class c sums n1p(k, c) x freq(k): 0.125 + 0.375 for both classes.
  EXPECT_EQ(capture.text(), "  7 ... writting output\n 1 0.5\n 2 0.5\n");
}

// Two classes, a 2 x 1 x 1 template over the four nodes 1 2 2 1: the three positions show the
// indexes 3, 4 and 2.
TEST(TumbrexPatterns, StepsWithTheirConsoleLines) {
  std::istringstream lines(
      "ti.dat\n1\n1\n4 0.5 1\n1 0.5 1\n1 0.5 1\n2 1 1\n2\n1 2\n0.5 0.5\nout.dat\n5\n");
  gs::ParameterFile par(gs::TextInput::from_stream(lines, "test.par"), "ERROR in parameter file!");
  Capture capture;
  gs::patternscaling::FrontEnd front = gs::quorvendale_tumbrex::read_parameters(capture.console, par);
  front.image = {1, 2, 2, 1};
  Capture steps;
  const gs::quorvendale_tumbrex::ScalingPatterns found = gs::quorvendale_tumbrex::find_patterns(steps.console, front);
  EXPECT_EQ(found.patterns.uniq, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(found.patterns.count, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(found.patterns.n1p, (std::vector<int>{1, 1, 1, 1, 0, 2}));
  EXPECT_EQ(found.freq.size(), 3u);
  EXPECT_EQ(steps.text(),
            "  2 ... calculating and storing indexes\n  3 ... sorting\n  4 ... calculating MP frequencies\n"
            "  5 ... calculating 1P frequencies\n");
}

}  // namespace
