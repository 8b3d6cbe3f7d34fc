// The shortest decimal text of a float or double that reads back as the very
// same value, byte for byte what std::to_chars(first, last, value) writes:
// fixed or scientific notation, whichever is shorter (fixed on a tie), an
// exponent of at least two digits ("1e-05"), "inf", "-inf", "nan", "-nan".
// Written without the library, for the C++ libraries that lack floating-point
// std::to_chars (Emscripten's): the game's traces must be the same bytes on
// every system.
#pragma once

#include <cstddef>

namespace zodavezo {

// Room enough for any result, "-2.2250738585072014e-308" being the longest.
inline constexpr size_t kShortestDecimalChars = 32;

// Writes the text at `out`, which has room for kShortestDecimalChars, and
// returns the end of what it wrote.
char* FormatShortest(char* out, double value);
char* FormatShortest(char* out, float value);

}  // namespace zodavezo
