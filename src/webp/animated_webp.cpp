/*
 * Encodes RGB frames into an animated lossless WebP with libwebp's animation encoder. The
 * constructor makes the encoder. AddFrame copies each frame into an opaque ARGB picture and adds
 * it at the running timestamp. WriteFile ends the stream, assembles it and writes it out whole.
 * Every error goes through Fail, and a non-empty error_ stops all later work.
 */
#include "webp/animated_webp.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <climits>

#include "files/whole_file.h"

namespace zodavezo {
namespace {

// libwebp's lossless effort, 0 (fastest) to 9 (smallest). Measured on ten
// seconds of play: 0 makes a file 18 times larger, 3 and above save under
// 1 % for half as much time again, so 1.
constexpr int kLosslessLevel = 1;
constexpr uint32_t kOpaque = 0xFF000000u;

}  // namespace

AnimatedWebp::AnimatedWebp(int width, int height) : width_(width), height_(height) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) {
    Fail("this libwebp does not match the one the program was built with");
    return;
  }
  // Lossless frames only: a lossy one would change pixels. Key frames stay
  // off (the default): every frame after the first holds only what changed.
  // minimize_size would save some 6 % at twice the time.
  options.allow_mixed = 0;
  options.minimize_size = 0;
  encoder_ = WebPAnimEncoderNew(width, height, &options);
  if (encoder_ == nullptr) Fail("the WebP animation encoder cannot start (out of memory?)");
}

AnimatedWebp::~AnimatedWebp() {
  if (encoder_ != nullptr) WebPAnimEncoderDelete(encoder_);
}

bool AnimatedWebp::Fail(const std::string& message) {
  // Only the first message is kept; later calls leave it as it is.
  if (error_.empty()) error_ = message;
  return false;
}

bool AnimatedWebp::AddFrame(const uint32_t* pixels, int duration_ms) {
  if (!error_.empty()) return false;
  if (duration_ms < 1) return Fail("a frame must be shown for at least 1 ms");
  // timestamp_ms_ is 64-bit, so the sum cannot overflow, while libwebp takes an int; INT_MAX
  // milliseconds is about 24.8 days.
  if (timestamp_ms_ + duration_ms > INT_MAX) {
    return Fail("the animation is longer than a WebP can time (about 24 days)");
  }
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, kLosslessLevel) ||
      !WebPPictureInit(&picture)) {
    return Fail("this libwebp does not match the one the program was built with");
  }
  // exact makes the lossless encoder keep every pixel value as given.
  config.exact = 1;
  picture.use_argb = 1;
  picture.width = width_;
  picture.height = height_;
  if (!WebPPictureAlloc(&picture)) return Fail("out of memory for a frame");
  for (int y = 0; y < height_; ++y) {
    const uint32_t* from = pixels + static_cast<size_t>(y) * width_;
    uint32_t* to = picture.argb + static_cast<size_t>(y) * picture.argb_stride;
    // The top byte is forced to 0xFF: an input of 0x00123456 is stored as 0xFF123456, opaque
    // whatever the caller left in that byte.
    for (int x = 0; x < width_; ++x) to[x] = from[x] | kOpaque;
  }
  // A frame starts at the sum of the earlier durations: after two frames of 33 ms, the third
  // starts at 66.
  const bool added =
      WebPAnimEncoderAdd(encoder_, &picture, static_cast<int>(timestamp_ms_), &config) != 0;
  WebPPictureFree(&picture);
  if (!added)
    return Fail(std::string("cannot encode a frame: ") + WebPAnimEncoderGetError(encoder_));
  timestamp_ms_ += duration_ms;
  ++frame_count_;
  return true;
}

bool AnimatedWebp::WriteFile(const std::string& path, std::string* error) {
  if (error_.empty() && frame_count_ == 0) Fail("the animation has no frame");
  // A final add with no picture gives libwebp the end time, which sets how long the last frame is
  // shown.
  if (error_.empty() &&
      !WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(timestamp_ms_), nullptr)) {
    Fail(std::string("cannot end the animation: ") + WebPAnimEncoderGetError(encoder_));
  }
  WebPData data;
  WebPDataInit(&data);
  if (error_.empty() && !WebPAnimEncoderAssemble(encoder_, &data)) {
    Fail(std::string("cannot assemble the animation: ") + WebPAnimEncoderGetError(encoder_));
  }
  bool written = false;
  if (error_.empty()) {
    std::string reason;
    written = WriteWholeFile(path, data.bytes, data.size, &reason);
    if (!written) *error = "cannot write the animation to " + path + ": " + reason;
  } else {
    *error = "cannot write the animation to " + path + ": " + error_;
  }
  // The assembled bytes are freed on every path, including those where assembly never ran and data
  // is still as WebPDataInit left it.
  WebPDataClear(&data);
  return written;
}

}  // namespace zodavezo
