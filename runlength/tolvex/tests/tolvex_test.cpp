#include "runlength/tolvex/tolvex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class TolvexInTempFolder : public gs::testing::InTempFolder {
 protected:
};

// Files longer than a million rows are compared to their last row.
TEST_F(TolvexInTempFolder, RowsPastOneMillionAreCompared) {
  const long rows = 1000001;
  {
    std::ofstream random_case("random.dat"), real_case("real.dat");
    random_case << "t\n1\nf\n";
    real_case << "t\n1\nf\n";
    for (long k = 0; k < rows; ++k) {
      random_case << "1.0\n";
      real_case << (k + 1 == rows ? "3.25\n" : "1.0\n");
    }
  }
  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_EQ(gs::tolvex::run({"random.dat", "real.dat", "diff.out"}, in, out, err), 0) << err.str();
  std::ifstream diff("diff.out");
  std::string line, last;
  long count = 0;
  while (std::getline(diff, line)) {
    ++count;
    last = line;
    if (count == 4) {
      EXPECT_EQ(line, "-999.000");
    }
  }
  EXPECT_EQ(count, 3 + rows);
  EXPECT_EQ(last, "   2.250");
}

}  // namespace
