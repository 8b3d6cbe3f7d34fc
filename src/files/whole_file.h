// WriteWholeFile: writes bytes to a path so that the path shows either its
// old contents or the whole new file, never a part. The bytes go to a fresh
// temporary file beside the file, which is renamed over it once complete and
// removed when anything fails: a failed write leaves the file as it was.
//
//   std::string reason;
//   if (!WriteWholeFile(path, bytes.data(), bytes.size(), &reason)) {
//     ... "cannot write the picture to " + path + ": " + reason ...
//   }
//
// A symbolic link is followed to the file it names, as the shell's `>`
// follows it, also to a file that does not exist yet, and stays a link. A
// path that exists and is not a regular file (a device such as /dev/full, a
// pipe) is written in place, since no file could be renamed over it. On
// Windows the path is taken as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zodavezo {

// False, with `error` set to the reason (the path's name is the caller's to
// add), when the bytes could not be written whole.
bool WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size, std::string* error);

}  // namespace zodavezo
