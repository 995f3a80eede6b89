#include "common/columnfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "common/run.h"

namespace {

// How a header read ended: the console line and the error line of the run, its exit status.
struct Ended {
  int status = 0;
  std::string out;
  std::string err;
};

Ended read_header_of(const std::string& text, const std::function<void(gs::TextInput&)>& read) {
  std::istringstream file(text), in;
  std::ostringstream out, err;
  Ended e;
  e.status = gs::run_program(in, out, err, [&](gs::Console&) {
    gs::TextInput data = gs::TextInput::from_stream(file, "data.dat");
    read(data);
  });
  e.out = out.str();
  e.err = err.str();
  return e;
}

const gs::HeaderFailure kBrixtolLike{" ERROR in parameter file", " ERROR in data file", ""};

// The whole header passed over: the count, or the failure that the policy names for the part
// of the header where the file fails.
TEST(ReadColumnHeader, CountOrTheFailureOfThePart) {
  struct Case {
    const char* file;
    gs::HeaderFailure failure;
    int count;  // -1: the read fails
    const char* out;
    const char* err;
  } cases[] = {
      {"title\n2\nx\ny\n1 2\n", gs::HeaderFailure::run_time(), 2, "", ""},
      {"\n 3 40 50 60\n\n\n\n", gs::HeaderFailure::run_time(), 3, "", ""},  // empty lines, count first
      {"title\n0\n", gs::HeaderFailure::run_time(), 0, "", ""},
      {"", gs::HeaderFailure::run_time(), -1, "", "Run-time error: file data.dat: unexpected end of file after line 0\n"},
      {"title\nx\n", gs::HeaderFailure::run_time(), -1, "",
       "Run-time error: file data.dat, line 2: value cannot be read\n"},
      {"title\n3\na\nb\n", gs::HeaderFailure::run_time(), -1, "",
       "Run-time error: file data.dat: unexpected end of file after line 4\n"},
      {"", gs::HeaderFailure::stop("ERROR in the data file"), -1, "ERROR in the data file\n", ""},
      {"title\n1.5\n", gs::HeaderFailure::stop("ERROR in the data file"), -1, "ERROR in the data file\n", ""},
      {"title\n2\nx\n", gs::HeaderFailure::stop("ERROR in the data file"), -1, "ERROR in the data file\n", ""},
      // One text for each part, and no branch for the names.
      {"", kBrixtolLike, -1, " ERROR in parameter file\n", ""},
      {"title\n", kBrixtolLike, -1, " ERROR in data file\n", ""},
      {"title\n2\nx\n", kBrixtolLike, -1, "", "Run-time error: file data.dat: unexpected end of file after line 3\n"},
  };
  for (const Case& c : cases) {
    int count = -1;
    const Ended e = read_header_of(c.file, [&](gs::TextInput& in) { count = gs::read_column_header(in, c.failure); });
    EXPECT_EQ(count, c.count) << c.file;
    EXPECT_EQ(e.status, c.count < 0 ? 1 : 0) << c.file;
    EXPECT_EQ(e.out, c.out) << c.file;
    EXPECT_EQ(e.err, c.err) << c.file;
  }
}

// The parts one by one: the title kept as text, the names as the first item of their lines.
TEST(HeaderReader, PartByPart) {
  const Ended e = read_header_of("Drill holes, 2004 campaign\n3 variables\nEast  (m)\n\n'Au grade' g/t\n1 2 3\n",
                                 [](gs::TextInput& in) {
                                   gs::HeaderReader header(in, gs::HeaderFailure::run_time());
                                   EXPECT_EQ(header.title(10), "Drill hole");
                                   EXPECT_EQ(header.count(), 3);
                                   EXPECT_EQ(header.name_item(6), "East  ");
                                   EXPECT_EQ(header.name_item(6), "      ");  // an empty line: an empty name
                                   EXPECT_EQ(header.name_item(12), "Au grade    ");
                                   EXPECT_EQ(in.line_number(), 5);
                                 });
  EXPECT_EQ(e.status, 0) << e.err;

  const Ended bad = read_header_of("t\n1\n'unclosed'x\n", [](gs::TextInput& in) {
    gs::HeaderReader header(in, gs::HeaderFailure::run_time());
    header.skip_title();
    header.count();
    header.name_item(40);
  });
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "Run-time error: file data.dat, line 3: name cannot be read\n");

  const Ended ended = read_header_of("t\n2\nx\n", [](gs::TextInput& in) {
    gs::HeaderReader header(in, gs::HeaderFailure::stop("ERROR in the data file"));
    header.title(40);
    header.count();
    header.name_item(40);
    header.name_item(40);  // the file ends among its names
  });
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.out, "ERROR in the data file\n");
}

}  // namespace
