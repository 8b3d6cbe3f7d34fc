// zodavezo-sim as a program: passes per second over a long scripted run,
// with and without snapshots.
#pragma once

#include <string>

namespace zodavezo::bench {

// `sim_binary` is the path of the built zodavezo-sim.
void RegisterSimBenchmarks(const std::string& sim_binary);

}  // namespace zodavezo::bench
