// The game: one window, the keyboard and the clock. It reads no arguments and
// prints nothing unless it cannot start.
// On Windows SDL.h renames main to SDL_main, which SDL2main's WinMain calls.
#include <SDL.h>

#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "draw/icon.h"
#include "platform/canvas.h"
#include "platform/platform.h"
#include "run/game.h"
#include "sdl/sdl_platform.h"
#include "sdl/startup_error.h"
#include "text/freetype_font.h"

namespace {

constexpr int kIconSize = 64;  // pixels a side

// Runs the game until it quits; returns the program's exit status.
int Play() {
  std::string error;
  std::unique_ptr<zodavezo::Font> font = zodavezo::Font::Open(&error);
  if (font == nullptr) {
    zodavezo::ReportStartupError(error);
    return 1;
  }
  zodavezo::Canvas canvas(*font);
  const std::vector<uint32_t> icon = zodavezo::DrawIcon(canvas, kIconSize);
  std::unique_ptr<zodavezo::SdlPlatform> platform =
      zodavezo::SdlPlatform::Open(icon, kIconSize, &error);
  if (platform == nullptr) {
    zodavezo::ReportStartupError("cannot open the window: " + error);
    return 1;
  }
  try {
    zodavezo::Game game(*platform, canvas);
    game.StartUp();
    for (;;) game.RunPass();
  } catch (const zodavezo::QuitRequest&) {
    // Exit or a close request. Unwinding to here closes the window and SDL
    // on the way out.
  }
  return 0;
}

}  // namespace

int main(int, char*[]) {
  try {
    return Play();
  } catch (const std::exception& failure) {
    std::cerr << "zodavezo: " << failure.what() << '\n';
    return 1;
  }
}
