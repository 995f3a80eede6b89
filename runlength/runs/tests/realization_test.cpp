// The phase schedules and whole realizations of both versions, one test body each: runs 4.000
// on the straight string and runs 5.000 on the circle differ only in their phase schedules and
// in the console lines that show them.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/run.h"
#include "common/testing/by_name.h"
#include "common/testing/run_in_folder.h"
#include "runlength/runs/runs.h"
#include "runlength/runs/runs5.h"
#include "runlength/runs/tests/fixtures.h"
#include "runlength/runs/tests/recount.h"

namespace gs::runs {
namespace {

using gs::testing::lines_of;
using gs::testing::run_in_process;
using gs::testing::RunOutcome;
using testing::count;
using testing::direct;
using testing::empty_histogram;
using testing::kDebugHeaderLines;
using testing::kExprunsHeaderLines;
using testing::kOutputHeaderLines;
using testing::parameters;
using testing::switches_per_phase;
using testing::unreachable_histogram;

// A realization with no histogram rows: every class-A node scores 1, so the schedule alone
// decides how many nodes each phase turns and when the counts are shown.
struct WholeRun {
  const char* thr;
  std::vector<int> switches;        // per phase
  int ones;                         // class-B nodes at the end
  std::vector<std::string> shown;   // the console lines the version's schedule shows, in order
};

// The numbers of a version's phases at one threshold: the switches of runs 4.000, the nodes
// asked for (ntreq) of runs 5.000.
struct Schedule {
  float thr;
  std::vector<long long> per_phase;
};

struct Version {
  const char* name;
  RunFunction run;
  VersionSettings (*settings)();
  void (*realization)(Simulation& s, int number);
  bool circle;

  // The phase schedule of 1000 nodes.
  std::vector<long long> (*schedule)(float thr, int nnodes);
  std::vector<Schedule> schedules;

  // Whole runs of one realization with no histogram rows on `nodes` nodes.
  int nodes;
  bool (*schedule_line)(const std::string& line);  // the console lines that show the schedule
  std::vector<WholeRun> whole_runs;

  // Realizations of 90 nodes checked against a full recount after every switch.
  std::vector<float> recount_thresholds;
  int recount_realizations;
  long fewest_switches;  // over all the realizations of one threshold

  // 250 nodes and 125 histogram rows out of reach, threshold 0.5.
  std::vector<int> underflow_switches;
  int underflow_ones;
};

template <std::size_t N>
std::vector<long long> as_vector(const std::array<long long, N>& phases) {
  return {phases.begin(), phases.end()};
}

// runs 4.000 shows the counts whenever the class-B nodes reach nint(nnodes thr), and announces
// its last phase; the nodes turned each phase follow phase_switches.
const std::string kCounts = "  Current  histogram above";
const std::string kLastPhase = "  Alternating 5";

// With 1000 nodes and thr 0.5 the class-B nodes go 0 -> 750 -> 375 -> 563 -> 469 -> 500: they
// pass 500 once in every phase and reach it with the last switch. With 0.3 (300) they pass it in
// phase 1 alone (0 -> 850 -> 625 -> 738 -> 682 -> 701); 0.7 and 0.8 never reach 700 and 800; with
// 0.0 no switch leaves 0 class-B nodes.
const Version kRuns4{
    .name = "runs",
    .run = run,
    .settings = version4,
    .realization = realization,
    .circle = testing::kStraight,
    .schedule = [](float thr, int nnodes) { return as_vector(phase_switches(thr, nnodes)); },
    .schedules =
        {
            {0.5f, {750, 375, 188, 94, 31}},
            {0.3f, {850, 225, 113, 56, 19}},  // 0.3 is slightly above 0.3: phase 3 gives 112.5000045
            {0.7f, {650, 525, 262, 131, 44}},
            {0.8f, {600, 600, 300, 150, 50}},
            {0.0f, {1000, 0, 0, 0, 0}},
        },
    .nodes = 1000,
    .schedule_line = [](const std::string& line) { return line == kCounts || line == kLastPhase; },
    .whole_runs =
        {
            {"0.5", {750, 375, 188, 94, 31}, 500, {kCounts, kCounts, kCounts, kCounts, kLastPhase, kCounts}},
            {"0.3", {850, 225, 113, 56, 19}, 701, {kCounts, kLastPhase}},
            {"0.7", {650, 525, 262, 131, 44}, 300, {kLastPhase}},
            {"0.8", {600, 600, 300, 150, 50}, 200, {kLastPhase}},
            {"0.0", {1000, 1, 1, 1, 1}, 1000, {kLastPhase}},
        },
    .recount_thresholds = {0.0f, 0.2f, 0.5f, 0.8f},
    .recount_realizations = 2,
    .fewest_switches = 2 * 90 + 1,
    .underflow_switches = {188, 94, 47, 23, 8},
    .underflow_ones = 126,
};

// runs 5.000 shows the number of nodes each of its nine phases asks for (phase_requests); a
// phase makes one switch fewer.
const Version kRuns5{
    .name = "runs5",
    .run = runs5::run,
    .settings = runs5::version5,
    .realization = runs5::realization,
    .circle = testing::kCircle,
    .schedule = [](float thr, int nnodes) { return as_vector(runs5::phase_requests(thr, nnodes)); },
    .schedules =
        {
            {0.5f, {900, 800, 700, 600, 500, 400, 300, 200, 100}},
            {0.3f, {940, 480, 420, 360, 300, 240, 180, 120, 60}},
            {0.7f, {540, 480, 420, 360, 300, 240, 180, 120, 60}},
            {1.0f, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        },
    .nodes = 200,
    .schedule_line = [](const std::string& line) { return line.rfind(" ntreq", 0) == 0; },
    .whole_runs =
        {
            {"0.5",
             {179, 159, 139, 119, 99, 79, 59, 39, 19},
             100,
             {" ntreq 180", " ntreq 160", " ntreq 140", " ntreq 120", " ntreq 100", " ntreq 80", " ntreq 60",
              " ntreq 40", " ntreq 20"}},
            {"0.3",
             {187, 95, 83, 71, 59, 47, 35, 23, 11},
             140,
             {" ntreq 188", " ntreq 96", " ntreq 84", " ntreq 72", " ntreq 60", " ntreq 48", " ntreq 36",
              " ntreq 24", " ntreq 12"}},
            {"1.0",
             {1, 1, 1, 1, 1, 1, 1, 1, 1},
             2,
             {" ntreq 0", " ntreq 0", " ntreq 0", " ntreq 0", " ntreq 0", " ntreq 0", " ntreq 0", " ntreq 0",
              " ntreq 0"}},
        },
    .recount_thresholds = {0.1f, 0.3f, 0.5f, 0.8f, 1.0f},
    .recount_realizations = 3,
    .fewest_switches = 3 * 9,
    .underflow_switches = {224, 199, 174, 149, 124, 99, 74, 49, 24},
    .underflow_ones = 125,
};

class RunsVersion : public gs::testing::InTempFolderWithParam<Version> {};

TEST_P(RunsVersion, ScheduleOfOneThousandNodes) {
  const Version& v = GetParam();
  for (const Schedule& c : v.schedules) EXPECT_EQ(v.schedule(c.thr, 1000), c.per_phase) << c.thr;
}

TEST_P(RunsVersion, WholeRunPhasesFollowTheSchedule) {
  const Version& v = GetParam();
  for (const WholeRun& c : v.whole_runs) {
    write("runs.par", parameters(c.thr, v.nodes, 1, 0));
    write("hist.dat", empty_histogram());
    const RunOutcome o = run_in_process(v.run, {"runs.par"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(switches_per_phase(v.nodes), c.switches) << c.thr;
    std::vector<std::string> shown;
    for (const std::string& line : lines_of(o.out))
      if (v.schedule_line(line)) shown.push_back(line);
    EXPECT_EQ(shown, c.shown) << c.thr;
    const std::vector<std::string> output = read_lines("runs.out");
    ASSERT_EQ(output.size(), kOutputHeaderLines + static_cast<std::size_t>(v.nodes));
    EXPECT_EQ(count({output.begin() + kOutputHeaderLines, output.end()}, " 1"), c.ones) << c.thr;
  }
}

// Whole realizations of the program's own loop: after every switch the incremental state equals
// a full recount of the string.
TEST_P(RunsVersion, EverySwitchAgreesWithAFullRecount) {
  const Version& v = GetParam();
  write("hist.dat", "h\n3\nl\na\nb\n1 0.5 0.5\n2 0.35 0.3\n3 0.25 0.18\n4 0.15 0.1\n5 0.1 0.05\n"
                    "6 0.05 0.02\n8 0.02 0.0\n");
  for (float thr : v.recount_thresholds) {
    AcornState rng;
    ASSERT_TRUE(acorn_seed(rng, 4711, 50000));
    std::istringstream in;
    std::ostringstream out;
    Console console(in, out);
    Simulation s = prepare(console, direct(thr, 90, v.recount_realizations), rng, v.settings());
    long switches = 0;
    s.after_switch = [&](const RunState& st) {
      ++switches;
      ASSERT_NO_FATAL_FAILURE(testing::expect_consistent(st, v.circle)) << "thr " << thr << " switch " << switches;
    };
    for (int r = 1; r <= v.recount_realizations; ++r) v.realization(s, r);
    EXPECT_GE(switches, v.fewest_switches) << thr;
  }
}

// With 125 histogram rows out of reach every score underflows to 0: the choice stays among the
// class-A nodes, and the phases make their switches as scheduled.
TEST_P(RunsVersion, ScoresThatUnderflowStillChooseClassANodes) {
  const Version& v = GetParam();
  write("runs.par", parameters("0.5", 250, 1, 0));
  write("hist.dat", unreachable_histogram(125));
  const RunOutcome o = run_in_process(v.run, {"runs.par"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(switches_per_phase(250), v.underflow_switches);
  const std::vector<std::string> debug = read_lines("debug.out");
  for (std::size_t k = kDebugHeaderLines; k < debug.size(); ++k)
    ASSERT_TRUE(debug[k] == " 0 0.0" || debug[k] == " 1 0.0") << debug[k];
  const std::vector<std::string> output = read_lines("runs.out");
  EXPECT_EQ(count({output.begin() + kOutputHeaderLines, output.end()}, " 1"), v.underflow_ones);
}

// Two runs with the same parameters give the same files; the realizations follow each other.
TEST_P(RunsVersion, SameSeedSameFiles) {
  const Version& v = GetParam();
  const int nodes = 30, realizations = 3, lengths = 2 * 3;  // twice the histogram's rows
  write("runs.par", parameters("0.4", nodes, realizations, 2));
  write("hist.dat", "h\n3\nl\na\nb\n1 0.4 0.3\n2 0.2 0.15\n3 0.1 0.05\n");
  const RunOutcome first = run_in_process(v.run, {"runs.par"});
  ASSERT_EQ(first.status, 0) << first.err;
  const auto dbg = read_lines("runs.dbg"), debug = read_lines("debug.out"), output = read_lines("runs.out");
  const RunOutcome second = run_in_process(v.run, {"runs.par"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(read_lines("runs.dbg"), dbg);
  EXPECT_EQ(read_lines("debug.out"), debug);
  EXPECT_EQ(read_lines("runs.out"), output);
  EXPECT_EQ(output.size(), kOutputHeaderLines + realizations * nodes);
  // The targets, then the counts each realization reached, at every length.
  EXPECT_EQ(read_lines("expruns.out").size(), kExprunsHeaderLines + (1 + realizations) * lengths);
}

// A "debug.out" that takes nothing (its blocks perhaps written on a thread of their own): the
// run stops with the run-time failure of that file.
TEST_P(RunsVersion, DebugOutThatCannotBeWrittenStopsTheRun) {
  const Version& v = GetParam();
  write("runs.par", parameters("0.4", 3000, 1, 0));
  write("hist.dat", empty_histogram());
  std::filesystem::create_symlink("/dev/full", "debug.out");
  const RunOutcome outcome = run_in_process(v.run, {"runs.par"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("cannot write file debug.out: No space left on device"), std::string::npos)
      << outcome.err;
}

// Shown as its name in the list of tests.
void PrintTo(const Version& version, std::ostream* os) { *os << version.name; }

INSTANTIATE_TEST_SUITE_P(BothVersions, RunsVersion, ::testing::Values(kRuns4, kRuns5), gs::testing::ByName());

}  // namespace
}  // namespace gs::runs
