// zodavezo_present_bench: the cost of showing one frame in a real window,
// for each way SDL offers, beside the memset floor of the same run. Needs a
// display: scripts/bench.sh starts its own Xvfb for it.
//
// The ways, all showing the whole 794 x 600 picture at once:
// - WindowSurfaceShm: the game's own path, SdlPlatform::Refresh: the canvas
//   copied into the window's surface, which X11 shows from shared memory
//   (SDL_HINT_FRAMEBUFFER_ACCELERATION "0").
// - WindowSurfaceDefault: the same calls with SDL's default, which puts a
//   texture and a renderer (OpenGL where it can) behind the window surface.
// - TextureUpdate / TextureLock: a streaming texture of the default renderer,
//   filled by SDL_UpdateTexture or by locking it, then copied and presented.
// - SoftwareRendererTexture: the same on SDL's software renderer.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "draw/scene.h"
#include "floor.h"
#include "platform/canvas.h"
#include "rules/field.h"
#include "scripted/scripted_platform.h"
#include "sdl/sdl_platform.h"
#include "text/freetype_font.h"
#include "typical_frame.h"

namespace zodavezo::bench {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr int kCanvasPitch = kFieldWidth * kBytesPerPixel;  // bytes a row
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_XRGB8888;
// Xvfb now and then refuses a connection made right after the last one
// closed: each benchmark tries again a little later before giving up.
constexpr int kConnectAttempts = 20;
constexpr std::chrono::milliseconds kConnectRetryDelay{50};

// A canvas with the typical frame on it, or drawn on all over.
struct Picture {
  Picture(Font& font, bool whole_field) : canvas(font) {
    ScriptedPlatform platform(1, 1000);
    Draw(TypicalFrame(), canvas, platform);
    if (!whole_field) return;
    for (int y = 0; y < kFieldHeight; ++y) canvas.Line(0, y, kFieldWidth, y, kFieldColor);
  }
  static constexpr Color kFieldColor = 0x102030;
  Canvas canvas;
};

// The game's path, through the real platform. Each frame uploads what
// changed: the typical frame's drawing, or everything.
void WindowSurfaceShm(benchmark::State& state, Font& font, bool whole_field) {
  const Picture picture(font, whole_field);
  std::string error;
  std::unique_ptr<SdlPlatform> platform;
  for (int attempt = 0; attempt < kConnectAttempts && platform == nullptr; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kConnectRetryDelay);
    platform = SdlPlatform::Open({}, 0, &error);
  }
  if (platform == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) platform->Refresh(picture.canvas);
  state.SetLabel(SDL_GetCurrentVideoDriver());
}

// SDL started with the hints given (name, value, ...) and one shown window;
// closed in reverse.
class Session {
 public:
  explicit Session(std::initializer_list<std::pair<const char*, const char*>> hints) {
    for (int attempt = 0; attempt < kConnectAttempts && !started_; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(kConnectRetryDelay);
      for (const auto& [name, value] : hints) SDL_SetHint(name, value);
      if (SDL_Init(SDL_INIT_VIDEO) != 0) continue;
      // SDL falls back to drivers that show nothing: measure only the real one.
      if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        started_ = true;
      } else {
        SDL_Quit();
      }
    }
    if (!started_) return;
    window_ =
        SDL_CreateWindow("Zodavezo present bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         kFieldWidth, kFieldHeight, SDL_WINDOW_SHOWN);
    SDL_PumpEvents();
  }
  ~Session() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (started_) SDL_Quit();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  SDL_Window* window() const { return window_; }
  // A renderer with the flags and a streaming texture of the canvas's size.
  bool MakeRenderer(Uint32 flags) {
    if (window_ == nullptr) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (renderer_ == nullptr) return false;
    texture_ = SDL_CreateTexture(renderer_, kCanvasFormat, SDL_TEXTUREACCESS_STREAMING, kFieldWidth,
                                 kFieldHeight);
    return texture_ != nullptr;
  }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Texture* texture() const { return texture_; }
  std::string RendererName() const {
    SDL_RendererInfo info;
    if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return "?";
    return info.name;
  }

 private:
  bool started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

// SdlPlatform's present, with SDL's default framebuffer behind the window.
void WindowSurfaceDefault(benchmark::State& state, Font& font) {
  const Picture picture(font, false);
  const Session session({});
  SDL_Surface* surface = session.window() ? SDL_GetWindowSurface(session.window()) : nullptr;
  if (surface == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  for (auto _ : state) {
    SDL_ConvertPixels(kFieldWidth, kFieldHeight, kCanvasFormat, picture.canvas.Pixels(),
                      kCanvasPitch, surface->format->format, surface->pixels, surface->pitch);
    SDL_UpdateWindowSurface(session.window());
  }
  // SDL keeps the renderer it put behind the surface as the window's own.
  SDL_Renderer* behind = SDL_GetRenderer(session.window());
  SDL_RendererInfo info;
  state.SetLabel(behind != nullptr && SDL_GetRendererInfo(behind, &info) == 0
                     ? std::string("texture on renderer ") + info.name
                     : std::string("no renderer behind"));
}

// Fills the texture one way or the other, then copies it to the window and
// presents it.
enum class Fill { kUpdate, kLock };

void Texture(benchmark::State& state, Font& font, Uint32 flags, Fill fill) {
  const Picture picture(font, false);
  Session session({});
  if (!session.MakeRenderer(flags)) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const uint8_t* pixels = reinterpret_cast<const uint8_t*>(picture.canvas.Pixels());
  for (auto _ : state) {
    if (fill == Fill::kUpdate) {
      SDL_UpdateTexture(session.texture(), nullptr, pixels, kCanvasPitch);
    } else {
      void* target = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(session.texture(), nullptr, &target, &pitch) != 0) break;
      for (int row = 0; row < kFieldHeight; ++row) {
        std::memcpy(static_cast<uint8_t*>(target) + static_cast<ptrdiff_t>(row) * pitch,
                    pixels + static_cast<ptrdiff_t>(row) * kCanvasPitch, kCanvasPitch);
      }
      SDL_UnlockTexture(session.texture());
    }
    SDL_RenderCopy(session.renderer(), session.texture(), nullptr, nullptr);
    SDL_RenderPresent(session.renderer());
  }
  state.SetLabel("renderer " + session.RendererName());
}

void RegisterPresentBenchmarks(Font& font) {
  auto each = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
  };
  each(benchmark::RegisterBenchmark("Present/WindowSurfaceShm", WindowSurfaceShm, std::ref(font),
                                    false));
  each(benchmark::RegisterBenchmark("Present/WindowSurfaceShmWholeField", WindowSurfaceShm,
                                    std::ref(font), true));
  each(benchmark::RegisterBenchmark("Present/WindowSurfaceDefault", WindowSurfaceDefault,
                                    std::ref(font)));
  each(benchmark::RegisterBenchmark("Present/TextureUpdate", Texture, std::ref(font),
                                    Uint32{SDL_RENDERER_ACCELERATED}, Fill::kUpdate));
  each(benchmark::RegisterBenchmark("Present/TextureLock", Texture, std::ref(font),
                                    Uint32{SDL_RENDERER_ACCELERATED}, Fill::kLock));
  each(benchmark::RegisterBenchmark("Present/SoftwareRendererTexture", Texture, std::ref(font),
                                    Uint32{SDL_RENDERER_SOFTWARE}, Fill::kUpdate));
}

}  // namespace
}  // namespace zodavezo::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string error;
  const std::unique_ptr<zodavezo::Font> font = zodavezo::Font::Open(&error);
  if (font == nullptr) {
    std::fprintf(stderr, "zodavezo_present_bench: %s\n", error.c_str());
    return 1;
  }
  zodavezo::bench::RegisterFloor();
  zodavezo::bench::RegisterPresentBenchmarks(*font);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
