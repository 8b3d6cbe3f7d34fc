#include "sdl/startup_error.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace zodavezo {

void ReportStartupError(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  const char* no_box = std::getenv(kNoMessageBoxVariable);
  if (no_box != nullptr && *no_box != '\0') return;
  // Fails at once, showing nothing, where there is no display: standard
  // error and the exit status are then all there is.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zodavezo", message.c_str(), nullptr);
}

}  // namespace zodavezo
