#include "sdl/sdl_keys.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <utility>

namespace zodavezo {
namespace {

// Windows codes of the ranges that run in step with SDL's.
constexpr int kVkDigit0 = 48;
constexpr int kVkLetterA = 65;
constexpr int kVkNumpad0 = 96;
constexpr int kVkF1 = 112;
constexpr int kVkF13 = 124;

// Keys with a code of their own, in no particular order.
constexpr std::pair<SDL_Keycode, int> kNamedKeys[] = {
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},
    {SDLK_CLEAR, 12},         {SDLK_RETURN, 13},
    {SDLK_KP_ENTER, 13},      {SDLK_RETURN2, 13},
    {SDLK_LSHIFT, 16},        {SDLK_RSHIFT, 16},
    {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},          {SDLK_RALT, 18},
    {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},           {SDLK_HOME, 36},
    {SDLK_LEFT, 37},          {SDLK_UP, 38},
    {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},
    {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},        {SDLK_HELP, 47},
    {SDLK_LGUI, 91},          {SDLK_RGUI, 92},
    {SDLK_APPLICATION, 93},   {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},      {SDLK_KP_MINUS, 109},
    {SDLK_KP_PERIOD, 110},    {SDLK_KP_DIVIDE, 111},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},
    {SDLK_SEMICOLON, 186},    {SDLK_EQUALS, 187},
    {SDLK_COMMA, 188},        {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},       {SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, 192},    {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220},    {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},
};

// With NumLock off the keypad's digits and point are the keys printed under
// them, as Windows reports them: 4 and 6 turn, 8 thrusts, and so on.
constexpr std::pair<SDL_Keycode, int> kKeypadWithoutNumLock[] = {
    {SDLK_KP_7, 36}, {SDLK_KP_8, 38}, {SDLK_KP_9, 33},      {SDLK_KP_4, 37},
    {SDLK_KP_5, 12}, {SDLK_KP_6, 39}, {SDLK_KP_1, 35},      {SDLK_KP_2, 40},
    {SDLK_KP_3, 34}, {SDLK_KP_0, 45}, {SDLK_KP_PERIOD, 46},
};

int FromSymbol(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return kVkLetterA + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return kVkDigit0 + (sym - SDLK_0);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return kVkF1 + (sym - SDLK_F1);
  if (sym >= SDLK_F13 && sym <= SDLK_F24) return kVkF13 + (sym - SDLK_F13);
  // SDL numbers the keypad digits 1 to 9 and then 0.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return kVkNumpad0 + 1 + (sym - SDLK_KP_1);
  if (sym == SDLK_KP_0) return kVkNumpad0;
  for (const auto& [keycode, virtual_key] : kNamedKeys) {
    if (keycode == sym) return virtual_key;
  }
  return kNoVirtualKey;
}

// The letter or digit at that place on a US keyboard.
int FromPlace(SDL_Scancode place) {
  if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) {
    return kVkLetterA + (place - SDL_SCANCODE_A);
  }
  // The digit row runs 1 to 9 and then 0.
  if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9) {
    return kVkDigit0 + 1 + (place - SDL_SCANCODE_1);
  }
  if (place == SDL_SCANCODE_0) return kVkDigit0;
  return kNoVirtualKey;
}

}  // namespace

int VirtualKeyCode(const SDL_Keysym& key) {
  if ((key.mod & KMOD_NUM) == 0) {
    for (const auto& [keycode, virtual_key] : kKeypadWithoutNumLock) {
      if (keycode == key.sym) return virtual_key;
    }
  }
  const int by_symbol = FromSymbol(key.sym);
  return by_symbol != kNoVirtualKey ? by_symbol : FromPlace(key.scancode);
}

}  // namespace zodavezo
