// A small, fast, reproducible source of test cases (xorshift64): the same seed gives the same
// cases on every run and platform.
#pragma once

#include <cstdint>

namespace gs::testing {

class Xorshift {
 public:
  explicit Xorshift(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // A whole number in lo..hi.
  int pick(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }

 private:
  std::uint64_t state_;
};

}  // namespace gs::testing
