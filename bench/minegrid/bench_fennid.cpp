// The density map of 1000 random holes on a 1000 x 1000 grid with n = 10, computed twice in
// one run: with the bucket search of fennid, and with the literal algorithm that fills and sorts
// the whole distance table at every node. Both write the map's rows (F12.5, F12.5) into memory;
// the two texts must be identical. Prints both times and the speed-up.
//
// Usage: bench_fennid [holes nx ny n]   (default 1000 1000 1000 10)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "minegrid/fennid/fennid.h"
#include "minegrid/fennid/hole_search.h"
#include "minegrid/fennid/tests/literal_distances.h"

namespace {

using gs::fennid::NodeDistances;

template <class Find>
double sweep(int nx, int ny, int n, float xmn, float xsiz, float ymn, float ysiz, Find find, std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  text.clear();
  for (int iy = 1; iy <= ny; ++iy) {
    const float yy = gs::fennid::node_coordinate(iy, ymn, ysiz);
    for (int ix = 1; ix <= nx; ++ix) {
      const float xx = gs::fennid::node_coordinate(ix, xmn, xsiz);
      const NodeDistances d = find(xx, yy);
      gs::fennid::append_map_line(text, d.nearest, gs::fennid::node_density(n, d));
      text.push_back('\n');
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  int holes = 1000, nx = 1000, ny = 1000, n = 10;
  if (argc == 5) {
    holes = std::atoi(argv[1]);
    nx = std::atoi(argv[2]);
    ny = std::atoi(argv[3]);
    n = std::atoi(argv[4]);
  }
  // Holes spread over a 10 km square of projected coordinates; the grid covers it at 10 m.
  std::mt19937 gen(20260101);
  std::uniform_real_distribution<float> ux(500000.0f, 510000.0f), uy(7000000.0f, 7010000.0f);
  std::vector<float> x, y;
  for (int k = 0; k < holes; ++k) {
    x.push_back(ux(gen));
    y.push_back(uy(gen));
  }
  const float xmn = 500005.0f, ymn = 7000005.0f, siz = 10.0f * 1000.0f / static_cast<float>(nx);

  std::string fast_text, literal_text;
  gs::fennid::HoleSearch search(x, y, n);
  const double fast = sweep(nx, ny, n, xmn, siz, ymn, siz, [&](float xx, float yy) { return search.find(xx, yy); },
                            fast_text);
  std::vector<float> table(std::max(static_cast<std::size_t>(holes), static_cast<std::size_t>(n)), 0.0f);
  const double literal = sweep(
      nx, ny, n, xmn, siz, ymn, siz,
      [&](float xx, float yy) { return gs::fennid::literal_node_distances(x, y, n, xx, yy, table); }, literal_text);

  std::printf("holes %d, grid %d x %d, n = %d\n", holes, nx, ny, n);
  std::printf("bucket search:  %.3f s\n", fast);
  std::printf("literal sort:   %.3f s\n", literal);
  std::printf("speed-up:       %.1fx (required: at least 20x)\n", literal / fast);
  const bool same = fast_text == literal_text;
  std::printf("maps identical: %s (%zu bytes)\n", same ? "yes" : "NO", fast_text.size());
  return same && literal / fast >= 20.0 ? 0 : 1;
}
