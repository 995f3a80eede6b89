#include "mpstats/tavimoranthel/tavimoranthel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/testing/run_in_folder.h"

namespace gs::tavimoranthel {
namespace {

using gs::testing::run_in_process;

// Runs tavimoranthel in a fresh temporary folder.
class TavimoranthelRun : public gs::testing::InTempFolder {};

TEST_F(TavimoranthelRun, HandCountedTwoByTwoGrid) {
  write("t.par",
        "START OF PARAMETERS:\nd.dat\n1 2 3 4\n2 0.5 1.0\n2 0.5 1.0\n1 0.5 1.0\n1\n0.5\nt.out\n");
  // (1,1) 0.2, (2,1) 0.8, (1,2) 0.4, (2,2) empty.
  write("d.dat", "d\n4\nx\ny\nz\nv\n0.5 0.5 0.5 0.2\n1.5 0.5 0.5 0.8\n0.5 1.5 0.5 0.4\n");
  const auto o = run_in_process(run, {"t.par"});
  ASSERT_EQ(o.status, 0) << o.out << o.err;

  // Pattern rows counted by hand: 54 ({S} at or below), 60 ({N at or below, E above}),
  // 63 ({E} above), 78 ({N} at or below) each seen once around a node at or below; 80 ({W}
  // at or below) once around a node above; 81 (no neighbour) around all three informed nodes.
  std::string expected = "Probabilities of MP events from an image\n  1\nthreshold     0.50000\n";
  for (int p = 1; p <= 81; ++p) {
    if (p == 54 || p == 60 || p == 63 || p == 78) {
      expected += "       1.000000000\n";
    } else if (p == 80) {
      expected += "       0.000000000\n";
    } else if (p == 81) {
      expected += "       0.666666687\n";  // 2/3 in single precision
    } else {
      expected += "   -9999.000000000\n";
    }
  }
  EXPECT_EQ(read("t.out"), expected);
  EXPECT_EQ(read("tavimoranthel.dbg"),
            " Velquist Debugging File\n 1\n threshold 1\n    2\n    1\n    2\n    3\n");
  EXPECT_NE(o.out.find("\n 1 1 1 0.2\n 2 1 2 0.8\n 3 1 3 0.4\n"), std::string::npos) << o.out;
}

TEST_F(TavimoranthelRun, TwentyThresholdsAreAcceptedAndTwentyOneRefused) {
  write("d.dat", "d\n4\nx\ny\nz\nv\n0.5 0.5 0.5 0.2\n");
  std::string twenty;
  for (int k = 1; k <= 20; ++k) twenty += std::to_string(k) + " ";
  write("a.par", "STAR\nd.dat\n1 2 3 4\n1 0.5 1.0\n1 0.5 1.0\n1 0.5 1.0\n20\n" + twenty + "\na.out\n");
  const auto a = run_in_process(run, {"a.par"});
  EXPECT_EQ(a.status, 0) << a.out;
  // One node at or below every threshold: row 81 holds twenty ones on one line.
  std::string row81;
  for (int k = 0; k < 20; ++k) row81 += "       1.000000000";
  const std::string out = read("a.out");
  EXPECT_EQ(out.substr(out.size() - row81.size() - 1), row81 + "\n");

  write("b.par", "STAR\nd.dat\n1 2 3 4\n1 0.5 1.0\n1 0.5 1.0\n1 0.5 1.0\n21\n" + twenty + "21\nb.out\n");
  const auto b = run_in_process(run, {"b.par"});
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.out.substr(b.out.size() - 24), "Error: too many cutoffs\n");
  EXPECT_FALSE(std::filesystem::exists("b.out"));
}

TEST_F(TavimoranthelRun, DebuggingFileWithEqualAndUnorderedThresholds) {
  write("t.par", "STAR\nd.dat\n1 2 3 4\n5 0.5 1.0\n1 0.5 1.0\n1 0.5 1.0\n4\n0.5 0.5 -999.0 0.2\nt.out\n");
  // Values 0.5, 0.3, (empty), 0.1 and -1500 along one row.
  write("d.dat", "d\n4\nx\ny\nz\nv\n0.5 0.5 0.5 0.5\n1.5 0.5 0.5 0.3\n3.5 0.5 0.5 0.1\n4.5 0.5 0.5 -1500\n");
  const auto o = run_in_process(run, {"t.par"});
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  // States by hand (1 above, 2 at or below, 3 empty), thresholds in the order given.
  EXPECT_EQ(read("tavimoranthel.dbg"),
            " Velquist Debugging File\n 4\n threshold 1\n threshold 2\n threshold 3\n threshold 4\n"
            "    2    2    1    1\n"   // 0.5: at the two thresholds of 0.5, above -999 and 0.2
            "    2    2    1    1\n"   // 0.3
            "    3    3    3    3\n"   // empty: not above -999 either
            "    2    2    1    2\n"   // 0.1
            "    2    2    2    2\n");  // -1500: informed, below every threshold
}


// A debugging file that cannot be created (a folder holds its name) or written (it leads to a
// full device) ends the run with a run-time failure where writing it follows the level lines:
// the console is a good run's up to its last level line, one line on the error stream, status
// 1, and the result file keeps the header written before the data were read.
TEST_F(TavimoranthelRun, DebuggingFileThatCannotBeWrittenFailsAfterTheLevelLines) {
  write("t.par", "STAR\nd.dat\n1 2 3 4\n2 0.5 1.0\n2 0.5 1.0\n2 0.5 1.0\n1\n0.5\nt.out\n");
  write("d.dat", "d\n4\nx\ny\nz\nv\n0.5 0.5 0.5 0.2\n1.5 0.5 1.5 0.8\n");
  const auto good = run_in_process(run, {"t.par"});
  ASSERT_EQ(good.status, 0) << good.out << good.err;
  const std::string last_level = "  Currenly on Level 2\n";
  const std::size_t cut = good.out.find(last_level);
  ASSERT_NE(cut, std::string::npos) << good.out;
  const std::string console = good.out.substr(0, cut + last_level.size());

  struct Case {
    const char* what;
    bool folder;  // a folder of the debugging file's name, else a link to the full device
    std::string err;
  };
  const Case cases[] = {
      {"folder", true, std::string("Run-time error: cannot create file tavimoranthel.dbg: ") + std::strerror(EISDIR) + "\n"},
      {"full device", false,
       std::string("Run-time error: cannot write file tavimoranthel.dbg: ") + std::strerror(ENOSPC) + "\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all("tavimoranthel.dbg");
    std::filesystem::remove("t.out");
    if (c.folder) {
      std::filesystem::create_directory("tavimoranthel.dbg");
    } else {
      std::filesystem::create_symlink("/dev/full", "tavimoranthel.dbg");
    }
    const auto o = run_in_process(run, {"t.par"});
    EXPECT_EQ(o.status, 1) << c.what;
    EXPECT_EQ(o.out, console) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
    EXPECT_EQ(read("t.out"), "Probabilities of MP events from an image\n  1\nthreshold     0.50000\n") << c.what;
  }
}

}  // namespace
}  // namespace gs::tavimoranthel
