#include "world/collisions.h"

namespace zodavezo {

void Collisions(GameState&, Platform&) {}

}  // namespace zodavezo
