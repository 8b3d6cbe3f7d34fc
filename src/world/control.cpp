#include "world/control.h"

namespace zodavezo {

void Control(GameState&, Shot&, Platform&, double) {}

}  // namespace zodavezo
