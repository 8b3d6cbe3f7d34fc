// Finding the game's face: where it comes from differs by system (fontconfig
// on Linux; a copy built into the program where there is no fontconfig),
// while turning it into glyphs (freetype_font.h) is the same everywhere.
// Each build links exactly one implementation of these two functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zodavezo {

// The face to open: a file, or bytes that live as long as the program.
struct FaceFile {
  std::string path;    // used when `bytes` is null
  int index = 0;       // the face within a collection file
  std::string family;  // as installed; empty to take the face's own name
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

// Finds the game's face. Returns false and sets `error` to a message for the
// player when there is none.
bool FindGameFace(FaceFile* found, std::string* error);

// The message for the player when the face is found but cannot be used;
// `detail` says what went wrong.
std::string UnusableFaceMessage(const std::string& detail);

}  // namespace zodavezo
