// Temporary folders for unit tests that run programs or read files: a fresh folder, removed
// afterwards, optionally the working directory while it exists (programs open their files by
// relative names there).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gs::testing {

class TempFolder {
 public:
  explicit TempFolder(std::string_view tag = "gs", bool enter = true) {
    std::string tmpl = "/tmp/" + std::string(tag) + "-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = tmpl;
    if (enter) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~TempFolder() {
    std::error_code ec;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  static void write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string read(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path path_, previous_;
};

// A test that runs in a fresh temporary folder, its working directory during the test.
class InTempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<TempFolder>();
    dir_ = folder_->path();
  }
  void TearDown() override { folder_.reset(); }

  static void write(const std::string& name, const std::string& text) { TempFolder::write(name, text); }
  static std::string read(const std::string& name) { return TempFolder::read(name); }

  std::unique_ptr<TempFolder> folder_;
  std::filesystem::path dir_;
};

}  // namespace gs::testing
