#include "rules/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

// libstdc++ has had floating-point to_chars and from_chars since GCC 11;
// Emscripten's libc++ has neither and says so by leaving the macro out.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define ZODAVEZO_LIBRARY_FLOAT_CHARS 1
#else
#define ZODAVEZO_LIBRARY_FLOAT_CHARS 0
#endif

namespace zodavezo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return !text.empty();
}

// Digits, or digits, a point and digits: ".5" and "5." are refused, so that
// a number reads the same to every reader.
bool IsPlainDecimal(std::string_view text) {
  const size_t point = text.find('.');
  if (point == std::string_view::npos) return AllDigits(text);
  return AllDigits(text.substr(0, point)) && AllDigits(text.substr(point + 1));
}

template <typename Real>
char* Write(char* out, Real value) {
#if ZODAVEZO_LIBRARY_FLOAT_CHARS
  return std::to_chars(out, out + kShortestDecimalChars, value).ptr;
#else
  return FormatShortest(out, value);
#endif
}

}  // namespace

char* WriteShortest(char* out, double value) { return Write(out, value); }
char* WriteShortest(char* out, float value) { return Write(out, value); }

bool ReadPlainDecimal(std::string_view text, double* value) {
  if (!IsPlainDecimal(text)) return false;
#if ZODAVEZO_LIBRARY_FLOAT_CHARS
  const std::from_chars_result result =
      std::from_chars(text.data(), text.data() + text.size(), *value, std::chars_format::fixed);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
#else
  // strtod rounds correctly to nearest, ties to even, as from_chars does.
  // Only digits and a point reach it, so its extra forms (signs, spaces,
  // hex, "inf") never come into play; musl reads the point whatever the
  // locale, and the game sets none. from_chars refuses what overflows to
  // infinity or underflows to zero, and so does this.
  const std::string copy(text);
  const double read = std::strtod(copy.c_str(), nullptr);
  const bool nonzero = copy.find_first_of("123456789") != std::string::npos;
  if (std::isinf(read) || (read == 0 && nonzero)) return false;
  *value = read;
  return true;
#endif
}

}  // namespace zodavezo
