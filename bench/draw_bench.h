// Benchmarks of drawing on the canvas: Cls, the typical frame through Draw
// with and without the menu panel, DrawMenu alone and printing the menu
// entries.
#pragma once

namespace zodavezo {
class Font;
}

namespace zodavezo::bench {

// The font must outlive the benchmarks' run.
void RegisterDrawBenchmarks(Font& font);

}  // namespace zodavezo::bench
