// zodavezo-icon: renders the game's window icon into a PNG file at build
// time, so that the desktop menu shows the very picture the window carries.
//
//   zodavezo-icon SIZE OUT.png     e.g. zodavezo-icon 48 48x48/zodavezo.png
//
// The icon is drawn by DrawIcon on a real canvas (it needs the game's font,
// as the game does) and written as an opaque 8-bit RGB PNG of SIZE x SIZE.
// Exits 0 on success, 1 when it cannot draw or write, 2 on bad arguments.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "draw/icon.h"
#include "platform/canvas.h"
#include "text/freetype_font.h"

namespace {

constexpr int kBytesPerPixel = 3;  // R, G, B

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// Turns 0x00RRGGBB words, `size` a row, into rows of R, G, B bytes.
std::vector<uint8_t> ToRgbBytes(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> bytes;
  bytes.reserve(words.size() * kBytesPerPixel);
  for (uint32_t word : words) {
    bytes.push_back(static_cast<uint8_t>(word >> 16));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
    bytes.push_back(static_cast<uint8_t>(word));
  }
  return bytes;
}

// Writes a square RGB image to `file`; false if libpng reports an error.
bool WriteSquarePng(FILE* file, const std::vector<uint8_t>& rgb, int size) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // Nothing below owns memory that a longjmp out of libpng would leak.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(size) * kBytesPerPixel;
  for (int y = 0; y < size; ++y) {
    png_write_row(png, rgb.data() + static_cast<size_t>(y) * stride);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Writes the file whole or not at all: a half-written icon must not be
// taken by the build as up to date.
bool SaveIcon(const std::string& path, const std::vector<uint8_t>& rgb, int size) {
  const std::string partial = path + ".tmp";
  std::unique_ptr<FILE, FileCloser> file(std::fopen(partial.c_str(), "wb"));
  if (file == nullptr) {
    std::cerr << "zodavezo-icon: cannot write " << partial << ": " << std::strerror(errno) << '\n';
    return false;
  }
  const bool written = WriteSquarePng(file.get(), rgb, size);
  const bool closed = std::fclose(file.release()) == 0;
  // std::filesystem's rename replaces an older icon on Windows too, where
  // the C library's refuses to.
  std::error_code renamed;
  if (written && closed) std::filesystem::rename(partial, path, renamed);
  if (!written || !closed || renamed) {
    std::cerr << "zodavezo-icon: cannot write " << path << '\n';
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

// The size argument as a whole number, or 0 when it is not one.
int ParseSize(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > 4096) return 0;
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? ParseSize(argv[1]) : 0;
  if (size == 0) {
    std::cerr << "usage: zodavezo-icon SIZE OUT.png\n";
    return 2;
  }
  std::string error;
  std::unique_ptr<zodavezo::Font> font = zodavezo::Font::Open(&error);
  if (font == nullptr) {
    std::cerr << "zodavezo-icon: " << error << '\n';
    return 1;
  }
  zodavezo::Canvas canvas(*font);
  const std::vector<uint32_t> icon = zodavezo::DrawIcon(canvas, size);
  if (icon.size() != static_cast<size_t>(size) * size) {
    std::cerr << "zodavezo-icon: the icon cannot be drawn at " << size << " pixels\n";
    return 1;
  }
  return SaveIcon(argv[2], ToRgbBytes(icon), size) ? 0 : 1;
}
