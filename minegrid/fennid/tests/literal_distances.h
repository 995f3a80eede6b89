// The literal algorithm for a node's hole distances, the reference that the bucket search of
// fennid (minegrid/fennid/hole_search.h) is held to by its tests and measured against by its
// benchmark: every distance into the table, a sort of the stored holes' entries, then the three
// positions. It takes each distance through the same single-precision formula as the search, so
// the two give the same three values bit for bit.
#pragma once

#include <cstddef>
#include <vector>

#include "common/sorting.h"
#include "minegrid/fennid/hole_search.h"

namespace gs::fennid {

// `table` holds at least max(number of holes, n) entries, all 0.0 before the first call; the
// entries past the number of holes are never written.
inline NodeDistances literal_node_distances(const std::vector<float>& x, const std::vector<float>& y, int n,
                                            float xx, float yy, std::vector<float>& table) {
  const int holes = static_cast<int>(x.size());
  for (int k = 0; k < holes; ++k) table[static_cast<std::size_t>(k)] = hole_distance(xx, yy, x[k], y[k]);
  sort_keys(1, holes, table.data());
  return {table[0], table[static_cast<std::size_t>(n - 2)], table[static_cast<std::size_t>(n - 1)]};
}

}  // namespace gs::fennid
