// brixtol: stepwise conditional normal-score transformation of up to five variables, with its
// transformation table.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gs::brixtol {

// The whole run: parameter file, data file, transformation, transformation table and result file.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gs::brixtol
