#include "common/run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/filenames.h"
#include "common/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs a body in a fresh temporary folder with the given console input.
class ParameterFileRun : public gs::testing::InTempFolder {
 protected:

  // Opens the parameter file as a 40-character program would and reads one integer.
  int run40(const std::vector<std::string>& args, const std::string& answer, bool prompt, std::string& console,
            int& value) {
    std::istringstream in(answer);
    std::ostringstream out, err;
    gs::ParameterFileSearch search;
    search.name_length = 40;
    search.default_name = "prog.par";
    search.prompt = prompt;
    int status = gs::run_program(in, out, err, [&](gs::Console& c) {
      gs::ParameterFile par = gs::open_parameter_file(c, args, search);
      par.read(value);
    });
    console = out.str();
    return status;
  }

};

TEST_F(ParameterFileRun, FortyCharacterArgumentIsCutAtForty) {
  std::string name40(40, 'p');
  write(name40, "START\n7\n");
  std::string console;
  int value = 0;
  EXPECT_EQ(run40({name40 + "extra"}, "", true, console, value), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(console, "");
}

TEST_F(ParameterFileRun, TypedAnswerIsCutAtTwenty) {
  write(std::string(20, 'a'), "STAR\n3\n");
  std::string console;
  int value = 0;
  EXPECT_EQ(run40({}, std::string(20, 'a') + "bbbb\n", true, console, value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(console, " Which parameter file do you want to use?\n");
}

TEST_F(ParameterFileRun, SilentProgramStillReadsALine) {
  write("prog.par", "title\nSTART OF PARAMETERS:\n12 comment\n");
  std::string console;
  int value = 0;
  EXPECT_EQ(run40({}, "\n", false, console, value), 0);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(console, "");
}

TEST_F(ParameterFileRun, ParameterReadFailureStopsWithTheProgramsText) {
  write("prog.par", "START\nabc\n");
  std::string console;
  int value = 0;
  EXPECT_EQ(run40({"prog.par"}, "", true, console, value), 1);
  EXPECT_EQ(console, "ERROR in parameter file!\n");
}

TEST_F(ParameterFileRun, MissingFileWithoutDefaultWriterWritesNothing) {
  std::string console;
  int value = 0;
  EXPECT_EQ(run40({"prog.par"}, "", true, console, value), 1);
  EXPECT_EQ(console,
            " ERROR - the parameter file does not exist,\n"
            "         check for the file and try again  \n\nStop - Program terminated.\n");
  EXPECT_FALSE(fs::exists("prog.par"));
}

TEST(RunProgram, StopsAndFailuresBecomeExitStatuses) {
  struct Case {
    std::function<void(gs::Console&)> body;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {[](gs::Console&) {}, 0, "", ""},
      {[](gs::Console&) { gs::stop_normal(); }, 0, "Stop - Program terminated.\n", ""},
      {[](gs::Console&) { gs::stop_with("Array too large!"); }, 1, "Array too large!\n", ""},
      {[](gs::Console& c) {
         c.line("partial");
         gs::fail_run_time("file x.dat, line 3: value cannot be read");
       },
       1, "partial\n", "Run-time error: file x.dat, line 3: value cannot be read\n"},
  };
  for (auto& c : cases) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(gs::run_program(in, out, err, c.body), c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(VersionBanner, StartAndFinish) {
  std::istringstream in;
  std::ostringstream out, err;
  gs::run_program(in, out, err, [](gs::Console& c) {
    gs::write_version_banner(c, "RUNS", 4.0f, false);
    gs::write_version_banner(c, "BRIXTOL", 2.902f, true);
  });
  EXPECT_EQ(out.str(), "\n RUNS Version: 4.000\n\n\n BRIXTOL Version: 2.902 Finished\n\n");
}

}  // namespace

namespace {

// The recurring kinds of parameter line: file names (whole line with its cut, or first item with
// the values after it), lists over several lines, grid lines.
TEST_F(ParameterFileRun, ParameterLineKinds) {
  write("kinds.par",
        "START\n"
        "   data.dat   comment\n"
        "out put.dat  the name holds a blank-fi\n"
        "table.out-field note\n"
        "'my map.dat' 3  map and column\n"
        "1 2\n"
        "3, 4 five\n"
        "2*0.5 / rest\n"
        "20 0.5 1.0  nx,xmn,xsiz\n");
  std::istringstream in;
  std::ostringstream out, err;
  const int status = gs::run_program(in, out, err, [&](gs::Console& c) {
    gs::ParameterFileSearch search;
    search.default_name = "kinds.par";
    gs::ParameterFile par = gs::open_parameter_file(c, {"kinds.par"}, search);
    using Cut = gs::NameCut;
    const std::string clean = par.read_name_line(Cut::clean);
    EXPECT_EQ(clean.size(), 512u);
    EXPECT_EQ(gs::field_name(clean), "data.dat");
    EXPECT_EQ(gs::field_name(par.read_name_line(Cut::trim)), "out put.dat");
    EXPECT_EQ(gs::field_name(par.read_name_line(Cut::trim)), "table.out");
    int column = 0;
    EXPECT_EQ(par.read_name_item(40, column), gs::make_field("my map.dat", 40));
    EXPECT_EQ(column, 3);
    std::vector<int> four(4);
    par.read_list(four);
    EXPECT_EQ(four, (std::vector<int>{1, 2, 3, 4}));
    std::vector<double> three(3, 9.0);
    par.read_list(three);  // a slash ends the read: the last value keeps its contents
    EXPECT_EQ(three, (std::vector<double>{0.5, 0.5, 9.0}));
    const gs::GridAxis axis = par.read_axis();
    EXPECT_EQ(axis.n, 20);
    EXPECT_EQ(axis.min, 0.5f);
    EXPECT_EQ(axis.siz, 1.0f);
    par.read_axis();  // the file has ended
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.str(), "ERROR in parameter file!\n");
}

}  // namespace
