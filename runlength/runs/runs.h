// runs 4.000: simulation of strings of 0/1 indicators on a straight string, whose cumulative
// run-length counts above and below a threshold follow target histograms.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "runlength/runs/simulation.h"

namespace gs::runs {

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// The switches asked for by the five phases: nint(((1 - thr) + thr/2) N), nint(thr 3/4 N),
// nint(thr 3/8 N), nint(thr 3/16 N), nint(thr/16 N), in double precision from the single-precision
// thr. A phase makes at least one switch.
std::array<long long, 5> phase_switches(float thr, int nnodes);

// The settings of version 4.000, and one realization of a prepared simulation (tests watch
// whole realizations through the simulation's after_switch).
VersionSettings version4();
void realization(Simulation& s, int number);

}  // namespace gs::runs
