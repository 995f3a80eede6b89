// gavrinto2: weighted percentages of a block model by value class and rock type.
//
// A regular grid carries a weight and a rock type on every node (two column data files, one
// record a node, x fastest). Every scattered datum goes to the node whose cell holds it, and a
// node keeps the datum nearest to its centre in the L1 distance (a later datum wins a tie). The
// node weights are then summed by the value class of the kept datum and the rock type of the
// node, and the table is printed as percentages of the total weight for classes 1 to 5 and rock
// types 1 to 5. No output file is written, no banner and no echo are printed.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace gs::gavrinto2 {

// The table of sums holds value classes and rock types 1..20; only 1..5 are printed.
inline constexpr int kTableSize = 20;
inline constexpr int kPrinted = 5;

// The slot of a value class or rock type in the table: the integer part (truncated toward
// zero) of the value when it lies in 1..20, otherwise 0 (a node with slot 0 on either side is
// unclassified). Values beyond the 32-bit range are never converted to an integer.
int table_slot(double value);

// Sums of node weights by value class m and rock type r, both 1..20 (index 0 unused).
using WeightTable = std::array<std::array<float, kTableSize + 1>, kTableSize + 1>;

// The percentage of one table cell: cell / total * 100 in single precision; 0 when the total
// weight is 0 (no node with a positive weight).
float percentage(float cell, float total);

// The console line of rock type r: the percentages of value classes 1..5, each F12.5.
std::string percentage_line(const WeightTable& table, int rock, float total);

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gs::gavrinto2
