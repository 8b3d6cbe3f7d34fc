#include "sdl/sdl_platform.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "rules/field.h"
#include "rules/numbers.h"
#include "sdl/display_loss.h"
#include "sdl/field_view.h"
#include "sdl/gamepads.h"
#include "sdl/present_path.h"
#include "sdl/presenter.h"
#include "sdl/sdl_keys.h"
#include "sdl/surface_presenter.h"
#include "sdl/texture_presenter.h"
#include "sdl/wayland_seat.h"

namespace zodavezo {
namespace {

constexpr char kCaption[] = "Zodavezo";
// The X11 window class, which a desktop entry's StartupWMClass matches.
constexpr char kWindowClass[] = "zodavezo";
// The icon's words, as the canvas's: 0x00RRGGBB, four bytes a pixel.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_XRGB8888;
constexpr int kBytesPerPixel = 4;
// How long the start-up wait sleeps between looks at the event queue.
constexpr std::chrono::milliseconds kStartWaitSlice{5};

// Video drivers that draw nowhere visible. SDL falls back to them when it
// finds no display, so one is accepted only when the user asked for it.
bool IsInvisibleDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy";
}

// SDL's names of its X11 and Wayland video drivers.
constexpr char kX11Driver[] = "x11";
constexpr std::string_view kWaylandDriver = "wayland";

// The video drivers the user asked for in SDL_VIDEODRIVER, a comma-separated
// list; none when it is unset or empty.
std::vector<std::string> AskedDrivers() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  std::vector<std::string> drivers;
  std::string_view names(asked != nullptr ? asked : "");
  while (!names.empty()) {
    const size_t comma = std::min(names.find(','), names.size());
    if (comma > 0) drivers.emplace_back(names.substr(0, comma));
    names.remove_prefix(std::min(comma + 1, names.size()));
  }
  return drivers;
}

// Driver names as SDL compares them: without regard to case.
bool SameDriver(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SDL_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool UserAskedForDriver(const std::vector<std::string>& asked, std::string_view driver) {
  return std::any_of(asked.begin(), asked.end(),
                     [&](const std::string& name) { return SameDriver(name, driver); });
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

// Keeps SDL off its Wayland driver, which would crash on a compositor that
// offers no seat: the drivers SDL may try become the ones asked for (SDL's
// own order when none were: X11 first, the rest invisible), less Wayland.
// False when Wayland was all that was asked for.
bool LeaveOutWayland(const std::vector<std::string>& asked) {
  std::string others;
  for (const std::string& name : asked.empty() ? std::vector<std::string>{kX11Driver} : asked) {
    if (SameDriver(name, kWaylandDriver)) continue;
    if (!others.empty()) others += ',';
    others += name;
  }
  if (others.empty()) return false;
  // Over the environment's SDL_VIDEODRIVER, which a plain hint would not be.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, others.c_str(), SDL_HINT_OVERRIDE);
  return true;
}

// Set before SDL starts: they decide how the window is made.
void SetWindowHints() {
  // SDL 2.26 reads the window class (the app id on Wayland) from the
  // environment only, not from its hints; a class the user set there stays.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, /*overwrite=*/0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, /*overwrite=*/0);
  // On a 16-bit X display SDL would pick a DirectColor visual and fill its
  // colour table one step off (black shows as 8,0,8); TrueColor shows the
  // game's colours exactly. Read from the environment too, at start-up.
  SDL_setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", /*overwrite=*/0);
  SDL_SetHint(SDL_HINT_APP_NAME, kCaption);
  // A game in a window: leave the desktop's compositor and screensaver alone.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // In the browser SDL would hand control back after every present with a
  // 0 ms sleep, which Chromium stretches to 4 ms; the game's own sleep after
  // each pass hands it back already.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  // A pad's A is its south button wherever its maker printed the letter.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
}

static_assert(SDL_NUM_SCANCODES <= 512, "SdlPlatform::kScancodeCount holds every scancode");

// The keys that work the window rather than the game: F11, and Alt+Enter.
bool IsWindowKey(const SDL_Keysym& key) {
  if (key.sym == SDLK_F11) return true;
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

// The window's starting scale: the one asked for, else on Windows the
// display's scaling (the program is DPI aware, so Windows does not stretch
// it), else 1; never larger than the screen holds.
int StartScale(int asked) {
  int scale = asked;
  if (scale <= 0) {
    scale = 1;
#if defined(_WIN32)
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0) scale = ScaleForDpi(dpi);
#endif
  }
  SDL_Rect usable = {0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(0, &usable);
  return FittingScale(scale, usable.w, usable.h);
}

}  // namespace

// The window and SDL's video subsystem, closed in that order.
struct SdlPlatform::Window {
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    presenter.reset();
    if (window != nullptr) SDL_DestroyWindow(window);
    if (video_started) SDL_Quit();
  }

  // Starts SDL's video on a display someone can see, and its gamepads where
  // it has them. False with `error` set otherwise.
  bool StartVideo(std::string* error) {
    const std::vector<std::string> asked = AskedDrivers();
    const std::string seat_problem = WaylandSeatProblem();
    if (!seat_problem.empty() && !LeaveOutWayland(asked)) {
      *error = seat_problem;
      return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      *error = SDL_GetError();
      if (!seat_problem.empty()) *error += " (and " + seat_problem + ")";
      return false;
    }
    video_started = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && IsInvisibleDriver(driver) && !UserAskedForDriver(asked, driver)) {
      *error = NoDisplayMessage(driver);
      return false;
    }
    path = PresentPathFor(driver != nullptr ? driver : "");
    if (path == PresentPath::kWindowSurface) {
      // The driver's own framebuffer (shared-memory images on X11) instead
      // of a texture through OpenGL: a fraction of the cost of a frame, and
      // nothing for a GPU driver to get wrong. Read when the surface is made.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // The game plays without pads where SDL has none.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    return true;
  }

  // Makes the window hidden, gives it its icon and its way to the screen,
  // then shows it: made visible only once complete, the X window is created
  // exactly once.
  bool Create(const std::vector<uint32_t>& icon, int icon_size, const WindowStart& start,
              std::string* error) {
    const int scale = StartScale(start.scale);
#ifdef __EMSCRIPTEN__
    // The page scales the canvas to fit the screen by its CSS size; a
    // resizable window would follow that size and resize the canvas's
    // pixels with it. The field stays 794 x 600 pixels, drawn at any size.
    Uint32 flags = SDL_WINDOW_HIDDEN;
#else
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
#endif
    if (start.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(kCaption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              kFieldWidth * scale, kFieldHeight * scale, flags);
    if (window == nullptr) {
      *error = SDL_GetError();
      return false;
    }
    if (path == PresentPath::kRenderer) {
#ifdef __EMSCRIPTEN__
      // The browser's one video driver presents through the window surface
      // (present_path.cpp): SDL's renderer stays out of the download.
      *error = "this build presents through the window surface only";
      return false;
#else
      // Made first: the renderer may make the window anew for OpenGL.
      presenter = TexturePresenter::Create(window, error);
      if (presenter == nullptr) return false;
#endif
    }
    WatchForLostX11Display(window);
    SetIcon(icon, icon_size);
    if (path == PresentPath::kWindowSurface) {
      if (SDL_GetWindowSurface(window) == nullptr) {
        *error = SDL_GetError();
        return false;
      }
      presenter = std::make_unique<SurfacePresenter>(window);
    }
    SDL_ShowWindow(window);
    presenter->PresentAgain();  // black until the first frame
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

  // The whole screen, or back to the window it came from.
  void ToggleFullscreen() {
    const bool whole_screen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, whole_screen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    presenter->ForgetFrame();
  }

  bool video_started = false;
  SDL_Window* window = nullptr;
  PresentPath path = PresentPath::kWindowSurface;
  std::unique_ptr<Presenter> presenter;
};

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const std::vector<uint32_t>& icon, int icon_size,
                                               std::string* error, const WindowStart& start) {
  SetWindowHints();
  auto window = std::make_unique<Window>();
  if (!window->StartVideo(error) || !window->Create(icon, icon_size, start, error)) {
    return nullptr;
  }
  // Key events are all the game reads; no input method should sit between.
  SDL_StopTextInput();
  return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(window)));
}

SdlPlatform::SdlPlatform(std::unique_ptr<Window> window)
    : window_(std::move(window)),
      start_(std::chrono::steady_clock::now()),
      random_(NewSeed()),
      pads_(std::make_unique<Gamepads>()) {}

SdlPlatform::~SdlPlatform() = default;

float SdlPlatform::ClockSeconds() {
  const std::chrono::duration<double> since_start = std::chrono::steady_clock::now() - start_;
  return ToF32(since_start.count());
}

bool SdlPlatform::PollKey(int key_code) {
  if (key_code < 0 || key_code >= kKeyCodeCount) return false;
  if (key_code == vk::kSpace) space_polled_ = true;
  const bool pressed = pressed_since_poll_[key_code];
  pressed_since_poll_[key_code] = false;
  return pressed || key_down_[key_code] || pads_->Holds(key_code);
}

void SdlPlatform::Sleep(int32_t ms) {
#ifdef __EMSCRIPTEN__
  // The browser draws and delivers keys only while the game sleeps, so every
  // sleep, even of 0 ms, hands it control (Asyncify resumes the game after).
  emscripten_sleep(static_cast<unsigned>(std::max(ms, 0)));
#else
  if (ms <= 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
#endif
}

void SdlPlatform::PumpEvents() {
  // A nested pump (a Restart's) comes after its outer pump cleared this.
  game_fires_ = std::exchange(space_polled_, false);
  SDL_PumpEvents();
  // Local: a handler that pumps again (Restart) takes the events after these.
  std::vector<Event> events;
  while (NextEvent(&events)) {
    for (const Event& event : events) Deliver(event);
  }
  std::vector<Gamepads::KeyChange> repeats;
  pads_->Repeat(std::chrono::steady_clock::now(), &repeats);
  for (const Gamepads::KeyChange& repeat : repeats) {
    Deliver({Event::Kind::kPadKeyDown, repeat.key_code, {}});
  }
}

void SdlPlatform::WaitStartTimer(int32_t interval_ms) {
  const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_ms);
  for (;;) {
    PumpEvents();
    const auto left = due - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    const auto slice = std::min<std::chrono::steady_clock::duration>(left, kStartWaitSlice);
#ifdef __EMSCRIPTEN__
    // As in Sleep: the browser needs control back to draw and deliver keys.
    emscripten_sleep(
        static_cast<unsigned>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
#else
    std::this_thread::sleep_for(slice);
#endif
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

void SdlPlatform::Refresh(const Canvas& canvas) { window_->presenter->Present(canvas); }

bool SdlPlatform::NextEvent(std::vector<Event>* events) {
  SDL_Event sdl_event;
  // Only what is queued already: reading new events here could keep a pump
  // busy for as long as keys repeat.
  if (SDL_PeepEvents(&sdl_event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
    return false;
  }
  events->clear();
  std::vector<Gamepads::KeyChange> pad_keys;
  if (pads_->Handle(sdl_event, std::chrono::steady_clock::now(), &pad_keys)) {
    for (const Gamepads::KeyChange& change : pad_keys) {
      // A pad letting go changes only what it holds, which PollKey asks it.
      if (change.down) events->push_back({Event::Kind::kPadKeyDown, change.key_code, {}});
    }
    return true;
  }
  Event event;
  switch (sdl_event.type) {
    case SDL_QUIT:
      // A lost Wayland compositor comes as a quit request too.
      EndGameIfWaylandConnectionBroken(window_->window);
      event.kind = Event::Kind::kClose;
      break;
    case SDL_WINDOWEVENT:
      if (sdl_event.window.event == SDL_WINDOWEVENT_CLOSE) {
        EndGameIfWaylandConnectionBroken(window_->window);
        event.kind = Event::Kind::kClose;
      }
      if (sdl_event.window.event == SDL_WINDOWEVENT_EXPOSED) event.kind = Event::Kind::kExpose;
      if (sdl_event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        event.kind = Event::Kind::kResized;
      }
#ifdef __EMSCRIPTEN__
      // The page hidden (another tab or app, the screen locked): its timers
      // slow to a crawl, so the game is told and waits in its menu. A
      // desktop window minimised keeps playing as it always has.
      if (sdl_event.window.event == SDL_WINDOWEVENT_HIDDEN) event.kind = Event::Kind::kHidden;
#endif
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& key = sdl_event.key.keysym;
      const bool down = sdl_event.type == SDL_KEYDOWN;
      if (IsWindowKey(key)) {
        if (down && sdl_event.key.repeat == 0) window_->ToggleFullscreen();
        break;
      }
      const auto scancode = static_cast<size_t>(key.scancode);
      int code = VirtualKeyCode(key);
      if (scancode < code_of_scancode_.size()) {
        // Let go as what it was pressed as (NumLock may have changed since).
        if (!down && code_of_scancode_[scancode] != 0) code = code_of_scancode_[scancode];
        code_of_scancode_[scancode] = down && code > 0 && code < kKeyCodeCount ? code : 0;
      }
      if (code < 0 || code >= kKeyCodeCount) break;
      event.kind = down ? Event::Kind::kKeyDown : Event::Kind::kKeyUp;
      event.key_code = code;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // SDL copies a finger's press as a mouse press too: the finger's own
      // event stands for it, so that a tap acts once.
      if (sdl_event.button.which == SDL_TOUCH_MOUSEID) break;
      if (sdl_event.button.button == SDL_BUTTON_LEFT) {
        event = PressAt(sdl_event.button.x, sdl_event.button.y);
      }
      break;
    case SDL_FINGERDOWN: {
      // Likewise a mouse's press copied as a finger's, where SDL does that.
      if (sdl_event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // A finger's place comes as fractions of the window's width and height.
      int width = 0;
      int height = 0;
      SDL_GetWindowSize(window_->window, &width, &height);
      event = PressAt(double{sdl_event.tfinger.x} * width, double{sdl_event.tfinger.y} * height);
      break;
    }
    default:
      break;
  }
  if (event.kind != Event::Kind::kNone) events->push_back(event);
  return true;
}

SdlPlatform::Event SdlPlatform::PressAt(double x, double y) const {
  WindowSize size;
  SDL_GetWindowSize(window_->window, &size.w, &size.h);
  SDL_GetWindowSizeInPixels(window_->window, &size.pixel_w, &size.pixel_h);
  const std::optional<FieldPoint> point = FieldPointAt(size, x, y);
  if (!point) return {};
  Event event;
  event.kind = Event::Kind::kPress;
  event.point = *point;
  return event;
}

void SdlPlatform::Deliver(const Event& event) {
  switch (event.kind) {
    case Event::Kind::kKeyDown:
      key_down_[event.key_code] = true;
      pressed_since_poll_[event.key_code] = true;
      if (handler_ != nullptr) handler_->OnKeyDown(event.key_code);
      break;
    case Event::Kind::kPadKeyDown:
      if (event.key_code == vk::kSpace && !game_fires_) {
        // A's Space while the game was not firing: its Enter chose in the
        // menu (or it came during a pause or between runs). Held on into
        // play, it would fire a shot nobody asked for; pressed again, it
        // fires.
        pads_->HoldBack(vk::kSpace);
      } else {
        pressed_since_poll_[event.key_code] = true;
      }
      if (handler_ != nullptr) handler_->OnKeyDown(event.key_code);
      break;
    case Event::Kind::kKeyUp:
      key_down_[event.key_code] = false;
      break;
    case Event::Kind::kPress:
      // Asked as the press is delivered, after every event before it: the
      // keys fit the menu as those left it. They are events only; a held
      // arrow would steer, and no pointer holds one.
      if (handler_ != nullptr) {
        for (int key_code : handler_->KeysForPress(event.point)) handler_->OnKeyDown(key_code);
      }
      break;
    case Event::Kind::kClose:
      if (handler_ != nullptr) handler_->OnUnload();
      break;
    case Event::Kind::kHidden:
      if (handler_ != nullptr) handler_->OnHidden();
      break;
    case Event::Kind::kResized:
      window_->presenter->ForgetFrame();
      window_->presenter->PresentAgain();
      break;
    case Event::Kind::kExpose:
      window_->presenter->PresentAgain();
      break;
    case Event::Kind::kNone:
      break;
  }
}

}  // namespace zodavezo
