// Reads a column data file record by record into single precision through the shared reader
// and prints the elapsed seconds (and a checksum so the work cannot be skipped).
#include <chrono>
#include <cstdio>
#include <string>

#include "common/columnfile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_reader <column data file>\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  gs::TextInput in = gs::TextInput::open(argv[1]);
  const int nvar = gs::read_column_header(in, gs::HeaderFailure::run_time());
  gs::Record<float> record(nvar);
  double sum = 0.0;
  long records = 0;
  for (;;) {
    gs::ReadStatus s = record.read(in);
    if (s == gs::ReadStatus::end) break;
    gs::expect_read(in, s);
    for (int c = 1; c <= nvar; ++c) sum += record[c];
    ++records;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld records, checksum %.6g, %.3f s\n", records, sum, seconds);
  return 0;
}
