#include "draw/scene.h"

#include "platform/canvas.h"
#include "platform/platform.h"

namespace zodavezo {

void Draw(const GameState&, Canvas& canvas, Platform& platform) {
  canvas.Cls();
  platform.Refresh(canvas);
}

}  // namespace zodavezo
