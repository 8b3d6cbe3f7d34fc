#include "world/movement.h"

namespace zodavezo {

void Movement(GameState&, float) {}

}  // namespace zodavezo
