// Long files of fixed-width lines, built in place in the writer's buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "common/textoutput.h"

namespace gs::brixtol {

// Writes `count` lines of `width` characters each, line k (from 0) filled in place by
// fill(p, k), which writes exactly `width` characters at p. The lines are laid out in blocks of
// about 1 MB: one enlargement of the writer's buffer per block, and the file written in blocks
// of that size. Line by line through the writer, the benchmark run takes 1.06 times as long
// (min 0.74, median 1.06 of 15 paired runs; bench/README.md).
template <class Fill>
void write_fixed_lines(TextOutput& out, std::size_t count, std::size_t width, Fill fill) {
  const std::size_t per_block = std::max<std::size_t>(1, (std::size_t{1} << 20) / (width + 1));
  for (std::size_t k = 0; k < count;) {
    const std::size_t lines = std::min(per_block, count - k);
    std::string& buf = out.buf();
    const std::size_t at = buf.size();
    // The last line of the block gets its line end from end_line().
    buf.resize(at + lines * (width + 1) - 1);
    char* p = buf.data() + at;
    for (std::size_t j = 0; j < lines; ++j, ++k) {
      fill(p, k);
      p += width;
      if (j + 1 < lines) *p++ = '\n';
    }
    out.end_line();
  }
}

}  // namespace gs::brixtol
