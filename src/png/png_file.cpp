#include "png/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/canvas.h"

namespace zodavezo {

namespace {

constexpr int kBytesPerPixel = 3;  // 8-bit red, green, blue

// The picture as rows of R, G, B bytes, the layout the PNG holds.
std::vector<uint8_t> RgbBytes(const Canvas& canvas) {
  const size_t count = static_cast<size_t>(kFieldWidth) * kFieldHeight;
  std::vector<uint8_t> bytes(count * kBytesPerPixel);
  const uint32_t* pixels = canvas.Pixels();
  for (size_t i = 0; i < count; ++i) {
    bytes[i * kBytesPerPixel + 0] = static_cast<uint8_t>(pixels[i] >> 16);
    bytes[i * kBytesPerPixel + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    bytes[i * kBytesPerPixel + 2] = static_cast<uint8_t>(pixels[i]);
  }
  return bytes;
}

}  // namespace

bool WritePng(const Canvas& canvas, const std::string& path, std::string* error) {
  const std::vector<uint8_t> bytes = RgbBytes(canvas);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kFieldWidth;
  image.height = kFieldHeight;
  image.format = PNG_FORMAT_RGB;
  errno = 0;
  if (png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), kFieldWidth * kBytesPerPixel,
                              nullptr) != 0) {
    return true;
  }
  // libpng's message says what failed; errno says why when the file itself
  // could not be opened or written.
  std::string reason = image.message;
  if (errno != 0) reason += std::string(" (") + std::strerror(errno) + ")";
  *error = "cannot write the picture to " + path + ": " + reason;
  png_image_free(&image);
  return false;
}

}  // namespace zodavezo
