// Quoted: a word of outside input (a script's, a tape's) as an error message
// shows it: in single quotes, cut short when long, since a hostile word can
// be a whole line long.
//
//   Fail("unknown key " + Quoted(word));  // unknown key 'jump'
#pragma once

#include <string>
#include <string_view>

namespace zodavezo {

std::string Quoted(std::string_view word);

}  // namespace zodavezo
