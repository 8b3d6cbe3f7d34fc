// Numbers to text and back, the same on every system: std::to_chars and
// std::from_chars where the C++ library has them for floating point, and the
// project's own code where it does not (rules/shortest_decimal.h).
#pragma once

#include <string_view>

#include "rules/shortest_decimal.h"

namespace zodavezo {

// The shortest text that reads back as exactly `value` (see
// rules/shortest_decimal.h); `out` has room for kShortestDecimalChars.
char* WriteShortest(char* out, double value);
char* WriteShortest(char* out, float value);

// Reads the whole of `text` as a plain decimal, digits with at most one point
// between them ("1000", "0.005"; not ".5" or "5."), rounded to the nearest double (ties to even)
// as std::from_chars(..., std::chars_format::fixed) does. False for any other
// text, the value then untouched.
bool ReadPlainDecimal(std::string_view text, double* value);

}  // namespace zodavezo
