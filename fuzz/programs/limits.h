// Limits shared by the program targets of one family (see ProgramTarget::within_limits): the
// sizes that make a run legitimately long, read from the parameter file as the programs read
// them. A value the program refuses is never excluded here.
#pragma once

#include <algorithm>
#include <string>

#include "fuzz/program_harness.h"

namespace gs::fuzz {

// runs and runs5: time grows with the nodes times the realizations.
inline bool runs_within_limits(const RunInput& input) {
  ParameterScan s(input.parameter_file("runs.par"));
  float threshold = 0, power = 0, scale = 0;
  int columns[3] = {}, nodes = 0, realizations = 0;
  if (!s.read(threshold) || !s.skip_line() || !s.read_list(columns, 3) || !s.read(nodes)) return true;
  if (nodes > 200) return false;
  if (!s.read(power, scale) || !s.read(realizations)) return true;
  return realizations <= 2;
}

// quorvendale and quorvendale-tumbrex: time grows with the image, the template, the classes, the
// realizations and the iterations, memory with the range of the class codes.
inline bool scaling_within_limits(const RunInput& input) {
  ParameterScan s(input.parameter_file("quorvendale.par"));
  int column = 0, realizations = 0, nx = 0, ny = 0, nz = 0, ncat = 0, iterations = 0;
  float origin = 0, size = 0, mx = 0, my = 0, mz = 0;
  if (!s.skip_line() || !s.read(column) || !s.read(realizations)) return true;
  if (realizations > 2000) return false;
  if (!s.read(nx, origin, size) || !s.read(ny, origin, size) || !s.read(nz, origin, size)) return true;
  if (static_cast<double>(nx) * ny * nz > 4096) return false;
  if (!s.read(mx, my, mz)) return true;
  if (static_cast<double>(mx) * my * mz > 64) return false;
  if (!s.read(ncat)) return true;
  if (ncat > 8) return false;
  if (ncat < 1) return true;
  int codes[8];
  float targets[8];
  if (!s.read_list(codes, static_cast<std::size_t>(ncat))) return true;
  // The class codes index a look-up table as long as their range, which the programs allocate
  // (and quorvendale prints whole) right after the codes, whatever the lines after them hold.
  const auto [low, high] = std::minmax_element(codes, codes + ncat);
  if (static_cast<double>(*high) - *low >= 1e6) return false;
  if (!s.read_list(targets, static_cast<std::size_t>(ncat)) || !s.skip_line() || !s.read(iterations)) return true;
  return iterations <= 100;
}

// tavimoranthel and lorikavet: the grid of the first five parameter lines has at most `most`
// nodes (or will be refused by the program).
inline bool small_grid(ParameterScan& s, double most) {
  std::string name;
  float columns[4];
  int nx = 0, ny = 0, nz = 0;
  float origin = 0, size = 0;
  if (!s.read(text_field(name, 40)) || !s.read_list(columns, 4)) return true;
  if (!s.read(nx, origin, size) || !s.read(ny, origin, size) || !s.read(nz, origin, size)) return true;
  return static_cast<double>(nx) * ny * nz <= most;
}

}  // namespace gs::fuzz
