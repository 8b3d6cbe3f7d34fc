// The game's face on Linux: the best installed match that fontconfig finds.
#include <fontconfig/fontconfig.h>

#include "text/face_lookup.h"

namespace zodavezo {

namespace {

// The window's face is "MS Sans Serif"; the list prefers a metric-compatible
// substitute (Liberation Sans, then Arial, then any sans-serif face such as
// DejaVu Sans).
constexpr const char* kFamilies = "MS Sans Serif,Liberation Sans,Arial,sans-serif";

}  // namespace

std::string UnusableFaceMessage(const std::string& detail) {
  return "Zodavezo cannot find a font to draw its text (" + detail +
         "). Install the Debian package fonts-liberation2 "
         "(sudo apt-get install fonts-liberation2) and start the game again.";
}

// Asks in a configuration of its own, so nothing is left in fontconfig's
// globals.
bool FindGameFace(FaceFile* found, std::string* error) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) {
    *error = UnusableFaceMessage("fontconfig could not be set up");
    return false;
  }
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFamilies));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcChar8* file = nullptr;
  bool ok = match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    found->path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &found->index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
      found->family = reinterpret_cast<const char*>(family);
    }
  } else {
    *error = UnusableFaceMessage(std::string("no face matches \"") + kFamilies + "\"");
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return ok;
}

}  // namespace zodavezo
