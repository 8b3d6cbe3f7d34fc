// Benchmarks of the world: one live step (Control, Movement, Collisions)
// and FudgeAngle.
#pragma once

namespace zodavezo::bench {

void RegisterWorldBenchmarks();

}  // namespace zodavezo::bench
