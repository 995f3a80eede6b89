#include "runlength/runs/runs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "runlength/runs/tests/recount.h"
#include "runlength/runs/tests/run_folder.h"

namespace gs::runs {
namespace {

struct Schedule {
  float thr;
  std::array<long long, 5> switches;
};

TEST(RunsSchedule, SwitchesAtOneThousandNodes) {
  const Schedule cases[] = {
      {0.5f, {750, 375, 188, 94, 31}},
      {0.3f, {850, 225, 113, 56, 19}},  // 0.3 is slightly above 0.3: phase 3 gives 112.5000045
      {0.7f, {650, 525, 262, 131, 44}},
      {0.8f, {600, 600, 300, 150, 50}},
      {0.0f, {1000, 0, 0, 0, 0}},
  };
  for (const Schedule& c : cases) EXPECT_EQ(phase_switches(c.thr, 1000), c.switches) << c.thr;
}

class RunsInFolder : public testing::InTempFolder {};

struct WholeRun {
  const char* thr;
  std::vector<int> switches;  // per phase
  int ones;                   // class-B nodes at the end
  int reports;                // console reports of the counts
};

// With no histogram rows every class-A node scores 1 and the node choice is a plain draw; the
// schedule alone decides how many nodes each phase turns and when the counts are reported.
TEST_F(RunsInFolder, PhasesOfARealizationOfOneThousandNodes) {
  const WholeRun cases[] = {
      {"0.5", {750, 375, 188, 94, 31}, 500, 5},
      {"0.3", {850, 225, 113, 56, 19}, 701, 1},
      {"0.7", {650, 525, 262, 131, 44}, 300, 0},
      {"0.8", {600, 600, 300, 150, 50}, 200, 0},
      {"0.0", {1000, 1, 1, 1, 1}, 1000, 0},
  };
  for (const WholeRun& c : cases) {
    write("runs.par", parameters(c.thr, 1000, 1, 0));
    write("hist.dat", empty_histogram());
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(run({"runs.par"}, in, out, err), 0) << err.str();
    EXPECT_EQ(switches_per_phase(1000), c.switches) << c.thr;
    const std::vector<std::string> output = lines("runs.out");
    ASSERT_EQ(output.size(), 1003u);
    EXPECT_EQ(count({output.begin() + 3, output.end()}, " 1"), c.ones) << c.thr;
    std::vector<std::string> console;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) console.push_back(line);
    EXPECT_EQ(count(console, "  Current  histogram above"), c.reports) << c.thr;
    EXPECT_EQ(count(console, "  Alternating 5"), 1);
  }
}

// Two runs with the same parameters give the same files; the realizations follow each other.
TEST_F(RunsInFolder, SameSeedSameFiles) {
  write("runs.par", parameters("0.4", 30, 3, 2));
  write("hist.dat", "h\n3\nl\na\nb\n1 0.4 0.3\n2 0.2 0.15\n3 0.1 0.05\n");
  std::istringstream in;
  std::ostringstream out1, out2, err;
  ASSERT_EQ(run({"runs.par"}, in, out1, err), 0) << err.str();
  const auto dbg = lines("runs.dbg"), debug = lines("debug.out"), output = lines("runs.out");
  ASSERT_EQ(run({"runs.par"}, in, out2, err), 0) << err.str();
  EXPECT_EQ(out1.str(), out2.str());
  EXPECT_EQ(lines("runs.dbg"), dbg);
  EXPECT_EQ(lines("debug.out"), debug);
  EXPECT_EQ(lines("runs.out"), output);
  EXPECT_EQ(output.size(), 3u + 3 * 30);
  EXPECT_EQ(lines("expruns.out").size(), 5u + 4 * 6);
}

// Whole realizations of the program's own loop: after every switch the incremental state equals
// a full recount of the string.
TEST_F(RunsInFolder, EverySwitchAgreesWithAFullRecount) {
  write("hist.dat", "h\n3\nl\na\nb\n1 0.5 0.5\n2 0.35 0.3\n3 0.25 0.18\n4 0.15 0.1\n5 0.1 0.05\n"
                    "6 0.05 0.02\n8 0.02 0.0\n");
  for (float thr : {0.0f, 0.2f, 0.5f, 0.8f}) {
    AcornState rng;
    ASSERT_TRUE(acorn_seed(rng, 4711, 50000));
    std::istringstream in;
    std::ostringstream out;
    Console console(in, out);
    Simulation s = prepare(console, direct(thr, 90, 2), rng, version4());
    long switches = 0;
    s.after_switch = [&](const RunState& st) {
      ++switches;
      ASSERT_NO_FATAL_FAILURE(testing::expect_consistent(st, false)) << "thr " << thr << " switch " << switches;
    };
    realization(s, 1);
    realization(s, 2);
    EXPECT_GT(switches, 2 * 90) << thr;
  }
}

// With 125 histogram rows out of reach every score underflows to 0: the choice stays among the
// class-A nodes, and the phases make their switches as scheduled.
TEST_F(RunsInFolder, ScoresThatUnderflowStillChooseClassANodes) {
  write("runs.par", parameters("0.5", 250, 1, 0));
  write("hist.dat", unreachable_histogram(125));
  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_EQ(run({"runs.par"}, in, out, err), 0) << err.str();
  EXPECT_EQ(switches_per_phase(250), (std::vector<int>{188, 94, 47, 23, 8}));
  const std::vector<std::string> debug = lines("debug.out");
  for (std::size_t k = 4; k < debug.size(); ++k) ASSERT_TRUE(debug[k] == " 0 0.0" || debug[k] == " 1 0.0") << debug[k];
  const std::vector<std::string> output = lines("runs.out");
  EXPECT_EQ(count({output.begin() + 3, output.end()}, " 1"), 126);
}

}  // namespace
}  // namespace gs::runs
