/*
 * Runs the circle version's program end to end in a temporary folder and checks its phase
 * schedule, its console requests, its final class counts and its incremental run bookkeeping. Each
 * test writes the parameter and histogram files, then runs the program. Afterwards it reads back
 * the console text and the output and debugging files. One test instead hooks after_switch to
 * recount the whole circle after each switch.
 */
#include "runlength/runs/runs5.h"

#include <gtest/gtest.h>

#include <sstream>

#include "runlength/runs/tests/recount.h"
#include "runlength/runs/tests/run_folder.h"

namespace gs::runs5 {
namespace {

class Runs5InFolder : public gs::runs::testing::InTempFolder {};

struct WholeRun {
  const char* thr;
  std::vector<std::string> ntreq;  // console lines
  std::vector<int> switches;       // per phase
  int ones;
};

// With no histogram rows every class-A node scores 1: the schedule alone decides the phases.
TEST_F(Runs5InFolder, PhasesOfARealizationOfTwoHundredNodes) {
  // Each phase makes one switch fewer than its printed request, but at least one. At 0.5 on 200
  // nodes the requests fall from 180 by 20 and the switches from 179. At 1.0 every request is 0,
  // yet each phase still switches once.
  const WholeRun cases[] = {
      {"0.5",
       {" ntreq 180", " ntreq 160", " ntreq 140", " ntreq 120", " ntreq 100", " ntreq 80", " ntreq 60",
        " ntreq 40", " ntreq 20"},
       {179, 159, 139, 119, 99, 79, 59, 39, 19},
       100},
      {"0.3",
       {" ntreq 188", " ntreq 96", " ntreq 84", " ntreq 72", " ntreq 60", " ntreq 48", " ntreq 36",
        " ntreq 24", " ntreq 12"},
       {187, 95, 83, 71, 59, 47, 35, 23, 11},
       140},
      {"1.0",
       {" ntreq 0", " ntreq 0", " ntreq 0", " ntreq 0", " ntreq 0", " ntreq 0", " ntreq 0", " ntreq 0",
        " ntreq 0"},
       {1, 1, 1, 1, 1, 1, 1, 1, 1},
       2},
  };
  for (const WholeRun& c : cases) {
    write("runs.par", parameters(c.thr, 200, 1, 0));
    write("hist.dat", empty_histogram());
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(run({"runs.par"}, in, out, err), 0) << err.str();
    EXPECT_EQ(switches_per_phase(200), c.switches) << c.thr;
    std::vector<std::string> ntreq;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);)
      if (line.rfind(" ntreq", 0) == 0) ntreq.push_back(line);
    EXPECT_EQ(ntreq, c.ntreq) << c.thr;
    const std::vector<std::string> output = lines("runs.out");
    // Three header lines, then one line per node.
    ASSERT_EQ(output.size(), 203u);
    EXPECT_EQ(count({output.begin() + 3, output.end()}, " 1"), c.ones) << c.thr;
  }
}

// Whole realizations of the program's own loop: after every switch the incremental state equals
// a full recount of the circle.
TEST_F(Runs5InFolder, EverySwitchAgreesWithAFullRecount) {
  write("hist.dat", "h\n3\nl\na\nb\n1 0.5 0.5\n2 0.35 0.3\n3 0.25 0.18\n4 0.15 0.1\n5 0.1 0.05\n"
                    "6 0.05 0.02\n8 0.02 0.0\n");
  for (float thr : {0.1f, 0.3f, 0.5f, 0.8f, 1.0f}) {
    AcornState rng;
    ASSERT_TRUE(acorn_seed(rng, 4711, 50000));
    std::istringstream in;
    std::ostringstream out;
    Console console(in, out);
    runs::Simulation s = runs::prepare(console, direct(thr, 90, 3), rng, version5());
    long switches = 0;
    // A failed ASSERT inside expect_consistent returns only from that call, so
    // ASSERT_NO_FATAL_FAILURE is what reports the mismatch with its threshold and switch number.
    s.after_switch = [&](const runs::RunState& st) {
      ++switches;
      ASSERT_NO_FATAL_FAILURE(runs::testing::expect_consistent(st, true)) << "thr " << thr << " switch " << switches;
    };
    for (int r = 1; r <= 3; ++r) realization(s, r);
    // Three realizations of nine phases, each phase making at least one switch.
    EXPECT_GE(switches, 3 * 9) << thr;
  }
}

// With 125 histogram rows out of reach every score underflows to 0: the choice stays among the
// class-A nodes, and the phases make their switches as scheduled.
TEST_F(Runs5InFolder, ScoresThatUnderflowStillChooseClassANodes) {
  write("runs.par", parameters("0.5", 250, 1, 0));
  write("hist.dat", unreachable_histogram(125));
  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_EQ(run({"runs.par"}, in, out, err), 0) << err.str();
  // The same schedule as at 200 nodes, scaled: requests fall by 25 from 225, and the switches are
  // one fewer.
  EXPECT_EQ(switches_per_phase(250), (std::vector<int>{224, 199, 174, 149, 124, 99, 74, 49, 24}));
  const std::vector<std::string> debug = lines("debug.out");
  // From the fifth line on, every debug line must be a 0 or 1 followed by a score of 0.0.
  for (std::size_t k = 4; k < debug.size(); ++k) ASSERT_TRUE(debug[k] == " 0 0.0" || debug[k] == " 1 0.0") << debug[k];
  const std::vector<std::string> output = lines("runs.out");
  EXPECT_EQ(count({output.begin() + 3, output.end()}, " 1"), 125);
}

}  // namespace
}  // namespace gs::runs5
