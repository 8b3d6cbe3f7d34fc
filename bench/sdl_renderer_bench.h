// The reference: the typical frame drawn by SDL2's own software renderer on
// a plain surface, the obvious alternative to our canvas. Kept here only to
// set our figures beside it; the game never uses it.
#pragma once

namespace zodavezo::bench {

void RegisterSdlRendererBenchmarks();

}  // namespace zodavezo::bench
