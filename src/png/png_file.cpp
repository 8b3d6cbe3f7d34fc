#include "png/png_file.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "files/whole_file.h"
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

// The picture as the bytes of an 8-bit RGB PNG file. False, with libpng's
// message in `error`, when it cannot be encoded.
bool EncodePng(const Canvas& canvas, std::vector<uint8_t>* png, std::string* error) {
  const std::vector<uint8_t> rgb = RgbBytes(canvas);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kFieldWidth;
  image.height = kFieldHeight;
  image.format = PNG_FORMAT_RGB;
  constexpr png_int_32 kRowBytes = kFieldWidth * kBytesPerPixel;
  // The first call measures, the second writes.
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), kRowBytes, nullptr) != 0) {
    png->resize(size);
    if (png_image_write_to_memory(&image, png->data(), &size, 0, rgb.data(), kRowBytes, nullptr) !=
        0) {
      png->resize(size);
      return true;
    }
  }
  *error = image.message;
  png_image_free(&image);
  return false;
}

}  // namespace

bool WritePng(const Canvas& canvas, const std::string& path, std::string* error) {
  std::vector<uint8_t> png;
  std::string reason;
  if (!EncodePng(canvas, &png, &reason) || !WriteWholeFile(path, png.data(), png.size(), &reason)) {
    *error = "cannot write the picture to " + path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace zodavezo
