/*
 * Each Unit call advances the shared generator once and maps the draw to [0, 1).
 */
#include "platform/seeded_random.h"

#include "rules/numbers.h"

namespace zodavezo {

// Only the draw's top 24 bits count, so the largest draw 2^32 - 1 gives 1 - 2^-24.
float SeededRandom::Unit() { return UnitFromRandomBits(static_cast<uint32_t>(generator_())); }

}  // namespace zodavezo
