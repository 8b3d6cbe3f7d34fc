/*
 * Adapts AnimatedWebp to the AnimationOut interface: frames sized to the field pass straight to
 * the animation, and Write hands the path and error slot to its WriteFile.
 */
#include "rules/field.h"
#include "sim/animation_out.h"
#include "webp/animated_webp.h"

namespace zodavezo {
namespace {

class WebpOut : public AnimationOut {
 public:
  WebpOut() : animation_(kFieldWidth, kFieldHeight) {}

  bool AddFrame(const uint32_t* pixels, int duration_ms) override {
    return animation_.AddFrame(pixels, duration_ms);
  }
  bool Write(const std::string& path, std::string* error) override {
    return animation_.WriteFile(path, error);
  }

 private:
  AnimatedWebp animation_;
};

}  // namespace

std::unique_ptr<AnimationOut> OpenWebpOut(std::string*) { return std::make_unique<WebpOut>(); }

}  // namespace zodavezo
