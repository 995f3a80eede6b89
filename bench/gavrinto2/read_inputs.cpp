// The baseline of the gavrinto2 benchmark: reads gavrinto2's three inputs through the common
// reader exactly as far as gavrinto2 reads them (title, count, names, then every record in
// double precision) and does nothing else. Prints a checksum so the reads cannot be skipped.
//
// Usage: bench_gavrinto2_read <weight file> <rock-type file> <data file>
#include <cstdio>
#include <string>

#include "common/columnfile.h"

namespace {

double read_file(const char* name, long& records) {
  gs::TextInput in = gs::TextInput::open(name);
  const int nvar = gs::read_column_header(in, gs::HeaderFailure::run_time());
  gs::Record<double> record(nvar);
  double sum = 0.0;
  for (;;) {
    const gs::ReadStatus status = record.read(in);
    if (status == gs::ReadStatus::end) break;
    gs::expect_read(in, status);
    sum += record[1];
    ++records;
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_gavrinto2_read <weight file> <rock-type file> <data file>\n");
    return 2;
  }
  long records = 0;
  double sum = 0.0;
  for (int k = 1; k <= 3; ++k) sum += read_file(argv[k], records);
  std::printf("%ld records, checksum %.6g\n", records, sum);
  return 0;
}
