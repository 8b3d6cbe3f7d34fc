// std::bit_cast for the libraries that lack it (Emscripten's libc++): the
// bits of one value read as another type of the same size.
#pragma once

#include <cstring>
#include <type_traits>

namespace zodavezo {

template <typename To, typename From>
To BitCopy(const From& from) {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace zodavezo
