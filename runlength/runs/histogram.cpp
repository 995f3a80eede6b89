#include "runlength/runs/histogram.h"

#include <string>

#include "common/columnfile.h"
#include "common/failure.h"
#include "common/format.h"

namespace gs::runs {

namespace {

std::string where(const TextInput& in) {
  return " in line " + std::to_string(in.line_number()) + " of file " + in.name();
}

// The target of one frequency: nint(frequency * nnodes), the product in double precision.
int target(float frequency, int nnodes, const TextInput& in) {
  const double product = static_cast<double>(frequency) * nnodes;
  if (!(product + 0.5 < 2147483648.0 && product - 0.5 > -2147483649.0)) {
    std::string text = " ERROR: frequency ";
    fmt::real_text(text, frequency);
    stop_with(text + where(in) + " gives a target outside the integer range");
  }
  return static_cast<int>(nearest_int(product));
}

}  // namespace

Histogram count_histogram(const Parameters& p) {
  Histogram h{TextInput::open(p.histogram)};
  h.nvari = read_column_header(h.in, HeaderFailure::run_time());
  require_column(p.icoll, h.nvari, p.histogram);
  require_column(p.icolwa, h.nvari, p.histogram);
  require_column(p.icolwb, h.nvari, p.histogram);

  // Only the end of the file ends the count; a row the file ends inside is not counted.
  Record<float> row(h.nvari);
  for (;;) {
    const ReadStatus status = row.read(h.in);
    if (status == ReadStatus::end) break;
    expect_read(h.in, status);
    ++h.maxl;
  }
  // The comparisons run over the lengths 1..2*maxl of arrays of nnodes lengths.
  if (2LL * h.maxl > p.nnodes) {
    stop_with(" ERROR: file " + p.histogram + " has " + std::to_string(h.maxl) +
              " rows; twice that is more than the " + std::to_string(p.nnodes) + " nodes");
  }
  h.in.rewind();
  return h;
}

void read_targets(Histogram& h, const Parameters& p, std::vector<int>& reqa, std::vector<int>& reqb) {
  // The header again, this time as nvari + 2 lines.
  for (int k = 0; k < h.nvari + 2; ++k) expect_read(h.in, read_free(h.in));
  Record<float> row(h.nvari);
  for (int r = 0; r < h.maxl; ++r) {
    expect_read(h.in, row.read(h.in));
    const float length = row[p.icoll];
    // Truncation towards zero lands in 1..nnodes exactly for these values.
    if (!(length >= 1.0f && static_cast<double>(length) < static_cast<double>(p.nnodes) + 1.0)) {
      std::string text = " ERROR: run length ";
      fmt::real_text(text, length);
      stop_with(text + where(h.in) + " is outside 1.." + std::to_string(p.nnodes));
    }
    const auto l = static_cast<std::size_t>(length);
    const int above = target(row[p.icolwa], p.nnodes, h.in);
    const int below = target(row[p.icolwb], p.nnodes, h.in);
    reqa[l] = above;
    reqb[l] = below;
  }
  h.in.close();
}

}  // namespace gs::runs
