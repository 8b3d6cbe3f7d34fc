// SDL keys as the game's virtual-key codes, as a table: above all the keypad,
// whose digits are the arrows and the keys beside them while NumLock is off.
#include "sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace zodavezo {
namespace {

SDL_Keysym Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
  SDL_Keysym key{};
  key.sym = sym;
  key.mod = mod;
  key.scancode = place;
  return key;
}

TEST(VirtualKeyCode, Table) {
  struct Case {
    SDL_Keysym key;
    int code;
  };
  const Case cases[] = {
      {Key(SDLK_LEFT), 37},
      {Key(SDLK_UP), 38},
      {Key(SDLK_SPACE), 32},
      {Key(SDLK_ESCAPE), 27},
      {Key(SDLK_RETURN), 13},
      {Key(SDLK_KP_ENTER), 13},
      {Key(SDLK_p), 80},
      {Key(SDLK_p, KMOD_SHIFT), 80},
      {Key(SDLK_l), 76},
      {Key(SDLK_F11), 122},
      // Another script's letter falls back to the US key at its place.
      {Key(0x3b4, KMOD_NONE, SDL_SCANCODE_L), 76},
      // The keypad with NumLock off: as Windows reports it.
      {Key(SDLK_KP_4), 37},
      {Key(SDLK_KP_6), 39},
      {Key(SDLK_KP_8), 38},
      {Key(SDLK_KP_2), 40},
      {Key(SDLK_KP_7), 36},
      {Key(SDLK_KP_1), 35},
      {Key(SDLK_KP_9), 33},
      {Key(SDLK_KP_3), 34},
      {Key(SDLK_KP_0), 45},
      {Key(SDLK_KP_PERIOD), 46},
      {Key(SDLK_KP_5), 12},
      {Key(SDLK_KP_4, KMOD_SHIFT), 37},
      // With NumLock on: the numpad codes.
      {Key(SDLK_KP_4, KMOD_NUM), 100},
      {Key(SDLK_KP_6, KMOD_NUM), 102},
      {Key(SDLK_KP_8, KMOD_NUM), 104},
      {Key(SDLK_KP_2, KMOD_NUM), 98},
      {Key(SDLK_KP_0, KMOD_NUM), 96},
      {Key(SDLK_KP_PERIOD, KMOD_NUM), 110},
      // Keys that are the same either way.
      {Key(SDLK_KP_ENTER, KMOD_NUM), 13},
      {Key(SDLK_KP_PLUS), 107},
      {Key(SDLK_KP_DIVIDE, KMOD_NUM), 111},
      {Key(SDLK_LEFT, KMOD_NUM), 37},
      {Key(SDLK_UNKNOWN), kNoVirtualKey},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyCode(c.key), c.code) << SDL_GetKeyName(c.key.sym) << " mod " << c.key.mod;
  }
}

}  // namespace
}  // namespace zodavezo
