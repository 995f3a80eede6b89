// The shortest decimal text of a single-precision real, fast.
//
// Free-form records write a real as the shortest text that reads back to the same value
// (fmt::real_text). For `float` that text is the one std::to_chars(first, last, value) gives:
// the fewest significant digits that read back to the value (of several such, the nearest to
// it; an exact tie goes to the even last digit), in fixed notation when that is not longer
// than scientific notation ("0.001"; an integer of more digits than the shortest ones is
// written exactly: "123456792") and otherwise as d.ddde+xx ("1e-04", "3.4028235e+38").
//
// The library routine takes some 40 nanoseconds a value, and programs that write a real on
// each of millions of lines spend much of their time there. This routine gives the same text,
// character for character, for every float (all 2^32 bit patterns have been compared with the
// library; common/tests/shortest_float_test.cpp holds that comparison, run on request), in
// some 60 percent of the time.
#pragma once

namespace gs::fmt {

// Room for the longest text shortest_float_chars writes (15 characters, "-1.1754944e-38" has
// 14; infinities and NaNs are "inf", "-inf", "nan" and "-nan" as std::to_chars writes them).
inline constexpr int kShortestFloatChars = 16;

// Writes the text std::to_chars(out, out + kShortestFloatChars, value) writes and returns its
// end.
char* shortest_float_chars(char* out, float value);

}  // namespace gs::fmt
