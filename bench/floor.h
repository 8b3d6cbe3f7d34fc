// The floor every figure is set beside: clearing the 794 x 600 picture of
// 4-byte pixels with memset, the least that drawing a frame can cost. Each
// benchmark program registers it, so the ratios come from one run.
#pragma once

namespace zodavezo::bench {

// The name the report looks for.
inline constexpr char kFloorName[] = "Floor/MemsetClear";

// Registers the floor benchmark in the program that links this.
void RegisterFloor();

}  // namespace zodavezo::bench
