/*
 * Seeds a generator state from a valid seed, building a fresh copy so a refused seed leaves the
 * caller's state unchanged.
 */
#include "common/random.h"

namespace gs {

bool acorn_seed(AcornState& state, std::int32_t seed, long discard) {
  if (!acorn_seed_valid(seed)) {
    return false;
  }
  AcornState fresh;
  fresh.s[0] = seed;
  // A discard of zero or below draws nothing, leaving s2..s13 at zero.
  for (long n = 0; n < discard; ++n) {
    (void)acorn_uniform(fresh);
  }
  state = fresh;
  return true;
}

}  // namespace gs
