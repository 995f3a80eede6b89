// runs 5.000: simulation of strings of 0/1 indicators on a circular string (node nnodes is
// followed by node 1), whose cumulative run-length counts above and below a threshold follow
// target histograms.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "runlength/runs/simulation.h"

namespace gs::runs5 {

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// ntreq of the nine phases, with pmin = min(thr, 1 - thr) in single precision: phase 1
// nint((4 pmin/5 + (1 - thr)) N), phase p > 1 nint((10 - p) pmin/5 N), in double precision. A
// phase makes ntreq - 1 switches, and at least one.
std::array<long long, 9> phase_requests(float thr, int nnodes);

// The first class-B node of a realization from its draw u: nint(nnodes u), node nnodes for 0.
int first_node(double u, int nnodes);

// The settings of version 5.000, and one realization of a prepared simulation (tests watch
// whole realizations through the simulation's after_switch).
runs::VersionSettings version5();
void realization(runs::Simulation& s, int number);

}  // namespace gs::runs5
