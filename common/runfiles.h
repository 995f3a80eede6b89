// The files of one run: no output may replace an input or another output of the run.
//
// A program names all its files once, before it creates or truncates the first output: every
// input it reads (the parameter file included) and every output it writes (fixed names such as
// "debug.out" too). Two names designate the same file when
//  * both exist and are the same file (same device and inode: "./a", "d/../a", a symbolic
//    link and a hard link to "a" are all "a");
//  * neither exists and both resolve to the same folder and base name (a symbolic link that
//    points at a missing file resolves to that file).
// A name whose folder does not exist, and an empty name, designate no file: creating such an
// output fails on its own.
//
// An output that designates an existing input, or an output listed before it, stops the run
// with a message naming both files. An output that designates a missing input is withheld:
// creating it creates nothing, so the run fails where it reads the missing input, as it fails
// whenever that input is missing, and leaves no file of that name behind.
#pragma once

#include <string>
#include <vector>

#include "common/textoutput.h"

namespace gs {

// An output of a run and how the message about two outputs of one name speaks of it.
struct OutputFile {
  OutputFile(std::string file_name, std::string how_named = "output file")
      : name(std::move(file_name)), label(std::move(how_named)) {}
  OutputFile(const char* file_name, std::string how_named = "output file")
      : OutputFile(std::string(file_name), std::move(how_named)) {}
  std::string name;
  std::string label;
};

class RunFiles {
 public:
  // Checks every output, in order, against every input, in order, then against the outputs
  // listed before it. The first clash stops the run:
  //   " ERROR: output file <output> is the input file <input>"
  //   " ERROR: <label> <output> is also <label of the earlier output> <earlier output>"
  // or, with OutputClash::earlier_first, the two outputs named the other way round. (Two outputs
  // of one file clash with the same inputs, so the earlier one's input clash always comes first.)
  enum class OutputClash { later_first, earlier_first };
  static RunFiles check(const std::vector<std::string>& inputs, const std::vector<OutputFile>& outputs,
                        OutputClash naming = OutputClash::later_first);

  // Creates (or replaces) one of the checked outputs, named exactly as it was checked. A
  // withheld output gives a writer that creates nothing and keeps nothing.
  TextOutput create(const std::string& name) const;

  // True when the output is withheld (it designates a missing input).
  bool withheld(const std::string& name) const;

 private:
  std::vector<std::string> outputs_;
  std::vector<bool> withheld_;
  std::size_t index_of(const std::string& name) const;
};

// True when the two names designate the same file, by the rule above.
bool same_file(const std::string& a, const std::string& b);

}  // namespace gs
