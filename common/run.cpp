#include "common/run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>

#include "common/filenames.h"
#include "common/standard_streams.h"

namespace gs {

namespace {
// The console's writer. On the process's standard output the console writes to the file
// descriptor itself (after anything the C++ stream holds): it decides when the lines reach it,
// and it learns why a write failed.
TextOutput console_output(std::ostream& out) {
  if (&out != &std::cout) return TextOutput(out);
  std::cout.flush();
  return TextOutput::standard_output();
}

// The line of a run-time failure on the error stream.
void report_failure(std::ostream& err, const std::string& what) { err << "Run-time error: " << what << '\n'; }
}  // namespace

Console::Console(std::istream& in, std::ostream& out)
    : out_(console_output(out)), in_(TextInput::from_stream(in, "standard input")) {}

std::string Console::answer_line() {
  std::string_view line;
  if (!input().next_line(line)) fail_run_time("end of file on standard input");
  return std::string(line);
}

int run_program(std::istream& in, std::ostream& out, std::ostream& err,
                const std::function<void(Console&)>& body) {
  Console console(in, out);
  int status = 0;
  bool failed = false;  // a run-time failure, with the text of its line on the error stream
  std::string failure;
  try {
    try {
      body(console);
    } catch (const ProgramStop& stop) {
      console.line(stop.has_message ? stop.message : std::string("Stop - Program terminated."));
      status = stop.status;
    }
    // The last console lines; standard output that cannot be written fails the run too.
    console.out().flush();
  } catch (const RunTimeFailure& e) {
    failed = true;
    failure = e.what();
  } catch (const std::bad_alloc&) {
    failed = true;
    failure = "not enough memory";
  } catch (const std::exception& e) {
    // A guard of the shared routines (an index outside its table): never a crash.
    failed = true;
    failure = e.what();
  }
  if (failed) {
    // What the console holds comes before the error line; a console that cannot be written
    // adds nothing to the failure already reported.
    try {
      console.out().flush();
    } catch (const RunTimeFailure&) {
    }
    report_failure(err, failure);
    status = 1;
  }
  err.flush();
  return status;
}

int main_entry(int argc, char** argv, RunFunction run) {
  // Before any file is opened: no file of the run may take the place of a standard stream.
  const StandardStreams streams = hold_standard_streams();
  std::ios::sync_with_stdio(false);
  if (streams.output_closed) {
    // Nothing of the run could be shown: it fails before it creates anything.
    report_failure(std::cerr, std::string("cannot write standard output: ") + std::strerror(EBADF));
    return 1;
  }
  std::vector<std::string> args;
  for (int k = 1; k < argc; ++k) args.emplace_back(argv[k]);
  return run(args, std::cin, std::cout, std::cerr);
}

void write_version_banner(Console& console, std::string_view title, float version, Banner banner) {
  std::string text = " ";
  text.append(title);
  text.append(" Version: ");
  fmt::f(text, version, 5, 3);
  if (banner == Banner::finish) text.append(" Finished");
  console.line("");
  console.line(text);
  console.line("");
}

bool write_default_parameter_file(const std::string& name, const DefaultParameterFile& file) {
  std::optional<TextOutput> created = TextOutput::create_new(name);
  if (!created) return false;
  TextOutput& out = *created;
  for (const std::string& lead : file.lead_lines) out.line(lead);
  std::string margin(static_cast<std::size_t>(file.margin), ' ');
  out.line(margin + file.title);
  out.line(margin + std::string(static_cast<std::size_t>(file.asterisks), '*'));
  out.line("");
  out.line("START OF PARAMETERS:");
  for (const auto& l : file.lines) {
    std::string text = l.value;
    if (text.size() < static_cast<std::size_t>(l.width)) text.resize(static_cast<std::size_t>(l.width), ' ');
    text.append(l.description);
    out.line(text);
  }
  out.close();
  return true;
}

std::string ParameterFile::read_name_line(NameCut cut) {
  std::string field;
  if (read_text(in_, field, kLongName, kLongName) != ReadStatus::ok) fail();
  if (cut == NameCut::clean) {
    clean_file_name(field, kLongName);
  } else {
    trim_file_name(field, kLongName);
  }
  return field;
}

namespace {
// The characters of a parameter file's name that an answer at the prompt and the default name
// fill, and that tell the default name.
constexpr int kTypedName = 20;

bool file_exists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0;
}
}  // namespace

ParameterFile open_parameter_file(Console& console, const std::vector<std::string>& args,
                                  const ParameterFileSearch& search) {
  const std::size_t len = static_cast<std::size_t>(search.name_length);
  // Every position of the name field starts as a blank.
  std::string field(len, ' ');
  if (!args.empty()) field = make_field(args[0], search.name_length);
  if (field[0] == ' ') {
    if (search.prompt) console.put(fmt::Free().text("Which parameter file do you want to use?"));
    std::string answer = console.answer_line();
    if (search.name_length == kLongName) {
      field = make_field(answer, kLongName);
    } else {
      // The answer's first 20 characters go into the first 20 positions.
      std::string head = make_field(answer, kTypedName);
      field.replace(0, kTypedName, head);
    }
  }
  if (field[0] == ' ') {
    const int default_length = search.name_length == kLongName ? kTypedName : search.name_length;
    std::string def = make_field(search.default_name, default_length);
    field.replace(0, def.size(), def);
  }
  const std::string name = field_name(field);
  if (!file_exists(name)) {
    console.put(fmt::Free().text("ERROR - the parameter file does not exist,"));
    console.put(fmt::Free().text("        check for the file and try again  "));
    console.line("");
    if (search.default_file != nullptr &&
        field.substr(0, kTypedName) == make_field(search.default_name, kTypedName)) {
      if (write_default_parameter_file(search.default_name, *search.default_file)) {
        console.put(fmt::Free().text("        creating a blank parameter file"));
        console.line("");
      }
    }
    stop_plain(1);
  }
  TextInput in = TextInput::open(name);
  std::string_view line;
  for (;;) {
    if (!in.next_line(line)) stop_with(search.error_text);
    if (line.size() >= 4 && line.substr(0, 4) == "STAR") break;
  }
  return ParameterFile(std::move(in), search.error_text);
}

fmt::Free echo_name(std::string_view label, std::string_view field, int width) {
  return fmt::Free().text(label).text(make_field(field, width));
}

}  // namespace gs
