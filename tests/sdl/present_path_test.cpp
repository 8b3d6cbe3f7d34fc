// Which way the picture goes to the screen, by video driver. No compositor
// runs where the tests do, so the choice is checked as a table.
#include "sdl/present_path.h"

#include <gtest/gtest.h>

namespace zodavezo {
namespace {

TEST(PresentPath, ByDriver) {
  const std::pair<const char*, PresentPath> cases[] = {
      {"x11", PresentPath::kWindowSurface},
      {"windows", PresentPath::kWindowSurface},
      {"emscripten", PresentPath::kWindowSurface},
      // Wayland has no software framebuffer: its window surface cannot be made.
      {"wayland", PresentPath::kRenderer},
      {"kmsdrm", PresentPath::kRenderer},
      {"cocoa", PresentPath::kRenderer},
      {"dummy", PresentPath::kRenderer},
      {"offscreen", PresentPath::kRenderer},
      {"", PresentPath::kRenderer},
      {"X11", PresentPath::kRenderer},  // SDL's names are lower case
  };
  for (const auto& [driver, path] : cases) EXPECT_EQ(PresentPathFor(driver), path) << driver;
}

}  // namespace
}  // namespace zodavezo
