// The game's face where the system has no fontconfig (Windows, the browser):
// a copy of the face compiled into the program, so the text is the same
// pixels as on Linux and nothing can be missing at start-up.
#include "text/embedded/embedded_face.h"
#include "text/face_lookup.h"

namespace zodavezo {

std::string UnusableFaceMessage(const std::string& detail) {
  return "Zodavezo cannot draw its text (" + detail +
         "): the font built into the program is damaged. Install the game again.";
}

bool FindGameFace(FaceFile* found, std::string*) {
  found->bytes = kEmbeddedFace;
  found->size = kEmbeddedFaceSize;
  return true;
}

}  // namespace zodavezo
