// Uniform random numbers: the additive congruential generator (ACORN) of order 12
// with modulus 2^30.
//
// The state belongs to the program that seeds it: 13 signed 32-bit integers s1..s13
// (held here as s[0]..s[12]). s1 is the seed and never changes; s2..s13 start at 0.
// Each draw adds every element into the next, in increasing order, reducing modulo
// 2^30, and returns s13 / 2^30. The same seed and the same number of discarded draws
// give the same sequence on every run and platform.
#pragma once

#include <array>
#include <cstdint>

namespace gs {

struct AcornState {
  std::array<std::int32_t, 13> s{};
};

// The modulus of the generator, 2^30.
inline constexpr std::int32_t kAcornModulus = 1 << 30;

// True when `seed` keeps the generator inside [0, 1): 0 <= seed < 2^30. A program
// that reads a seed refuses any other value with its own message.
constexpr bool acorn_seed_valid(long long seed) {
  return seed >= 0 && seed < kAcornModulus;
}

// Advances the state by one draw and returns the next uniform number in [0, 1),
// with 30 significant bits.
//
// Each element is the sum of its old value and the new value of the one before it,
// reduced modulo 2^30. Since 2^32 is a multiple of 2^30, the running sum can be
// carried in wrapping 32-bit arithmetic and reduced only where it is stored: for
// every state reached from a valid seed this equals subtracting 2^30 once whenever a
// sum reaches it. A state set by hand from an invalid seed cannot overflow either:
// its draws are reduced the same way and stay in [0, 1).
//
// Defined inline and without branches, so that a caller's loop keeps the state in
// registers.
inline double acorn_uniform(AcornState& state) {
  constexpr auto kMask = static_cast<std::uint32_t>(kAcornModulus - 1);
  std::uint32_t running = static_cast<std::uint32_t>(state.s[0]);
  for (int i = 1; i < 13; ++i) {
    running += static_cast<std::uint32_t>(state.s[i]);
    state.s[i] = static_cast<std::int32_t>(running & kMask);
  }
  return static_cast<double>(state.s[12]) * (1.0 / 1073741824.0);
}

// Seeds the generator: s1 = seed, s2..s13 = 0, then draws and drops `discard`
// numbers. Returns false, leaving the state untouched, when the seed lies outside
// 0..2^30-1 (see acorn_seed_valid).
bool acorn_seed(AcornState& state, std::int32_t seed, long discard);

}  // namespace gs
