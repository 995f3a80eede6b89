// tralvine: indicator coding of one column of a column data file by thresholds.
//
// A console dialogue gives the data file, the column C to code, the output file and T
// thresholds. Each output row holds the first C values of its input row (F12.5) and, for each
// threshold in the order entered, 1 when the coded value lies strictly below the threshold and
// 0 otherwise (I2).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gs::tralvine {

// The row buffer's room: the highest column that can be coded, and the most thresholds.
inline constexpr int kMaxColumn = 100;
inline constexpr int kMaxThresholds = 100;

// The indicator of one threshold: 1 when the value lies strictly below it. The single-precision
// value is compared exactly with the double-precision threshold.
inline int indicator(double threshold, float value) { return threshold > static_cast<double>(value) ? 1 : 0; }

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gs::tralvine
