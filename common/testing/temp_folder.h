// A unit test that runs in a fresh temporary folder (the working directory during the test),
// removed afterwards; programs open their files by relative names there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace gs::testing {

class InTempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gs-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, old_;
};

}  // namespace gs::testing
