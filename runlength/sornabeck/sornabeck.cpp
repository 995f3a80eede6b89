#include "runlength/sornabeck/sornabeck.h"

#include "common/columnfile.h"
#include "common/run.h"
#include "common/runfiles.h"

namespace gs::sornabeck {

float expected_runs(int length, float first, float second) {
  const float l = static_cast<float>(length);
  // Chance that `length` given consecutive nodes are all of the second kind, divided by the
  // number of nodes left outside them.
  float f = 1.0f;
  if (second - l + 1.0f > 0.0f) {
    for (int j = 1; j <= length; ++j) {
      f = (second - static_cast<float>(j) + 1.0f) * f / static_cast<float>(kNodes - j + 1);
    }
    f = f / static_cast<float>(kNodes - length);
  } else {
    f = 0.0f;
  }
  // Summed over the places of such a stretch, each bounded by a node of the first kind or by
  // an end of the string.
  if (f == 0.0f) return 0.0f;
  return (first + 1.0f) * first * f;
}

int run(const std::vector<std::string>& /*args*/, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    // The one file of the run: no input to keep, no other output to meet.
    const char* const name = "sornabeck.out";
    const RunFiles files = RunFiles::check({}, {name});
    TextOutput freq = files.create(name);
    write_free_header(freq, " Expected frequency of lengths of runs", " 1", {" Frequency"});

    // Nodes of the first kind (a) and of the second kind (b) for each share.
    const float step = 1.0f / static_cast<float>(kShares + 1);
    float a[kShares];
    float b[kShares];
    for (int i = 1; i <= kShares; ++i) {
      a[i - 1] = static_cast<float>(i * kNodes) * step;
      b[i - 1] = static_cast<float>(kNodes) - a[i - 1];
    }

    for (int l = 1; l <= kNodes; ++l) {
      console.put(fmt::Free().text(" Working on num :").num(l));
      for (int i = 0; i < kShares; ++i) {
        fmt::f(freq.buf(), expected_runs(l, a[i], b[i]), 8, 3);
        freq.end_line();
      }
    }
    freq.close();
  });
}

}  // namespace gs::sornabeck
