/*
 * Reads the runs parameter file in a fixed order, echoing each value on the console and refusing
 * values that leave no sound simulation before the next line is read. The default file lists the
 * same ten lines with their labels. The caller's ThresholdChecks supply the version-specific
 * threshold refusals. The generator is seeded while the file is read, not afterwards.
 */
#include "runlength/runs/parameters.h"

#include "common/filenames.h"
#include "common/sizes.h"

namespace gs::runs {

namespace {

constexpr int kValueWidth = 36;
// Draws discarded after seeding, so that the first node choices do not follow the seed closely.
constexpr long kDiscardedDraws = 50000;

}  // namespace

// Built once, on the first call, as a function-local static and returned by reference, so every
// caller shares one object.
const DefaultParameterFile& default_parameter_file() {
  static const DefaultParameterFile file{
      .title = "Parameters for runs",
      .margin = 18,
      .asterisks = 19,
      .lines = {
          {"0.5", kValueWidth, "- cdf threshold"},
          {"vemto.out", kValueWidth, "- Input histogram of runs above and below threshold"},
          {"1   2   3", kValueWidth, "- Col. number for length, weight above, and weight below"},
          {"1000", kValueWidth, "- Number of nodes"},
          {"1.4   10.0", kValueWidth, "- power and scale parameters for penalty"},
          {"10", kValueWidth, "- number of realizations"},
          {"69069", kValueWidth, "- random number seed"},
          {"runs.out", kValueWidth, "- Output file"},
          {"runs.dbg", kValueWidth, "- Debugging file"},
          {"1", kValueWidth, "- Debugging level"},
      }};
  return file;
}

// The 0.5 shift and then truncation toward zero round halves away from zero: 2.5 becomes 3.0 and
// then 3, -2.5 becomes -3.0 and then -3, and 2.4 becomes 2.9 and then 2.
long long nearest_int(double x) {
  return x >= 0.0 ? static_cast<long long>(x + 0.5) : static_cast<long long>(x - 0.5);
}

Parameters read_parameters(Console& console, const std::vector<std::string>& args,
                           const ThresholdChecks& checks, AcornState& rng) {
  ParameterFileSearch search;
  search.name_length = kLongName;
  search.default_name = "runs.par";
  search.default_file = &default_parameter_file();
  // The reads below follow the line order of the default file, from threshold down to debugging
  // level.
  ParameterFile par = open_parameter_file(console, args, search);

  Parameters p;
  p.parameter_file = par.input().name();

  par.read(p.thr);
  console.put(fmt::Free().text(" cdf threshold                 = ").num(p.thr));
  // The range check comes after the echo, so a refused threshold is still shown on the console.
  checks.range(p.thr);

  const std::string histogram = par.read_name_line(NameCut::clean);
  console.put(echo_name(" Hist. Runs Above Threshold    = ", histogram));
  p.histogram = field_name(histogram);

  par.read(p.icoll, p.icolwa, p.icolwb);
  console.put(fmt::Free().text(" Column for Length and Weights = ").num(p.icoll).num(p.icolwa).num(p.icolwb));

  par.read(p.nnodes);
  console.put(fmt::Free().text(" Number of Nodes               = ").num(p.nnodes));
  // The string needs two ends (and the circle a node besides its first class-B node).
  require_at_least("Number of Nodes", p.nnodes, 2);
  // The schedule check needs both thr and nnodes; coming after the minimum, it never sees fewer
  // than 2 nodes.
  checks.schedule(p.thr, p.nnodes);

  par.read(p.ww, p.aa);
  console.put(fmt::Free().text(" penalty parameters ww,aa      = ").num(p.ww).num(p.aa));
  // A scale of 0 divides by zero; a power of 0 or below leaves the penalty of a zero
  // difference undefined.
  if (!(p.ww > 0.0f) || !(p.aa > 0.0f)) {
    // The negated comparisons also refuse a NaN scale or power, because any comparison with NaN is
    // false.
    stop_with(fmt::Free()
                  .text("ERROR: penalty parameters ww,aa must be above 0, not")
                  .num(p.ww)
                  .num(p.aa)
                  .str());
  }

  par.read(p.nreal);
  console.put(fmt::Free().text(" Number of Realizations        = ").num(p.nreal));
  // Zero realizations pass: the simulation is still prepared, and the realization loop in run
  // makes no pass.
  require_at_least("Number of Realizations", p.nreal, 0);

  par.read(p.seed);
  console.put(fmt::Free().text(" Random Number Seed            = ").num(p.seed));
  require_within("Random Number Seed", p.seed, 0, kAcornModulus - 1);
  // The seed is checked against the generator's modulus and used at once, so the generator is
  // seeded before the file names below are read.
  acorn_seed(rng, p.seed, kDiscardedDraws);

  const std::string output = par.read_name_line(NameCut::clean);
  console.put(echo_name(" Output File                   = ", output));
  p.output = field_name(output);

  const std::string debugging = par.read_name_line(NameCut::clean);
  console.put(echo_name(" Debugging File                = ", debugging));
  p.debugging = field_name(debugging);

  par.read(p.idbg);
  console.put(fmt::Free().text(" Debugging Level               = ").num(p.idbg));
  par.close();
  return p;
}

}  // namespace gs::runs
