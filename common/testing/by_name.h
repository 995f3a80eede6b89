// Parameterised tests whose parameters carry a `name`: each instance is called by it
// (INSTANTIATE_TEST_SUITE_P(..., ::testing::ValuesIn(table), gs::testing::ByName())).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace gs::testing {

struct ByName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& instance) const {
    return std::string(instance.param.name);
  }
};

}  // namespace gs::testing
