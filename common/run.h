// How every program starts, talks to the console, finds its parameter file and ends.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/format.h"
#include "common/freeform.h"
#include "common/grid.h"
#include "common/textinput.h"
#include "common/textoutput.h"

namespace gs {

// The console of a run: standard output and standard input, line by line. Output is buffered,
// never flushed per line; on the process's standard output (std::cout) a line shows within a
// tenth of a second of being written, whatever the program does meanwhile (TextOutput), and
// everything written shows before every console read. A console that cannot be written is a
// run-time failure ("cannot write standard output: <reason>").
class Console {
 public:
  Console(std::istream& in, std::ostream& out);

  // One record as it stands (formatted records, stop messages).
  void line(std::string_view text) { out_.line(text); }
  // One free-form record.
  void put(const fmt::Free& record) { out_.line(record.str()); }
  TextOutput& out() { return out_; }

  // The console as a free-form input; output is flushed before every read.
  TextInput& input() {
    out_.flush();
    return in_;
  }
  // One line of console input; the end of the input is a run-time failure.
  std::string answer_line();

 private:
  TextOutput out_;
  TextInput in_;
};

// Runs a program's body on the given streams and turns the way it ends into an exit status:
//  * a normal return: 0, nothing printed;
//  * a ProgramStop: its message, or "Stop - Program terminated.", then its status;
//  * a RunTimeFailure (or an allocation failure, or a console that cannot be written): one
//    line on the error stream, status 1.
int run_program(std::istream& in, std::ostream& out, std::ostream& err,
                const std::function<void(Console&)>& body);

// The signature of every program's run function.
using RunFunction = int (*)(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                            std::ostream& err);

// Wires a run function to the process: arguments, standard streams and exit status.
int main_entry(int argc, char** argv, RunFunction run);

// The version banner at the start of a run ("", " TITLE Version: 4.000", "") and at its end
// (" Finished" after the number).
enum class Banner { start, finish };
void write_version_banner(Console& console, std::string_view title, float version, Banner banner);

// The stop at the normal end of a run: "Stop - Program terminated.", status 0.
[[noreturn]] inline void stop_normal() { stop_plain(0); }

// The two lengths of a file-name field: a long field (a name taken from a whole parameter line,
// or the parameter file's name in the programs that keep 512 characters) and a short one (a name
// read as a free-form item, and the echo of a name).
inline constexpr int kLongName = 512;
inline constexpr int kShortName = 40;

// The commented template that a program writes under its default name.
struct DefaultParameterFile {
  struct Line {
    std::string value;
    int width;  // the value is left-aligned in a field of this many characters
    std::string description;
  };
  std::vector<std::string> lead_lines{};  // lines before the title (most programs: none)
  std::string title{};                    // "Parameters for ..."
  int margin = 0;                         // blanks before the title and before the asterisks
  int asterisks = 0;
  std::vector<Line> lines{};
};

// Writes the default parameter file under `name`, never replacing an existing file.
// Returns false (and writes nothing) when a file of that name exists.
bool write_default_parameter_file(const std::string& name, const DefaultParameterFile& file);

// The settings of a program's search for its parameter file: name length, default name, prompt,
// default file and parameter error text.
struct ParameterFileSearch {
  int name_length = kShortName;  // kShortName or kLongName
  std::string default_name;      // "runs.par", ...
  bool prompt = true;            // print "Which parameter file do you want to use?"
  const DefaultParameterFile* default_file = nullptr;  // none: no default file is ever written
  std::string error_text = "ERROR in parameter file!";
};

// The clean-up of a file name read as a whole parameter line.
enum class NameCut { clean, trim };

// An open parameter file, positioned after its "STAR" line. Every read failure stops the run
// with the program's parameter error text.
class ParameterFile {
 public:
  ParameterFile(TextInput in, std::string error_text) : in_(std::move(in)), error_text_(std::move(error_text)) {}

  // One free-form read of a parameter line.
  template <class... T>
  void read(T&&... vars) {
    if (read_free(in_, std::forward<T>(vars)...) != ReadStatus::ok) fail();
  }
  // A file name read as the whole line: its first kLongName (512) characters, cut by
  // clean_file_name or trim_file_name (common/filenames.h). Returns the 512-character field.
  std::string read_name_line(NameCut cut);
  // A file name read as the line's first free-form item, in a field of `length` characters,
  // with the values that follow it on the line (a column number, say). Returns the field.
  template <class... T>
  std::string read_name_item(int length, T&... more) {
    std::string field(static_cast<std::size_t>(length), ' ');
    read(text_field(field, length), more...);
    return field;
  }
  // One free-form read of values.size() values, over as many lines as they take.
  template <class T>
  void read_list(std::vector<T>& values) {
    if (read_values(in_, values.data(), values.size()) != ReadStatus::ok) fail();
  }
  // A grid line: the node count, the centre of the first node and the spacing.
  GridAxis read_axis() {
    GridAxis axis;
    read(axis.n, axis.min, axis.siz);
    return axis;
  }

  [[noreturn]] void fail() const { stop_with(error_text_); }
  TextInput& input() { return in_; }
  void close() { in_.close(); }

 private:
  TextInput in_;
  std::string error_text_;
};

// Learns the parameter file's name (first argument, or the console), handles a missing file
// (messages, default file, stop) and returns the file positioned after its "STAR" line.
ParameterFile open_parameter_file(Console& console, const std::vector<std::string>& args,
                                  const ParameterFileSearch& search);

// Echo of a file name: the label, then the first `width` characters of the name field
// (blank-padded to `width`).
fmt::Free echo_name(std::string_view label, std::string_view field, int width = kShortName);

}  // namespace gs
