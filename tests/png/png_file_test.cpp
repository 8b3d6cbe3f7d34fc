/*
 * Checks WritePng by drawing a few known pixels on a game canvas, writing it to a temporary file,
 * and reading that back with libpng's simplified API as 8-bit RGB. A path in a missing folder must
 * fail with an error that names the path. The canvas is made over the game's face even though no
 * text is drawn.
 */
#include "png/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "support/game_font.h"
#include "text/freetype_font.h"

namespace zodavezo {
namespace {

// Reads a PNG back as 8-bit RGB rows; empty when it cannot.
std::vector<uint8_t> ReadRgb(const std::string& path, int* width, int* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGB;
  // PNG_IMAGE_SIZE uses the format set just above, so the buffer holds three bytes for each pixel.
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) return {};
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return bytes;
}

TEST(WritePng, WritesThePictureAsRgb) {
  std::unique_ptr<Font> font = OpenGameFont();
  Canvas canvas(*font);
  // A one-step line lights only its start pixel, so each of these sets exactly one pixel, and (1,
  // 0) stays black.
  canvas.Line(0, 0, 1, 0, Rgb(255, 0, 0));
  canvas.Line(793, 599, 792, 599, Rgb(0, 255, 0));
  canvas.Line(400, 300, 401, 300, Rgb(12, 34, 56));
  std::string error;
  // The process id in the name keeps runs at the same time from sharing one file.
  const std::string path =
      ::testing::TempDir() + "zodavezo-canvas-" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(WritePng(canvas, path, &error)) << error;

  int width = 0;
  int height = 0;
  const std::vector<uint8_t> rgb = ReadRgb(path, &width, &height);
  // The file is removed before any assertion can end the test early.
  std::remove(path.c_str());
  ASSERT_FALSE(rgb.empty());
  EXPECT_EQ(width, 794);
  EXPECT_EQ(height, 600);
  auto at = [&](int x, int y) {
    // The zero row stride passed to png_image_finish_read packs the rows with no padding, so pixel
    // (x, y) starts at (y * width + x) * 3.
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return Rgb(p[0], p[1], p[2]);
  };
  EXPECT_EQ(at(0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(at(793, 599), Rgb(0, 255, 0));
  EXPECT_EQ(at(400, 300), Rgb(12, 34, 56));
  EXPECT_EQ(at(1, 0), kBlack);
}

TEST(WritePng, ReportsAnUnwritablePath) {
  std::unique_ptr<Font> font = OpenGameFont();
  Canvas canvas(*font);
  std::string error;
  const std::string path = "/nonexistent-zodavezo-folder/frame.png";
  EXPECT_FALSE(WritePng(canvas, path, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
}  // namespace zodavezo
