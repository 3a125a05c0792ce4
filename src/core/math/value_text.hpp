#pragma once
// Number texts shared by the model dumps and the LP writers: integral values without a
// decimal point, "+inf"/"-inf" for infinities, signed coefficients as term separators.
#include <string>
#include <vector>

#include "core/static_string.hpp"

namespace zr::math {

using num_string_t = static_string_t<42>;

// An integral value prints as "%zd"; any other value with format (nothing when null).
num_string_t value_to_string(double value, const char* format);

// The text that reads back as the same double, for files written to be read again: "+inf"/"-inf",
// a value in [-2^63, 2^63) that is exactly integral as a whole number, any other value (NaN
// included) as its shortest round-trip text.
num_string_t value_to_exact_string(double value);

// One coefficient of a linear expression, its sign written as the term separator.
num_string_t value_to_string_plus(double value, bool first, bool unit_as_sign);

// " 4 -12 0": a blank before every element.
std::string vector_to_string(const std::vector<int>& list);

}  // namespace zr::math
