/*
 * Runs program bodies through run_program, which takes input, output and error streams and a body
 * given a Console, and returns the exit status. A normal stop gives 0 and its message, while
 * stop_with, fail_run_time, an unwritable stream or a parameter read failure give 1. The tests
 * capture both streams and compare them with the exact console text. The parameter-file tests open
 * files by relative name after writing them into the current folder, and WatchingInput shows that
 * all console output is out before each line of input is taken.
 */
#include "common/run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/filenames.h"
#include "common/testing/run_in_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs a body in a fresh temporary folder with the given console input.
class ParameterFileRun : public gs::testing::InTempFolder {
 protected:

  // Opens the parameter file as a 40-character program would and reads one integer.
  int run40(const std::vector<std::string>& args, const std::string& answer, bool prompt, std::string& console,
            int& value) {
    // The answer stands for what is typed at the console, and the prompt for a file name reads
    // from it.
    std::istringstream in(answer);
    std::ostringstream out, err;
    gs::ParameterFileSearch search;
    search.name_length = 40;
    search.default_name = "prog.par";
    search.prompt = prompt;
    // The body captures value by reference, so a value that was read is still visible after
    // run_program returns.
    int status = gs::run_program(in, out, err, [&](gs::Console& c) {
      gs::ParameterFile par = gs::open_parameter_file(c, args, search);
      par.read(value);
    });
    // Only standard output is returned; error output is dropped here.
    console = out.str();
    return status;
  }

};

TEST_F(ParameterFileRun, FortyCharacterArgumentIsCutAtForty) {
  std::string name40(40, 'p');
  write(name40, "START\n7\n");
  std::string console;
  int value = 0;
  // The 45-character argument opens the file named by its first forty characters, and since an
  // argument was given nothing is asked.
  EXPECT_EQ(run40({name40 + "extra"}, "", true, console, value), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(console, "");
}

TEST_F(ParameterFileRun, TypedAnswerIsCutAtTwenty) {
  // A first line that only begins with STAR is enough for the next value to be read.
  write(std::string(20, 'a'), "STAR\n3\n");
  std::string console;
  int value = 0;
  // The typed answer is 24 characters long, but only the first twenty name the file, whatever
  // name_length is.
  const std::string answer = std::string(20, 'a').append("bbbb\n");
  EXPECT_EQ(run40({}, answer, true, console, value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(console, " Which parameter file do you want to use?\n");
}

TEST_F(ParameterFileRun, SilentProgramStillReadsALine) {
  write("prog.par", "title\nSTART OF PARAMETERS:\n12 comment\n");
  std::string console;
  int value = 0;
  // With prompting off no question appears, yet a line of input is still used, and the empty
  // answer falls back to prog.par.
  EXPECT_EQ(run40({}, "\n", false, console, value), 0);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(console, "");
}

TEST_F(ParameterFileRun, ParameterReadFailureStopsWithTheProgramsText) {
  write("prog.par", "START\nabc\n");
  std::string console;
  int value = 0;
  // A value that cannot be read ends the run with status 1 and the program's own error text on
  // standard output.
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
  // No default parameter file is created when the named one is missing.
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
         // Output written before a run-time failure is kept on standard output, and the failure
         // text goes to the error stream behind "Run-time error: ".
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

// Console input that notes, at each line it hands out, what the console had shown by then.
class WatchingInput : public std::streambuf {
 public:
  WatchingInput(const std::ostringstream& shown, std::vector<std::string> lines)
      : shown_(shown), lines_(std::move(lines)) {}
  std::vector<std::string> seen;

 protected:
  // This is called only once the current line has been used up, so each snapshot is taken at the
  // moment a new line is needed. The get area points into lines_, so lines_ must not be changed
  // while the stream reads from it.
  int_type underflow() override {
    if (next_ == lines_.size()) return traits_type::eof();
    seen.push_back(shown_.str());
    std::string& line = lines_[next_++];
    setg(line.data(), line.data(), line.data() + line.size());
    return traits_type::to_int_type(line[0]);
  }

 private:
  // This is a reference: the watched stream must outlive this object.
  const std::ostringstream& shown_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

TEST(Console, EverythingWrittenShowsBeforeEachRead) {
  std::ostringstream out, err;
  WatchingInput answers(out, {"first\n", "2 3\n"});
  std::istream in(&answers);
  int a = 0, b = 0;
  std::string first;
  EXPECT_EQ(gs::run_program(in, out, err, [&](gs::Console& c) {
              // The free-form "Name?" appears as " Name?\n", with a leading blank and a line end.
              c.put(gs::fmt::Free().text("Name?"));
              first = c.answer_line();
              c.line(" Two numbers:");
              c.line(" (free form)");
              // Reading through the console's TextInput also makes earlier output visible first,
              // as the second snapshot shows.
              gs::TextInput& input = c.input();
              EXPECT_EQ(gs::read_free(input, a, b), gs::ReadStatus::ok);
            }),
            0);
  EXPECT_EQ(first, "first");
  EXPECT_EQ(a + b, 5);
  EXPECT_EQ(answers.seen,
            (std::vector<std::string>{" Name?\n", " Name?\n Two numbers:\n (free form)\n"}));
}

// Many lines, lines of every length and lines longer than the console's buffer arrive whole and
// in order.
TEST(Console, LongOutputArrivesWholeAndInOrder) {
  std::istringstream in;
  std::ostringstream out, err;
  std::string expected;
  EXPECT_EQ(gs::run_program(in, out, err, [&](gs::Console& c) {
              for (int k = 0; k < 200000; ++k) {
                std::string line(static_cast<std::size_t>(k % 97), static_cast<char>('a' + k % 26));
                // Every 50000th line from k = 7 is over 700000 characters long, longer than the
                // console's buffer.
                if (k % 50000 == 7) line.assign(700000 + static_cast<std::size_t>(k), 'L');
                gs::fmt::i(line, k, 7);
                c.line(line);
                expected += line + '\n';
              }
            }),
            0);
  EXPECT_EQ(out.str().size(), expected.size());
  // EXPECT_TRUE avoids printing strings of several megabytes on failure; the size check before it
  // gives a readable difference.
  EXPECT_TRUE(out.str() == expected);
}

// A console stream that refuses its bytes is a run-time failure, reported once.
TEST(Console, StreamThatCannotBeWrittenIsARunTimeFailure) {
  std::istringstream in;
  std::ostringstream out, err;
  // With badbit set, every write fails, so even the normal stop ends with status 1, and the error
  // text appears only once.
  out.setstate(std::ios::badbit);
  EXPECT_EQ(gs::run_program(in, out, err, [](gs::Console& c) {
              c.line(" one");
              gs::stop_normal();
            }),
            1);
  EXPECT_EQ(err.str(), "Run-time error: cannot write standard output\n");
}

TEST(VersionBanner, StartAndFinish) {
  std::istringstream in;
  std::ostringstream out, err;
  gs::run_program(in, out, err, [](gs::Console& c) {
    gs::write_version_banner(c, "RUNS", 4.0f, gs::Banner::start);
    gs::write_version_banner(c, "BRIXTOL", 2.902f, gs::Banner::finish);
  });
  // Both forms write a blank line, then the name and version with three decimals, then another
  // blank line; the finish form adds " Finished".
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
  // The checks inside the body run before the read that fails at the end, so they are all still
  // reported.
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
    // The quoted name keeps its inner blank and is padded to forty characters, and the column
    // number after it is read from the same line.
    EXPECT_EQ(par.read_name_item(40, column), gs::make_field("my map.dat", 40));
    EXPECT_EQ(column, 3);
    std::vector<int> four(4);
    // The list is read across lines, with commas accepted as separators, and the word after the
    // fourth value is ignored.
    par.read_list(four);
    EXPECT_EQ(four, (std::vector<int>{1, 2, 3, 4}));
    std::vector<double> three(3, 9.0);
    // The repeat count 2*0.5 supplies two values before the slash.
    par.read_list(three);  // a slash ends the read: the last value keeps its contents
    EXPECT_EQ(three, (std::vector<double>{0.5, 0.5, 9.0}));
    const gs::GridAxis axis = par.read_axis();
    EXPECT_EQ(axis.n, 20);
    EXPECT_EQ(axis.min, 0.5f);
    EXPECT_EQ(axis.siz, 1.0f);
    // Reading past the end of the file fails, which gives the status 1 and the error text checked
    // below.
    par.read_axis();  // the file has ended
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.str(), "ERROR in parameter file!\n");
}

}  // namespace
