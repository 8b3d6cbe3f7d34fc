#include "run/pass_loop.h"

namespace zodavezo {

bool PlayPasses(Game& game, PassWatcher* watcher) {
  int64_t pass = 0;  // the pass under way, or the last one run
  try {
    game.StartUp();
    if (watcher != nullptr && !watcher->AfterPass(0, game)) return false;
    for (;;) {
      ++pass;
      game.RunPass();
      if (watcher != nullptr && !watcher->AfterPass(pass, game)) return false;
    }
  } catch (const QuitRequest&) {
    if (watcher != nullptr) watcher->AtQuit(pass);
  }
  return true;
}

}  // namespace zodavezo
