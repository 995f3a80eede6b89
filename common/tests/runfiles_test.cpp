#include "common/runfiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "common/run.h"
#include "common/testing/run_in_folder.h"

namespace {

namespace fs = std::filesystem;

// A folder holding the file "a" (with a symbolic link and a hard link to it), the file "b",
// the folder "d", and links that point at the missing files "new" and "d/gone".
class RunFilesTest : public gs::testing::InTempFolder {
 protected:
  void SetUp() override {
    write("a", "input a\n");
    write("b", "input b\n");
    fs::create_directory("d");
    fs::create_symlink("a", "link-a");
    fs::create_hard_link("a", "hard-a");
    fs::create_symlink("new", "link-new");
    fs::create_symlink("../new", "d/up-new");
    fs::create_symlink("link-new", "link-link-new");
    fs::create_symlink("gone", "d/gone-link");
  }
};

TEST_F(RunFilesTest, SameFileByInodeOrByResolvedFolderAndName) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      // Existing files: one device and inode, however reached.
      {"a", "a", true},
      {"a", "./a", true},
      {"a", "d/../a", true},
      {"a", "link-a", true},
      {"a", "hard-a", true},
      {"link-a", "hard-a", true},
      {"a", "b", false},
      {"a", "d", false},
      // Names that do not exist yet: one folder and base name.
      {"new", "new", true},
      {"new", "./new", true},
      {"new", "d/../new", true},
      {"new", "d/new", false},
      {"new", "New", false},
      {"new", "link-new", true},       // a link to a missing file is that file
      {"new", "d/up-new", true},       // relative to the link's own folder
      {"new", "link-link-new", true},  // links followed one after the other
      {"d/gone", "d/gone-link", true},
      {"d/gone", "gone", false},
      // An existing file and a missing one are never one file.
      {"a", "new", false},
      // A name in a folder that does not exist, and an empty name, designate no file.
      {"nowhere/x", "nowhere/x", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gs::same_file(c.a, c.b), c.same) << c.a << " ~ " << c.b;
    EXPECT_EQ(gs::same_file(c.b, c.a), c.same) << c.b << " ~ " << c.a;
  }
  EXPECT_TRUE(gs::same_file((dir_ / "a").string(), "a"));  // an absolute name
}

// The check inside a run: its console line and exit status, and nothing created.
struct CheckRun {
  int status = 0;
  std::string console;
};

CheckRun run_check(const std::vector<std::string>& inputs, const std::vector<gs::OutputFile>& outputs,
                   const std::function<void(const gs::RunFiles&)>& then = {}) {
  std::istringstream in;
  std::ostringstream out, err;
  CheckRun r;
  r.status = gs::run_program(in, out, err, [&](gs::Console&) {
    const gs::RunFiles files = gs::RunFiles::check(inputs, outputs);
    if (then) then(files);
  });
  r.console = out.str() + err.str();
  return r;
}

TEST_F(RunFilesTest, ClashesStopTheRunNamingBothFiles) {
  struct Case {
    std::vector<std::string> inputs;
    std::vector<gs::OutputFile> outputs;
    const char* console;
  } cases[] = {
      {{"p.par", "a"}, {"./a"}, " ERROR: output file ./a is the input file a\n"},
      {{"a"}, {"x.out", "link-a"}, " ERROR: output file link-a is the input file a\n"},
      {{"b", "a"}, {"hard-a"}, " ERROR: output file hard-a is the input file a\n"},
      // Outputs: the later one is named first.
      {{"a"}, {"x.out", "y.out", "./x.out"}, " ERROR: output file ./x.out is also output file x.out\n"},
      {{"a"},
       {{"t.trn", "the file for transformation table"}, {"t.trn", "file for output"}},
       " ERROR: file for output t.trn is also the file for transformation table t.trn\n"},
      // An output is checked against the inputs before the earlier outputs.
      {{"a"}, {"a2", "a"}, " ERROR: output file a is the input file a\n"},
      // Two outputs named like one missing input are still two outputs of one name.
      {{"new"}, {"new", "./new"}, " ERROR: output file ./new is also output file new\n"},
  };
  for (const Case& c : cases) {
    const CheckRun r = run_check(c.inputs, c.outputs);
    EXPECT_EQ(r.status, 1) << c.console;
    EXPECT_EQ(r.console, c.console);
  }
  EXPECT_FALSE(fs::exists("x.out"));
  EXPECT_EQ(read("a"), "input a\n");
}

TEST_F(RunFilesTest, OutputsCreatedAfterTheCheck) {
  const CheckRun r = run_check({"a", "b"}, {"out/../c.out", "d/c.out"}, [](const gs::RunFiles& files) {
    gs::TextOutput c = files.create("out/../c.out");  // a folder that does not exist: the create fails
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console.rfind("Run-time error: cannot create file out/../c.out", 0), 0u) << r.console;

  const CheckRun ok = run_check({"a"}, {"c.out", "d/c.out"}, [](const gs::RunFiles& files) {
    gs::TextOutput c = files.create("c.out");
    c.line("one");
    c.close();
    files.create("d/c.out").close();
  });
  EXPECT_EQ(ok.status, 0) << ok.console;
  EXPECT_EQ(read("c.out"), "one\n");
  EXPECT_EQ(read("d/c.out"), "");
}

// An output named like a missing input creates nothing: the input stays missing, so the run
// fails where it reads it.
TEST_F(RunFilesTest, OutputNamedLikeAMissingInputCreatesNothing) {
  for (const char* output : {"new", "./new", "link-new", "d/up-new"}) {
    const CheckRun r = run_check({"a", "new"}, {"first.out", output}, [&](const gs::RunFiles& files) {
      EXPECT_FALSE(files.withheld("first.out"));
      EXPECT_TRUE(files.withheld(output));
      gs::TextOutput out = files.create(output);
      out.line("dropped");
      out.close();
      EXPECT_TRUE(gs::TextInput::open("new").missing());
    });
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_FALSE(fs::exists("new")) << output;
    EXPECT_FALSE(fs::exists("first.out"));
  }
}

TEST_F(RunFilesTest, CreatingAnOutputThatWasNotCheckedIsAFault) {
  const CheckRun r = run_check({"a"}, {"c.out"}, [](const gs::RunFiles& files) { files.create("other.out"); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, "Run-time error: output file other.out was not checked against the run's files\n");
  EXPECT_FALSE(fs::exists("other.out"));
}

}  // namespace
