// A press of the mouse or of a finger on the window becomes the keys the
// handler names for its field pixel: SDL's own events pushed into the real
// platform on SDL's dummy video driver (a 794 x 600 window, the field 1:1).
// Where the dummy driver is missing, the test is skipped.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "rules/field.h"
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

// Answers every press with the same keys, and notes where it was asked and
// what the game was then told.
class PressLog : public EventHandler {
 public:
  void OnKeyDown(int key_code) override { pressed.push_back(key_code); }
  void OnUnload() override {}
  std::vector<int> KeysForPress(FieldPoint point) const override {
    asked.push_back(point);
    return answer;
  }

  std::vector<int> answer = {vk::kDown, vk::kReturn};
  mutable std::vector<FieldPoint> asked;
  std::vector<int> pressed;
};

class Pointer : public testing::Test {
 protected:
  void SetUp() override {
    SetEnvironment("SDL_VIDEODRIVER", "dummy");
    std::string error;
    platform_ = SdlPlatform::Open({}, 0, &error);
    if (platform_ == nullptr) GTEST_SKIP() << "no dummy video: " << error;
    platform_->SetEventHandler(&log_);
  }

  void TearDown() override { platform_.reset(); }

  void Click(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 mouse = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.which = mouse;
    event.button.button = button;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    Deliver(event);
  }

  void Touch(float x, float y, SDL_TouchID touch = 1) {
    SDL_Event event{};
    event.type = SDL_FINGERDOWN;
    event.tfinger.touchId = touch;
    event.tfinger.fingerId = 1;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1;
    Deliver(event);
  }

  void Deliver(SDL_Event& event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    platform_->PumpEvents();
  }

  std::unique_ptr<SdlPlatform> platform_;
  PressLog log_;
};

TEST_F(Pointer, AClickIsAskedAtItsFieldPixelAndItsKeysReachTheGame) {
  Click(400, 300);
  EXPECT_EQ(log_.asked, (std::vector<FieldPoint>{FieldPoint{400, 300}}));
  EXPECT_EQ(log_.pressed, (std::vector<int>{vk::kDown, vk::kReturn}));
  // Key events only: the steering that polls the arrows sees nothing.
  EXPECT_FALSE(platform_->PollKey(vk::kDown));
}

TEST_F(Pointer, AFingerIsPlacedByItsShareOfTheWindow) {
  Touch(0.5f, 0.25f);
  EXPECT_EQ(log_.asked, (std::vector<FieldPoint>{FieldPoint{397, 150}}));
  EXPECT_EQ(log_.pressed, (std::vector<int>{vk::kDown, vk::kReturn}));
}

TEST_F(Pointer, APressNamingNoKeysTellsTheGameNothing) {
  log_.answer = {};
  Click(10, 10);
  Touch(0.1f, 0.1f);
  EXPECT_EQ(log_.asked.size(), 2u);
  EXPECT_TRUE(log_.pressed.empty());
}

// SDL copies a finger's press as a mouse press and may copy a mouse's as a
// finger's: one tap acts once. Only the left button presses.
TEST_F(Pointer, CopiesOfAPressAndOtherButtonsAreLeftOut) {
  Click(400, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  Touch(0.5f, 0.5f, SDL_MOUSE_TOUCHID);
  Click(400, 300, SDL_BUTTON_RIGHT);
  Click(400, 300, SDL_BUTTON_MIDDLE);
  EXPECT_TRUE(log_.asked.empty());
  EXPECT_TRUE(log_.pressed.empty());
}

TEST_F(Pointer, APressOffTheWindowIsNotAsked) {
  Touch(1.0f, 0.5f);
  Click(-3, 10);
  EXPECT_TRUE(log_.asked.empty());
}

}  // namespace
}  // namespace zodavezo
