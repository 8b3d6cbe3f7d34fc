// TapeError: a tape that does not fit the game replaying it, found during
// the replay ("LINE: message"). Programs end with status 2 on it, as on a
// tape that does not read.
#pragma once

#include <stdexcept>

namespace zodavezo {

class TapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zodavezo
