// tolvex: row-by-row difference of two frequency files.
//
// Command line: the random-case file, the real-case file, the output file. Each input has
// three header lines and one value a line; the output holds, in the same layout, the real-case
// value minus the random-case value of each row (F8.3), with -999.0 where the two are equal.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gs::tolvex {

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gs::tolvex
