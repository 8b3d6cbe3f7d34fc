// Ending the game cleanly when the display its window is on goes away (the X
// server or the Wayland compositor stops, or the connection to it breaks).
// Xlib's own answer is to print a message of its own and exit from inside
// whatever call found out; SDL's Wayland driver turns a broken connection
// into a quit request, which would end the game as if the player had closed
// it. Both give way to the game's message and status here.
//
//   WatchForLostX11Display(window);            // once, after the window is made
//   EndGameIfWaylandConnectionBroken(window);  // on every quit or close request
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
void WatchForLostX11Display(SDL_Window* window);

// When `window` is on a Wayland display whose connection has failed, ends
// the program at once the same way, now: a quit request may be the sign. Nothing otherwise: the
// request was the player's (or the desktop's) and the game ends as asked.
void EndGameIfWaylandConnectionBroken(SDL_Window* window);

}  // namespace zodavezo
