// Reads a column data file twice through the shared reader, as brixtol's two passes do (the
// header, then every record into a record buffer sized from the file's count; rewind; again),
// and prints the elapsed seconds with a checksum so the work cannot be skipped.
#include <chrono>
#include <cstdio>

#include "common/columnfile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: brixtol_read_twice <column data file>\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  gs::TextInput in = gs::TextInput::open(argv[1]);
  double sum = 0.0;
  long records = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) in.rewind();
    const int nvar = gs::read_column_header(in, gs::HeaderFailure::run_time());
    gs::Record<float> record(nvar);
    for (;;) {
      const gs::ReadStatus status = record.read(in);
      if (status == gs::ReadStatus::end) break;
      gs::expect_read(in, status);
      sum += record[1];
      ++records;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld records, checksum %.6g, %.3f s\n", records, sum, seconds);
  return 0;
}
