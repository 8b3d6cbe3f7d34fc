// Saving the picture as a PNG file (libpng), for snapshots and tests: written
// whole or not at all (files/whole_file.h).
#pragma once

#include <string>

namespace zodavezo {

class Canvas;

// Writes the canvas as a 794 x 600 8-bit RGB PNG. Returns false and sets
// `error` to a message naming the path when the file cannot be written.
bool WritePng(const Canvas& canvas, const std::string& path, std::string* error);

}  // namespace zodavezo
