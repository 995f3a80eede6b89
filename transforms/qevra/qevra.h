// qevra: carries a point-support distribution to block support by the discrete Gaussian model.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gs::qevra {

// The whole run: console dialogue, transformation table, check, debugging and output files.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gs::qevra
