// AnimatedWebp: an animated lossless WebP built frame by frame with libwebp's
// animation encoder, which stores of each frame only the rectangle that
// changed since the one before. Every pixel reads back exactly as given.
//
//   AnimatedWebp animation(794, 600);
//   animation.AddFrame(pixels, 33);  // shown for 33 ms
//   ...
//   if (!animation.WriteFile("run.webp", &error)) ...
//
// Frames are encoded as they are added; only the encoded stream is kept.
#pragma once

#include <cstdint>
#include <string>

struct WebPAnimEncoder;

namespace zodavezo {

class AnimatedWebp {
 public:
  AnimatedWebp(int width, int height);
  ~AnimatedWebp();
  AnimatedWebp(const AnimatedWebp&) = delete;
  AnimatedWebp& operator=(const AnimatedWebp&) = delete;

  // Adds a frame of width x height pixels, row by row, each 0xRRGGBB (the top
  // byte is ignored: the picture is opaque), shown for `duration_ms` (at
  // least 1). False, with error() set, once anything has failed; later
  // frames are then ignored.
  bool AddFrame(const uint32_t* pixels, int duration_ms);
  // Finishes the animation and writes it to `path` whole or not at all
  // (files/whole_file.h). False, with `error` set, when there is no frame, when an
  // earlier frame failed, or when the file cannot be written.
  bool WriteFile(const std::string& path, std::string* error);

  int frame_count() const { return frame_count_; }
  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& message);

  int width_;
  int height_;
  WebPAnimEncoder* encoder_ = nullptr;
  int64_t timestamp_ms_ = 0;  // where the next frame starts
  int frame_count_ = 0;
  std::string error_;
};

}  // namespace zodavezo
