// What the tables of tests/ check after a run of a program in a fresh folder: the files the
// folder holds, and the last lines of a console stream.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "common/testing/temp_folder.h"

namespace gs::testing {

// Every file of the working folder (links as themselves) with its contents (read through links).
inline std::map<std::string, std::string> folder_files() {
  std::map<std::string, std::string> files;
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    files[name] = e.is_directory() ? std::string("<folder>") : TempFolder::read(name);
  }
  return files;
}

// As many last lines of `text` as `expected` holds, without the stream's last line end.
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

}  // namespace gs::testing
