// Start-up errors as a player meets them: on standard error, and, since a
// game started from a desktop menu or by a double-click has nowhere to show
// standard error, in a message box too where a display can show one.
#pragma once

#include <string>

namespace zodavezo {

// Set in the environment (to anything but empty) to leave the box out, so a
// test that makes the game fail at start-up is not left waiting for a click.
inline constexpr const char* kNoMessageBoxVariable = "ZODAVEZO_NO_MESSAGE_BOX";

// Prints `message` on standard error and shows it in a message box unless
// that is turned off or no display can show one. Returns once the player
// has closed the box.
void ReportStartupError(const std::string& message);

}  // namespace zodavezo
