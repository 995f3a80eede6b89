/*
 * Splits one fuzz input into console text, an argument list and named files at marker lines, and
 * refuses any input whose names or texts could reach a path outside the working folder.
 * run_fuzz_input writes the files into a per-process temporary folder, makes it the working
 * directory, runs the target with string streams as its console, and aborts on an escaped
 * exception or an exit status other than 0 or 1. join_input lays a RunInput out in the form
 * split_input reads, which make_seeds_if_asked uses to turn example and end-to-end folders into
 * seeds. ParameterScan and ConsoleScan read a text through a TextInput on a stream they own.
 */
#include "fuzz/program_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace gs::fuzz {
namespace {

// Used for file names and arguments: 1 to 64 letters, digits, dots, underscores or hyphens, not
// starting with a dot, so "run.par" passes while ".x", "a/b" and "" fail.
bool safe_name(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// A wider set than safe_name: a character that, right after a slash, could begin a path component.
bool name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-' || c == '~' || c == '\'' || c == '"';
}

// A text that could make a program name a path outside the working folder.
bool could_leave_folder(std::string_view text) {
  // Any "..", even one that is not part of a path such as "1..2", refuses the text.
  if (text.find("..") != std::string_view::npos) return true;
  // A slash followed by a name character ("a/b", "/tmp") refuses; a slash before a blank or at the
  // end, as in "1 / 2", passes.
  for (std::size_t k = 0; k + 1 < text.size(); ++k) {
    if (text[k] == '/' && name_character(text[k + 1])) return true;
  }
  return false;
}

// The run's working folder, made once per process under the temporary folder (scripts/fuzz.sh
// gives each target its own and removes it afterwards, since libFuzzer may end the process
// without exit handlers), the working directory during a run only (libFuzzer's own paths stay
// relative to where it started), and emptied after every run.
const fs::path& work_folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "gs-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::path made(pattern);
    // The exit handler removes the folder with an error code, so a failure to remove it does not
    // throw while the process exits.
    std::atexit([] { std::error_code ec; fs::remove_all(work_folder(), ec); });
    return made;
  }();
  return folder;
}

void empty_folder(const fs::path& folder) {
  // Removes the entries, not the folder, so the cached path stays valid for the next run.
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

void write_file(const fs::path& path, std::string_view contents) {
  std::ofstream f(path, std::ios::binary);
  f.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::string read_file(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// "a\nb\n" gives {"a","b"}: a final newline adds no empty line, a final line without one is kept,
// and '\r' stays in the line.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

// Linear search returning the first match; split_input refuses duplicate names, so there is at
// most one.
const std::string* RunInput::file(std::string_view name) const {
  for (const auto& [n, contents] : files) {
    if (n == name) return &contents;
  }
  return nullptr;
}

// Without arguments the first console line names the file, trimmed of blanks and '\r', so "
// run.par \r\n..." looks up "run.par"; a blank line falls back to default_name; null when no file
// has that name.
const std::string* RunInput::parameter_file(std::string_view default_name) const {
  if (!args.empty()) return file(args[0]);
  std::string_view answer(console);
  answer = answer.substr(0, answer.find('\n'));
  while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\r')) answer.remove_suffix(1);
  while (!answer.empty() && answer.front() == ' ') answer.remove_prefix(1);
  return file(answer.empty() ? default_name : answer);
}

bool split_input(std::string_view data, RunInput& input) {
  // Pieces start at marker lines; the text before the first one is the console input.
  std::vector<std::pair<std::string_view, std::string_view>> pieces;  // name, contents
  std::string_view name;
  std::size_t start = 0;
  bool console_done = false;
  std::size_t pos = 0;
  // The first call closes the console text; each later call closes the piece named by the previous
  // marker.
  auto close_piece = [&](std::size_t end) {
    // The line end before a marker belongs to the marker.
    std::string_view contents = data.substr(start, end - start);
    // Only when a marker follows (end < size): the piece that ends the data keeps its last
    // newline.
    if (!contents.empty() && end < data.size() && contents.back() == '\n') contents.remove_suffix(1);
    if (!console_done) {
      input.console.assign(contents);
      console_done = true;
    } else {
      pieces.emplace_back(name, contents);
    }
  };
  while (pos <= data.size()) {
    const bool at_line_start = pos == 0 || data[pos - 1] == '\n';
    // A marker counts only at a line start; the rest of its line is the piece's name.
    if (at_line_start && data.substr(pos, kMarker.size()) == kMarker) {
      close_piece(pos);
      std::size_t end = data.find('\n', pos);
      if (end == std::string_view::npos) end = data.size();
      name = data.substr(pos + kMarker.size(), end - pos - kMarker.size());
      start = pos = std::min(end + 1, data.size());
      // A marker on the last line, without a newline, names an empty piece.
      if (end == data.size()) break;
      continue;
    }
    const std::size_t next = data.find('\n', pos);
    if (next == std::string_view::npos) break;
    pos = next + 1;
  }
  // With no marker at all, the whole data becomes the console input.
  close_piece(data.size());
  // Every text is checked before the input is accepted; one failure refuses the whole input.
  if (could_leave_folder(input.console)) return false;
  for (const auto& [n, contents] : pieces) {
    if (could_leave_folder(contents)) return false;
    // Each line of an arguments piece must pass safe_name; a second arguments piece appends to the
    // first.
    if (n == kArgs) {
      for (std::string& arg : lines_of(contents)) {
        if (!safe_name(arg)) return false;
        input.args.push_back(std::move(arg));
      }
    } else {
      // Checked before the file is added, so a second piece of the same name refuses the input.
      if (!safe_name(n) || input.file(n) != nullptr) return false;
      input.files.emplace_back(std::string(n), std::string(contents));
    }
  }
  return true;
}

std::string join_input(const RunInput& input) {
  std::string text = input.console;
  if (!input.args.empty()) {
    text.append("\n").append(kMarker).append(kArgs);
    for (const std::string& arg : input.args) text.append("\n").append(arg);
  }
  // Each piece starts on a new line; split_input drops the newline before a marker, which gives
  // back the console and contents as they stand.
  for (const auto& [name, contents] : input.files) text.append("\n").append(kMarker).append(name).append("\n").append(contents);
  return text;
}

int run_fuzz_input(const ProgramTarget& target, const std::uint8_t* data, std::size_t size) {
  // GS_FUZZ_VERBOSE=1 shows why an input is skipped, and the run's console and status: for
  // reading a reproducer.
  static const bool verbose = std::getenv("GS_FUZZ_VERBOSE") != nullptr;
  RunInput input;
  if (!split_input(std::string_view(reinterpret_cast<const char*>(data), size), input)) {
    if (verbose) std::fprintf(stderr, "skipped: a name or text that could leave the folder\n");
    return -1;
  }
  if (target.within_limits != nullptr && !target.within_limits(input)) {
    if (verbose) std::fprintf(stderr, "skipped: sizes beyond the target's limits\n");
    return -1;
  }
  const fs::path& folder = work_folder();
  // Emptied before and after, so each run sees only its own files.
  empty_folder(folder);
  for (const auto& [name, contents] : input.files) write_file(folder / name, contents);
  const fs::path started = fs::current_path();
  // Relative names the program opens resolve inside the folder.
  fs::current_path(folder);
  std::istringstream in(input.console);
  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
  // An exception that escapes the run aborts, so the input counts as a failure.
  try {
    status = target.run(input.args, in, out, err);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "exception escaped the run: %s\n", e.what());
    std::abort();
  } catch (...) {
    std::fprintf(stderr, "exception escaped the run\n");
    std::abort();
  }
  fs::current_path(started);
  if (status != 0 && status != 1) {
    std::fprintf(stderr, "exit status %d\n", status);
    std::abort();
  }
  if (verbose) {
    std::fprintf(stderr, "--- console\n%s--- error\n%s--- status %d\n", out.str().c_str(), err.str().c_str(),
                 status);
  }
  empty_folder(folder);
  return 0;
}

void make_seeds_if_asked(const ProgramTarget& target) {
  const char* request = std::getenv("GS_FUZZ_SEEDS");
  if (request == nullptr) return;
  const std::string text(request);
  const std::size_t colon = text.find(':');
  // GS_FUZZ_SEEDS must be "root:corpus"; without a colon the process aborts.
  if (colon == std::string::npos) std::abort();
  const fs::path root = text.substr(0, colon);
  const fs::path corpus = text.substr(colon + 1);
  fs::create_directories(corpus);
  int count = 0;
  // A folder laid out as an example or an end-to-end case: args, stdin, and the input files
  // (in the folder itself for an example, in in/ for a case).
  auto add = [&](const fs::path& folder, const fs::path& files) {
    RunInput input;
    if (fs::exists(folder / "stdin")) input.console = read_file(folder / "stdin");
    if (fs::exists(folder / "args")) input.args = lines_of(read_file(folder / "args"));
    if (fs::is_directory(files)) {
      for (const auto& entry : fs::directory_iterator(files)) {
        const std::string name = entry.path().filename().string();
        // Entries that are not regular files, or larger than 65536 bytes, are left out.
        if (!entry.is_regular_file() || entry.file_size() > 65536) continue;
        // In an example folder these names are the run's layout, not input files.
        if (files == folder && (name == "args" || name == "stdin" || name == "prepare")) continue;
        input.files.emplace_back(name, read_file(entry.path()));
      }
    }
    write_file(corpus / ("seed-" + std::to_string(count++)), join_input(input));
  };
  // Added even where the example folder is missing; the seed written for it is then empty.
  add(root / "examples" / target.name, root / "examples" / target.name);
  const fs::path cases = root / target.e2e_folder;
  if (fs::is_directory(cases)) {
    for (const auto& entry : fs::directory_iterator(cases)) {
      if (!entry.is_directory()) continue;
      if (fs::is_directory(entry.path() / "steps")) continue;  // pipelines of several programs
      add(entry.path(), entry.path() / "in");
    }
  }
  std::printf("%d seeds for %s in %s\n", count, target.name, corpus.c_str());
  // Exits once the seeds are written, so this process does no fuzzing.
  std::exit(0);
}

// The stream lives on the heap, so its address does not change when the scan is moved.
ParameterScan::ParameterScan(const std::string* text)
    : stream_(std::make_unique<std::istringstream>(text != nullptr ? *text : std::string())),
      input_(TextInput::from_stream(*stream_, "parameters")) {
  if (text == nullptr) return;
  std::string_view line;
  while (input_.next_line(line)) {
    // ok_ becomes true only on a line starting with "STAR"; later reads begin on the line after
    // it.
    if (line.substr(0, 4) == "STAR") {
      ok_ = true;
      return;
    }
  }
}

// Once false, ok_ stays false; each call reads one free-form record and keeps ok_ only when that
// read succeeds.
bool ParameterScan::skip_line() { return ok_ && (ok_ = read_free(input_) == ReadStatus::ok); }

ConsoleScan::ConsoleScan(const std::string& text)
    : stream_(std::make_unique<std::istringstream>(text)), input_(TextInput::from_stream(*stream_, "console")) {}

}  // namespace gs::fuzz
