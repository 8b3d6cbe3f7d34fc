// A gamepad plays as the keys it stands for: SDL's virtual joystick, plugged
// into the real platform on SDL's dummy video driver, turns, fires, works
// the menu and is unplugged, and the game sees the keys. Where the dummy
// driver or virtual joysticks are missing, the test is skipped.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sdl/sdl_platform.h"

namespace zodavezo {
namespace {

void SetEnvironment(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

// What the game is told: every key press, in order.
class KeyLog : public EventHandler {
 public:
  void OnKeyDown(int key_code) override { pressed.push_back(key_code); }
  void OnUnload() override {}
  std::vector<int> pressed;
};

class Gamepad : public testing::Test {
 protected:
  void SetUp() override {
    SetEnvironment("SDL_VIDEODRIVER", "dummy");
    // The dummy driver's window never has the keyboard focus, without which
    // SDL drops a pad's events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    platform_ = SdlPlatform::Open({}, 0, &error);
    if (platform_ == nullptr) GTEST_SKIP() << "no dummy video: " << error;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) GTEST_SKIP() << "no game controllers here";
    platform_->SetEventHandler(&log_);
  }

  void TearDown() override {
    if (pad_ != nullptr) SDL_JoystickClose(pad_);
    platform_.reset();
  }

  // Plugs in a virtual pad with every standard button and axis.
  void PlugIn() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Zodavezo test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(index);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
    platform_->PumpEvents();  // the platform opens it as a gamepad
  }

  void Unplug() {
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad_);
    SDL_JoystickClose(pad_);
    pad_ = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
    }
    platform_->PumpEvents();
  }

  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(pad_, button, down ? 1 : 0);
    platform_->PumpEvents();
  }

  void Stick(SDL_GameControllerAxis axis, int position) {
    SDL_JoystickSetVirtualAxis(pad_, axis, static_cast<Sint16>(position));
    platform_->PumpEvents();
  }

  // Polls the key twice: the first poll also reports a press since the last
  // one, the second only whether it is held now.
  bool Held(int key_code) {
    platform_->PollKey(key_code);
    return platform_->PollKey(key_code);
  }

  std::vector<int> TakePressed() { return std::exchange(log_.pressed, {}); }

  std::unique_ptr<SdlPlatform> platform_;
  KeyLog log_;
  SDL_Joystick* pad_ = nullptr;
};

TEST_F(Gamepad, TurnsFiresAndWorksTheMenu) {
  PlugIn();
  // Turning left: the D-pad holds Left until let go.
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_TRUE(Held(vk::kLeft));
  EXPECT_EQ(TakePressed(), std::vector<int>{vk::kLeft});
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_FALSE(Held(vk::kLeft));

  // A shot: A is Space (and Enter, which only the menu heeds). A tap between
  // two polls still counts once, as a key's does. The game polls Space in
  // every pass of play.
  platform_->PollKey(vk::kSpace);
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_TRUE(platform_->PollKey(vk::kSpace));
  EXPECT_FALSE(platform_->PollKey(vk::kSpace));
  EXPECT_EQ(TakePressed(), (std::vector<int>{vk::kSpace, vk::kReturn}));

  // The stick turns right and thrusts, and lets go when centred.
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  EXPECT_TRUE(Held(vk::kRight));
  EXPECT_TRUE(Held(vk::kUp));
  EXPECT_FALSE(Held(vk::kLeft));
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_FALSE(Held(vk::kRight));
  EXPECT_FALSE(Held(vk::kUp));
  EXPECT_EQ(TakePressed(), (std::vector<int>{vk::kRight, vk::kUp}));

  // The menu: Start opens it, the D-pad moves down, A chooses; Back pauses
  // and Y shows the aim line.
  for (const SDL_GameControllerButton button :
       {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A,
        SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_Y}) {
    Button(button, true);
    Button(button, false);
  }
  EXPECT_EQ(TakePressed(),
            (std::vector<int>{vk::kEscape, vk::kDown, vk::kSpace, vk::kReturn, vk::kP, vk::kL}));
}

// A pass of play: the game polls Space (seeing what the pumps before
// brought), then pumps the events. Whether it fires.
bool PlayPass(SdlPlatform& platform) {
  const bool fires = platform.PollKey(vk::kSpace);
  platform.PumpEvents();
  return fires;
}

// A chose Continue in the menu (where the game polls no Space) and is still
// down when play goes on: no shot until it is pressed again. In play it
// fires at once, held or tapped, and the keyboard's Space is left alone.
TEST_F(Gamepad, AThatChoseInTheMenuFiresOnlyWhenPressedAgain) {
  PlugIn();
  Button(SDL_CONTROLLER_BUTTON_A, true);  // pumped in the menu: no poll before
  EXPECT_EQ(TakePressed(), (std::vector<int>{vk::kSpace, vk::kReturn}));
  for (int pass = 0; pass < 3; ++pass) EXPECT_FALSE(PlayPass(*platform_)) << pass;
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 0);
  EXPECT_FALSE(PlayPass(*platform_));
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_FALSE(PlayPass(*platform_));  // pressed again in play: pumped here
  EXPECT_TRUE(PlayPass(*platform_));
  EXPECT_TRUE(PlayPass(*platform_));  // held, it keeps firing
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 0);
  EXPECT_TRUE(PlayPass(*platform_));
  EXPECT_FALSE(PlayPass(*platform_));

  // A tap within one pass of play fires once.
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickUpdate();
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 0);
  EXPECT_FALSE(PlayPass(*platform_));
  EXPECT_TRUE(PlayPass(*platform_));
  EXPECT_FALSE(PlayPass(*platform_));

  // The keyboard's Space pressed in the menu and held on into play fires.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  key.key.keysym.scancode = SDL_SCANCODE_SPACE;
  SDL_PushEvent(&key);
  platform_->PumpEvents();  // a pass in the menu: no poll
  EXPECT_TRUE(PlayPass(*platform_));
  EXPECT_TRUE(PlayPass(*platform_));
}

TEST_F(Gamepad, UnpluggedItLetsGoAndPluggedAgainItPlays) {
  PlugIn();
  Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_TRUE(Held(vk::kRight));
  Unplug();
  EXPECT_FALSE(Held(vk::kRight));

  PlugIn();
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_TRUE(Held(vk::kLeft));
  EXPECT_EQ(TakePressed(), (std::vector<int>{vk::kRight, vk::kLeft}));
}

// The pad and the keyboard hold the same key: it is held until both let go.
TEST_F(Gamepad, AndTheKeyboardHoldTogether) {
  PlugIn();
  Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_UP;
  key.key.keysym.scancode = SDL_SCANCODE_UP;
  SDL_PushEvent(&key);
  platform_->PumpEvents();
  Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_TRUE(Held(vk::kUp));
  key.type = SDL_KEYUP;
  SDL_PushEvent(&key);
  platform_->PumpEvents();
  EXPECT_FALSE(Held(vk::kUp));
  EXPECT_EQ(TakePressed(), (std::vector<int>{vk::kUp, vk::kUp}));
}

}  // namespace
}  // namespace zodavezo
