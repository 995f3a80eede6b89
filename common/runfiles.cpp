#include "common/runfiles.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "common/failure.h"

namespace gs {

namespace {

// What a name designates: an existing file (device and inode), a file that does not exist yet
// (its resolved folder and base name), or nothing.
struct Identity {
  enum class Kind { none, existing, missing };
  Kind kind = Kind::none;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;

  bool operator==(const Identity& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
      case Kind::existing:
        return device == o.device && inode == o.inode;
      case Kind::missing:
        return path == o.path;
      case Kind::none:
        return false;
    }
    return false;
  }
};

// The folder part of a name ("." when it has none) and its base name.
struct NameParts {
  std::string folder;
  std::string base;
};
NameParts split(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return {std::string(1, '.'), name};
  return {slash == 0 ? std::string(1, '/') : name.substr(0, slash), name.substr(slash + 1)};
}

// A missing file's path: symbolic links that point at missing files are followed, then the
// folder is resolved. Empty when the folder does not exist (the name designates nothing).
std::string missing_path(std::string name) {
  // The system's own limit on the links followed in one name.
  constexpr int kMostLinks = 40;
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
    if (length <= 0) return std::string();
    target.resize(static_cast<std::size_t>(length));
    name = target.front() == '/' ? target : split(name).folder + "/" + target;
  }
  const auto [folder, base] = split(name);
  if (base.empty() || base == "." || base == "..") return std::string();
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) return std::string();
  std::string path(resolved);
  std::free(resolved);
  if (path.back() != '/') path.push_back('/');
  return path + base;
}

Identity identify(const std::string& name) {
  Identity id;
  if (name.empty()) return id;
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    id.kind = Identity::Kind::existing;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    return id;
  }
  id.path = missing_path(name);
  if (!id.path.empty()) id.kind = Identity::Kind::missing;
  return id;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) { return identify(a) == identify(b); }

RunFiles RunFiles::check(const std::vector<std::string>& inputs, const std::vector<OutputFile>& outputs,
                         OutputClash naming) {
  std::vector<Identity> input_ids;
  input_ids.reserve(inputs.size());
  for (const std::string& input : inputs) input_ids.push_back(identify(input));

  RunFiles files;
  std::vector<Identity> output_ids;
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const OutputFile& output = outputs[k];
    const Identity id = identify(output.name);
    bool withheld = false;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      if (!(id == input_ids[i])) continue;
      if (id.kind == Identity::Kind::existing) {
        stop_with(" ERROR: output file " + output.name + " is the input file " + inputs[i]);
      }
      withheld = true;
    }
    for (std::size_t m = 0; m < k; ++m) {
      if (id == output_ids[m]) {
        const OutputFile& first = naming == OutputClash::later_first ? output : outputs[m];
        const OutputFile& second = naming == OutputClash::later_first ? outputs[m] : output;
        stop_with(" ERROR: " + first.label + " " + first.name + " is also " + second.label + " " + second.name);
      }
    }
    output_ids.push_back(id);
    files.outputs_.push_back(output.name);
    files.withheld_.push_back(withheld);
  }
  return files;
}

std::size_t RunFiles::index_of(const std::string& name) const {
  for (std::size_t k = 0; k < outputs_.size(); ++k) {
    if (outputs_[k] == name) return k;
  }
  // A program that creates a file it did not name in its check has a fault of its own.
  throw std::logic_error("output file " + name + " was not checked against the run's files");
}

bool RunFiles::withheld(const std::string& name) const { return withheld_[index_of(name)]; }

TextOutput RunFiles::create(const std::string& name) const {
  if (withheld(name)) return TextOutput::withheld(name);
  return TextOutput::create(name);
}

}  // namespace gs
