// Temporary folders and whole files for the tests: a fresh folder removed afterwards (the working
// directory while it exists, unless asked otherwise: programs open their files by relative names
// there), a scoped change of the working directory, and files written, read and listed byte for
// byte. Free of any test framework, so that the end-to-end runner uses it too; the fixture for
// unit tests is in common/testing/run_in_folder.h.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gs::testing {

// A file written with exactly `text`, replacing any file of that name.
inline void write_file(const std::filesystem::path& name, std::string_view text) {
  std::ofstream(name, std::ios::binary) << text;
}

// A file's bytes (empty when it cannot be read).
inline std::string read_file(const std::filesystem::path& name) {
  std::ifstream f(name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A file's lines, without their line ends.
inline std::vector<std::string> read_lines(const std::filesystem::path& name) {
  std::ifstream f(name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(f, line);) lines.push_back(line);
  return lines;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::istringstream s(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

// Every entry of a folder (links as themselves) with its contents (read through links); a
// sub-folder shows as "<folder>".
inline std::map<std::string, std::string> folder_files(const std::filesystem::path& folder = ".") {
  std::map<std::string, std::string> files;
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    files[name] = e.is_directory() ? std::string("<folder>") : read_file(e.path());
  }
  return files;
}

// As many last lines of `text` as `expected` holds, without the text's last line end.
inline std::string tail_of(const std::string& text, const std::string& expected) {
  const std::size_t lines = static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\n')) + 1;
  std::string body = text;
  if (!body.empty() && body.back() == '\n') body.pop_back();
  std::size_t start = body.size();
  for (std::size_t k = 0; k < lines && start != std::string::npos; ++k) {
    start = start == 0 ? std::string::npos : body.rfind('\n', start - 1);
  }
  return start == std::string::npos ? body : body.substr(start + 1);
}

// The working directory moved to `folder` for the life of the object, then back.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// A fresh folder under the system's temporary folder, named after `tag`, removed with
// everything in it when the object goes (unless kept).
class TempFolder {
 public:
  // Whether the folder is the working directory while it exists.
  enum class Enter { yes, no };

  explicit TempFolder(std::string_view tag = "gs", Enter enter = Enter::yes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder for " + tmpl);
    path_ = tmpl;
    if (enter == Enter::yes) working_.emplace(path_);
  }
  ~TempFolder() {
    working_.reset();
    std::error_code ec;
    if (!kept_) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder is left in place, for a look after a failure.
  void keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  std::optional<WorkingFolder> working_;
  bool kept_ = false;
};

}  // namespace gs::testing
