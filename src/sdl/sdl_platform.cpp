#include "sdl/sdl_platform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "platform/canvas.h"
#include "rules/field.h"
#include "rules/numbers.h"
#include "sdl/display_loss.h"
#include "sdl/sdl_keys.h"

namespace zodavezo {
namespace {

constexpr char kCaption[] = "Zodavezo";
// The X11 window class, which a desktop entry's StartupWMClass matches.
constexpr char kWindowClass[] = "zodavezo";
// The canvas's words: 0x00RRGGBB, four bytes a pixel.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_XRGB8888;
constexpr int kBytesPerPixel = 4;
// How long the start-up wait sleeps between looks at the event queue.
constexpr std::chrono::milliseconds kStartWaitSlice{5};

// Video drivers that draw nowhere visible. SDL falls back to them when it
// finds no display, so one is accepted only when the user asked for it.
bool IsInvisibleDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy";
}

// Whether SDL_VIDEODRIVER (a comma-separated list) names the driver.
bool UserAskedForDriver(std::string_view driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked == nullptr) return false;
  std::string_view names(asked);
  while (!names.empty()) {
    const size_t comma = std::min(names.find(','), names.size());
    if (comma == driver.size() && SDL_strncasecmp(names.data(), driver.data(), comma) == 0) {
      return true;
    }
    names.remove_prefix(std::min(comma + 1, names.size()));
  }
  return false;
}

// Why SDL found no display, for the player: DISPLAY unset, or set to a
// display where no X server answers.
std::string NoDisplayMessage(std::string_view fallback_driver) {
  const char* display = std::getenv("DISPLAY");
  const std::string reason = display == nullptr || display[0] == '\0'
                                 ? std::string("DISPLAY is not set")
                                 : "no X server answers at DISPLAY=" + std::string(display);
  return "no display found: " + reason + " (SDL fell back to its invisible \"" +
         std::string(fallback_driver) + "\" video driver)";
}

// Set before SDL starts: they decide how the window is made.
void SetWindowHints() {
  // Shared-memory X11 images instead of a texture through OpenGL: a fraction
  // of the cost of a frame, and nothing for a GPU driver to get wrong.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL 2.26 reads the window class (the app id on Wayland) from the
  // environment only, not from its hints; a class the user set there stays.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, /*overwrite=*/0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, /*overwrite=*/0);
  SDL_SetHint(SDL_HINT_APP_NAME, kCaption);
  // A game in a window: leave the desktop's compositor and screensaver alone.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

}  // namespace

// The window and SDL's video subsystem, closed in that order.
struct SdlPlatform::Window {
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    if (window != nullptr) SDL_DestroyWindow(window);
    if (video_started) SDL_Quit();
  }

  // Starts SDL's video on a display someone can see. False with `error` set
  // otherwise.
  bool StartVideo(std::string* error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      *error = SDL_GetError();
      return false;
    }
    video_started = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && IsInvisibleDriver(driver) && !UserAskedForDriver(driver)) {
      *error = NoDisplayMessage(driver);
      return false;
    }
    return true;
  }

  // Makes the window hidden, gives it its icon and its surface, then shows it:
  // made visible only once complete, the X window is created exactly once.
  bool Create(const std::vector<uint32_t>& icon, int icon_size, std::string* error) {
    window = SDL_CreateWindow(kCaption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              kFieldWidth, kFieldHeight, SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
      *error = SDL_GetError();
      return false;
    }
    EndGameOnLostDisplay(window);
    SetIcon(icon, icon_size);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
      *error = SDL_GetError();
      return false;
    }
    // The surface's memory may hold anything until the first frame.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_ShowWindow(window);
    SDL_UpdateWindowSurface(window);
    return true;
  }

  void SetIcon(const std::vector<uint32_t>& icon, int icon_size) {
    if (icon_size <= 0 || icon.size() != static_cast<size_t>(icon_size) * icon_size) return;
    // SDL only reads the pixels, and copies them before this returns.
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.data()), icon_size, icon_size,
                                           32, icon_size * kBytesPerPixel, kCanvasFormat);
    if (image == nullptr) return;  // a window without an icon still plays
    SDL_SetWindowIcon(window, image);
    SDL_FreeSurface(image);
  }

  // Puts the picture into the window's surface and on the screen, in one
  // request (one XShmPutImage on X11), so no half-drawn frame is ever seen.
  //
  // The surface keeps the frame last put into it, and the new frame can
  // differ from it only where one of the two drew: elsewhere both are
  // background. So only those columns of each row are copied, and only the
  // rectangle around them is sent to the screen. A surface that is new, of
  // another size or in another format gets the whole picture, converted.
  void Present(const Canvas& canvas) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;  // lost for now; the next frame makes a new one
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const bool holds_last_frame = surface == uploaded_surface && &canvas == uploaded_canvas &&
                                  surface->format->format == kCanvasFormat &&
                                  surface->w == kFieldWidth && surface->h == kFieldHeight;
    const SDL_Rect changed =
        holds_last_frame ? CopyChanges(canvas, surface) : CopyWhole(canvas, surface);
    std::copy_n(canvas.DrawnSpans(), kFieldHeight, uploaded_spans.begin());
    uploaded_surface = surface;
    uploaded_canvas = &canvas;
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (changed.w > 0 && changed.h > 0) SDL_UpdateWindowSurfaceRects(window, &changed, 1);
  }

  // Copies what differs from the frame in the surface; returns the
  // rectangle around it (empty when nothing does).
  SDL_Rect CopyChanges(const Canvas& canvas, SDL_Surface* surface) {
    const RowSpan* drawn = canvas.DrawnSpans();
    auto* target = static_cast<uint8_t*>(surface->pixels);
    SDL_Rect changed = {kFieldWidth, kFieldHeight, 0, 0};
    int right = 0;
    int bottom = 0;
    for (int y = 0; y < kFieldHeight; ++y) {
      const RowSpan& before = uploaded_spans[static_cast<size_t>(y)];
      const int from = std::min(drawn[y].left, before.left);
      const int to = std::max(drawn[y].right, before.right);
      if (from >= to) continue;
      std::memcpy(target + static_cast<ptrdiff_t>(y) * surface->pitch + from * kBytesPerPixel,
                  canvas.Pixels() + static_cast<ptrdiff_t>(y) * kFieldWidth + from,
                  static_cast<size_t>(to - from) * kBytesPerPixel);
      changed.x = std::min(changed.x, from);
      changed.y = std::min(changed.y, y);
      right = std::max(right, to);
      bottom = y + 1;
    }
    changed.w = std::max(right - changed.x, 0);
    changed.h = std::max(bottom - changed.y, 0);
    return changed;
  }

  SDL_Rect CopyWhole(const Canvas& canvas, SDL_Surface* surface) {
    const int width = std::min(surface->w, kFieldWidth);
    const int height = std::min(surface->h, kFieldHeight);
    SDL_ConvertPixels(width, height, kCanvasFormat, canvas.Pixels(), kFieldWidth * kBytesPerPixel,
                      surface->format->format, surface->pixels, surface->pitch);
    return {0, 0, surface->w, surface->h};
  }

  // After a resize SDL makes a new surface, which may reuse the old one's
  // address: the next frame must not take it for the one it filled.
  void ForgetUploadedFrame() { uploaded_surface = nullptr; }

  // The surface still holds the last frame: put it on the screen again.
  void PresentAgain() {
    if (SDL_GetWindowSurface(window) != nullptr) SDL_UpdateWindowSurface(window);
  }

  bool video_started = false;
  SDL_Window* window = nullptr;
  // The frame last put into the surface: whose canvas, and what it drew.
  const SDL_Surface* uploaded_surface = nullptr;
  const Canvas* uploaded_canvas = nullptr;
  std::vector<RowSpan> uploaded_spans = std::vector<RowSpan>(kFieldHeight);
};

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const std::vector<uint32_t>& icon, int icon_size,
                                               std::string* error) {
  SetWindowHints();
  auto window = std::make_unique<Window>();
  if (!window->StartVideo(error) || !window->Create(icon, icon_size, error)) return nullptr;
  // Key events are all the game reads; no input method should sit between.
  SDL_StopTextInput();
  return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(window)));
}

SdlPlatform::SdlPlatform(std::unique_ptr<Window> window)
    : window_(std::move(window)), start_(std::chrono::steady_clock::now()), random_(NewSeed()) {}

SdlPlatform::~SdlPlatform() = default;

float SdlPlatform::ClockSeconds() {
  const std::chrono::duration<double> since_start = std::chrono::steady_clock::now() - start_;
  return ToF32(since_start.count());
}

bool SdlPlatform::PollKey(int key_code) {
  if (key_code < 0 || key_code >= kKeyCodeCount) return false;
  const bool pressed = pressed_since_poll_[key_code];
  pressed_since_poll_[key_code] = false;
  return pressed || key_down_[key_code];
}

void SdlPlatform::Sleep(int32_t ms) {
  if (ms <= 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

void SdlPlatform::PumpEvents() {
  SDL_PumpEvents();
  Event event;
  while (NextEvent(&event)) Deliver(event);
}

void SdlPlatform::WaitStartTimer(int32_t interval_ms) {
  const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_ms);
  for (;;) {
    PumpEvents();
    const auto left = due - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(left, kStartWaitSlice));
  }
}

float SdlPlatform::RandomUnit() { return random_.Unit(); }

void SdlPlatform::ReseedRandom() { random_.Seed(NewSeed()); }

uint32_t SdlPlatform::NewSeed() {
  // The raw monotonic count, not the seconds since start-up, which would be
  // nearly the same at every start; both halves, so neither a long uptime
  // nor a short one leaves the seed the same from start to start.
  const auto ticks =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32);
}

void SdlPlatform::Refresh(const Canvas& canvas) { window_->Present(canvas); }

bool SdlPlatform::NextEvent(Event* event) {
  SDL_Event sdl_event;
  // Only what is queued already: reading new events here could keep a pump
  // busy for as long as keys repeat.
  if (SDL_PeepEvents(&sdl_event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
    return false;
  }
  *event = Event{};
  switch (sdl_event.type) {
    case SDL_QUIT:
      event->kind = Event::Kind::kClose;
      break;
    case SDL_WINDOWEVENT:
      if (sdl_event.window.event == SDL_WINDOWEVENT_CLOSE) event->kind = Event::Kind::kClose;
      if (sdl_event.window.event == SDL_WINDOWEVENT_EXPOSED) event->kind = Event::Kind::kExpose;
      if (sdl_event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        event->kind = Event::Kind::kResized;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event->key_code = VirtualKeyCode(sdl_event.key.keysym);
      if (event->key_code < 0 || event->key_code >= kKeyCodeCount) break;
      event->kind = sdl_event.type == SDL_KEYDOWN ? Event::Kind::kKeyDown : Event::Kind::kKeyUp;
      break;
    default:
      break;
  }
  return true;
}

void SdlPlatform::Deliver(const Event& event) {
  switch (event.kind) {
    case Event::Kind::kKeyDown:
      key_down_[event.key_code] = true;
      pressed_since_poll_[event.key_code] = true;
      if (handler_ != nullptr) handler_->OnKeyDown(event.key_code);
      break;
    case Event::Kind::kKeyUp:
      key_down_[event.key_code] = false;
      break;
    case Event::Kind::kClose:
      if (handler_ != nullptr) handler_->OnUnload();
      break;
    case Event::Kind::kResized:
      window_->ForgetUploadedFrame();
      break;
    case Event::Kind::kExpose:
      window_->PresentAgain();
      break;
    case Event::Kind::kNone:
      break;
  }
}

}  // namespace zodavezo
