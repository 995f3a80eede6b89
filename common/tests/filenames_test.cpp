#include "common/filenames.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

std::string field(const std::string& text, int len) { return gs::make_field(text, len); }

// The third routine of the file-name clean-ups, which no program calls: the position of the
// last non-blank among the first n characters (0 when all are blank). It lives here with its
// cases rather than in the programs' library.
int trimmed_length(std::string_view text, int n) {
  int last = n;
  for (int k = n; k >= 1; --k) {
    if (static_cast<std::size_t>(k) <= text.size() && text[static_cast<std::size_t>(k - 1)] != ' ') break;
    --last;
  }
  return last;
}

struct Case {
  std::string input;
  std::string expected;  // the name (field without trailing blanks)
};

TEST(CleanFileName, FirstWordLeftJustified) {
  const Case cases[] = {
      {"   runs.out      comment", "runs.out"},
      {"runs.out", "runs.out"},
      {"", ""},                                  // all blank stays all blank
      {"name\tcomment here", "name\tcomment"},   // a tab is part of the name
      {" a b", "a"},
  };
  for (const auto& c : cases) {
    std::string f = field(c.input, 512);
    gs::clean_file_name(f, 512);
    EXPECT_EQ(f.size(), 512u);
    EXPECT_EQ(gs::field_name(f), c.expected) << c.input;
  }
}

TEST(CleanFileName, FieldEdges) {
  // No blank in positions 1..len-1: unchanged.
  std::string f = "abcdefgh";
  gs::clean_file_name(f, 8);
  EXPECT_EQ(f, "abcdefgh");
  // The only non-blank in the last position is never moved; the cut then blanks it.
  f = "       x";
  gs::clean_file_name(f, 8);
  EXPECT_EQ(f, "        ");
  // A word ending in the last position keeps its last character.
  f = "  abcdef";
  gs::clean_file_name(f, 8);
  EXPECT_EQ(f, "abcdef  ");
}

TEST(TrimFileName, DoubleBlankAndCommentMarks) {
  const Case cases[] = {
      {"training.dat   - training image", "training.dat"},
      {"training.dat -fi comment", "training.dat"},
      {"  training.dat", ""},                       // leading double blank: all blank
      {" training.dat  x", " training.dat"},        // a single leading blank stays
      {"run-final.dat", "run"},                     // a minus and "fi" cut any name
      {"C:\\data\\files\\ti.dat", "C:\\data"},      // a backslash before "fi" cuts the path
      {"run-Final.dat", "run-Final.dat"},           // upper case does not cut
      {"my file.dat  comment", "my file.dat"},
  };
  for (const auto& c : cases) {
    std::string f = field(c.input, 512);
    gs::trim_file_name(f, 512);
    EXPECT_EQ(gs::field_name(f), c.expected) << c.input;
  }
}

TEST(TrimmedLength, Table) {
  EXPECT_EQ(trimmed_length("    ", 4), 0);
  EXPECT_EQ(trimmed_length("abcd", 4), 4);
  EXPECT_EQ(trimmed_length("ab  ", 4), 2);
  EXPECT_EQ(trimmed_length("abcd", 0), 0);
}

}  // namespace
