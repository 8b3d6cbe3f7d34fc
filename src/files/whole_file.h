// WriteWholeFile: writes bytes to a path so that the path shows either its
// old contents or the whole new file, never a part: the bytes go to a fresh
// temporary file beside it, which is renamed over the path once it is
// complete and removed when anything fails. A path that exists and is not a
// regular file (a device such as /dev/full, a pipe) is written in place,
// since no file could be renamed over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zodavezo {

// False, with `error` set to the reason (the path's name is the caller's to
// add), when the bytes could not be written whole.
bool WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size, std::string* error);

}  // namespace zodavezo
