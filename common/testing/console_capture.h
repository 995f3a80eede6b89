// A console for unit tests: no input, everything written kept in a string.
#pragma once

#include <sstream>
#include <string>

#include "common/run.h"

namespace gs::testing {

struct ConsoleCapture {
  std::istringstream in;
  std::ostringstream out;
  gs::Console console{in, out};
  // What the console has shown so far.
  std::string text() {
    console.out().flush();
    return out.str();
  }
};

}  // namespace gs::testing
