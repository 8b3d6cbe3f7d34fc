// AnimationOut: where the frames of a run's animated picture go. Where the
// build has libwebp it is an animated lossless WebP (webp_out.cpp); where it
// has not, OpenWebpOut says so (no_webp_out.cpp), and the runner has no
// --webp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zodavezo {

class AnimationOut {
 public:
  virtual ~AnimationOut() = default;
  // A picture of the field's size (as Canvas::Pixels holds it), shown for
  // `duration_ms` (at least 1). False once anything has failed.
  virtual bool AddFrame(const uint32_t* pixels, int duration_ms) = 0;
  // Writes the whole animation to `path`, or leaves it as it was; false, with
  // `error` set, when it cannot.
  virtual bool Write(const std::string& path, std::string* error) = 0;
};

// Null, with the reason in `error`, where this build cannot write one.
std::unique_ptr<AnimationOut> OpenWebpOut(std::string* error);

}  // namespace zodavezo
