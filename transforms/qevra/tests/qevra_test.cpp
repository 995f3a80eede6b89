#include "transforms/qevra/qevra.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/testing/run_in_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs qevra's dialogue in a fresh temporary folder.
class QevraRun : public gs::testing::InTempFolder {
 protected:
  static int run(const std::string& answers, std::string& console) {
    const gs::testing::RunOutcome o = gs::testing::run_in_process(gs::qevra::run, {}, answers);
    console = o.out;
    return o.status;
  }
  static long lines_of(const std::string& name) { return static_cast<long>(read_lines(name).size()); }
};

// Tables longer than 10000 pairs are read to their end: no pair is dropped.
TEST_F(QevraRun, ReadsEveryPairOfALongTable) {
  {
    std::ofstream table("long.trn");
    const int n = 10003;
    for (int j = 1; j <= n; ++j) table << j << ' ' << (j - 0.5 * (n + 1)) / n * 6.0 << '\n';
  }
  std::string console;
  ASSERT_EQ(run("long.trn\n0.0\n1e30\n2\npoint.out\nqevra.dbg\nqevra.out\n", console), 0) << console;
  EXPECT_EQ(lines_of("point.out"), 4 + 10003);
  EXPECT_EQ(lines_of("qevra.out"), 4 + 10003);
}

// A pair that the file ends inside is not counted; the pairs before it are used.
TEST_F(QevraRun, IncompleteLastPairIsNotCounted) {
  std::ofstream("t.trn") << "1.0 -0.5\n2.0\n0.5\n3.0\n";
  std::string console;
  ASSERT_EQ(run("t.trn\n0\n1\n1\np.out\nd.dbg\no.out\n", console), 0) << console;
  EXPECT_EQ(lines_of("p.out"), 4 + 2);
}

// np is the number of polynomials after the constant one; the coefficients fi(0..np) fit 5000
// places, so np runs from 0 to 4999 and is refused outside, before any file is created.
TEST_F(QevraRun, NumberOfPolynomialsFrom0To4999) {
  std::ofstream("t.trn") << "0.5 -1.0\n1.0 0.0\n4.0 1.0\n";
  struct Case {
    const char* np;
    int status;
    long debug_lines;  // 0: no file
  };
  const Case cases[] = {{"-1", 1, 0}, {"0", 0, 3 + 1 + 7}, {"4999", 0, 3 + 5000 + 7}, {"5000", 1, 0}};
  for (const Case& c : cases) {
    std::remove("d.dbg");
    std::string console;
    const std::string answers = std::string("t.trn\n0.0\n1e30\n") + c.np + "\np.out\nd.dbg\no.out\n";
    EXPECT_EQ(run(answers, console), c.status) << c.np;
    EXPECT_EQ(fs::exists("d.dbg") ? lines_of("d.dbg") : 0, c.debug_lines) << c.np;
  }
}

}  // namespace
