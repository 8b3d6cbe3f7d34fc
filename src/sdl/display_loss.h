// Ending the game cleanly when the display its window is on goes away (the X
// server stops or the connection to it breaks). Xlib's own answer is to print
// a message of its own and exit from inside whatever call found out; this
// puts the game's message in its place.
//
//   EndGameOnLostDisplay(window);  // once, after the window is made
#pragma once

struct SDL_Window;

namespace zodavezo {

// The game's exit status when its display is lost.
inline constexpr int kExitDisplayLost = 1;

// When `window` is on an X11 display, makes the loss of that display end the
// program at once with status kExitDisplayLost and a message on standard
// error saying that the window's display was lost. Nothing on other video
// drivers. The handler is Xlib's, so it holds for the whole process, and so
// does ignoring SIGPIPE, which this needs: a dead server must not kill the
// game by signal before the handler runs.
void EndGameOnLostDisplay(SDL_Window* window);

}  // namespace zodavezo
