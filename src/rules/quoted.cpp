#include "rules/quoted.h"

namespace zodavezo {

std::string Quoted(std::string_view word) {
  constexpr size_t kShownChars = 24;
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about
  // the temporaries of "'" + std::string(word).
  std::string quoted(1, '\'');
  quoted.append(word.substr(0, kShownChars));
  if (word.size() > kShownChars) quoted.append("...");
  quoted.push_back('\'');
  return quoted;
}

}  // namespace zodavezo
