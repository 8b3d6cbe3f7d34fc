// Asks the compositor SDL would connect to for its globals, on a connection
// of its own that is closed again before SDL starts.
#include "sdl/wayland_seat.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace zodavezo {
namespace {

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

std::string WaylandSeatProblem() {
  // A socket handed over by the parent (WAYLAND_SOCKET) can be connected to
  // once only, and that once is SDL's.
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return "";
  // Sockets named by a plain name lie in XDG_RUNTIME_DIR: without it there
  // is none to look for, and libwayland would print a complaint of its own.
  const char* name = std::getenv("WAYLAND_DISPLAY");
  const bool absolute = name != nullptr && name[0] == '/';
  if (!absolute && !IsSet("XDG_RUNTIME_DIR")) return "";
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return "";
  bool has_seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &has_seat);
  // One round trip: the globals come before the compositor's answer to it.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered || has_seat) return "";
  return "the Wayland compositor at WAYLAND_DISPLAY=" +
         std::string(name != nullptr && name[0] != '\0' ? name : "wayland-0") +
         " offers no seat (no keyboard, no pointer), and SDL's Wayland driver cannot start "
         "without one";
}

}  // namespace zodavezo
