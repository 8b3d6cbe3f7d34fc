/*
 * In builds without libwebp, opening the WebP writer always fails and says why.
 */
#include "sim/animation_out.h"

namespace zodavezo {

std::unique_ptr<AnimationOut> OpenWebpOut(std::string* error) {
  *error = "this zodavezo-sim was built without libwebp, so it cannot write WebP pictures";
  return nullptr;
}

}  // namespace zodavezo
