#include "sdl/surface_presenter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "rules/field.h"

namespace zodavezo {
namespace {

// The canvas's words: 0x00RRGGBB, four bytes a pixel.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_XRGB8888;
constexpr int kCanvasBytesPerPixel = 4;

// 0x00RRGGBB as 0x00BBGGRR.
uint32_t SwapRedAndBlue(uint32_t pixel) {
  return (pixel & 0x0000FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

}  // namespace

SurfacePresenter::SurfacePresenter(SDL_Window* window)
    : window_(window), uploaded_spans_(kFieldHeight) {}

// The surface keeps the frame last put into it, and the new frame can differ
// from it only where one of the two drew: elsewhere both are background. So
// only those columns of each row are copied, and only the bands around them
// are sent to the screen. A surface that is new, or of another size or
// format, gets black margins and the whole picture.
void SurfacePresenter::Present(const Canvas& canvas) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;  // lost for now; the next frame makes a new one
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const bool holds_last_frame = surface == uploaded_surface_ && &canvas == uploaded_canvas_ &&
                                FitField(surface->w, surface->h) == view_;
  changed_.Clear();
  const RowSpan* drawn = canvas.DrawnSpans();
  if (!holds_last_frame) {
    view_ = FitField(surface->w, surface->h);
    scaled_row_.resize(static_cast<size_t>(view_.w));
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    for (int y = 0; y < kFieldHeight; ++y) CopyRow(canvas, surface, y, 0, kFieldWidth);
    changed_.Clear();
    changed_.Add(0, 0, surface->w, surface->h);
  } else {
    for (int y = 0; y < kFieldHeight; ++y) {
      const RowSpan& before = uploaded_spans_[static_cast<size_t>(y)];
      const int from = std::min(drawn[y].left, before.left);
      const int to = std::max(drawn[y].right, before.right);
      if (from < to) CopyRow(canvas, surface, y, from, to);
    }
  }
  std::copy_n(drawn, kFieldHeight, uploaded_spans_.begin());
  uploaded_surface_ = surface;
  uploaded_canvas_ = &canvas;
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const std::vector<SDL_Rect>& rects = changed_.Finished();
  if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
}

void SurfacePresenter::CopyRow(const Canvas& canvas, SDL_Surface* surface, int y, int from,
                               int to) {
  const int top = view_.y + FirstWindowPixel(y, kFieldHeight, view_.h);
  const int bottom = view_.y + FirstWindowPixel(y + 1, kFieldHeight, view_.h);
  const int left = FirstWindowPixel(from, kFieldWidth, view_.w);
  const int right = FirstWindowPixel(to, kFieldWidth, view_.w);
  // A window smaller than the field shows some rows and columns not at all.
  if (top >= bottom || left >= right) return;
  const uint32_t* source = canvas.Pixels() + static_cast<ptrdiff_t>(y) * kFieldWidth;
  if (view_.w == kFieldWidth) {
    source += from;
  } else {
    for (int d = left; d < right; ++d) {
      scaled_row_[static_cast<size_t>(d - left)] =
          source[FieldPixelShownAt(d, kFieldWidth, view_.w)];
    }
    source = scaled_row_.data();
  }
  const int bytes_per_pixel = surface->format->BytesPerPixel;
  const int width = right - left;
  auto* first = static_cast<uint8_t*>(surface->pixels) +
                static_cast<ptrdiff_t>(top) * surface->pitch +
                static_cast<ptrdiff_t>(view_.x + left) * bytes_per_pixel;
  if (surface->format->format == kCanvasFormat) {
    std::memcpy(first, source, static_cast<size_t>(width) * kCanvasBytesPerPixel);
  } else if (surface->format->format == SDL_PIXELFORMAT_XBGR8888) {
    // The browser's canvas (red first in memory): swapped here, since the
    // browser's SDL keeps only its slow generic converter.
    auto* target = reinterpret_cast<uint32_t*>(first);
    for (int x = 0; x < width; ++x) target[x] = SwapRedAndBlue(source[x]);
  } else {
    // Another depth (16 bits): converted row by row, the changed part only.
    SDL_ConvertPixels(width, 1, kCanvasFormat, source, width * kCanvasBytesPerPixel,
                      surface->format->format, first, surface->pitch);
  }
  // The rest of the rows that show field row y are the same.
  for (int row = top + 1; row < bottom; ++row) {
    std::memcpy(first + static_cast<ptrdiff_t>(row - top) * surface->pitch, first,
                static_cast<size_t>(width) * bytes_per_pixel);
  }
  changed_.Add(view_.x + left, top, view_.x + right, bottom);
}

void SurfacePresenter::PresentAgain() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  // A surface new since the last frame (the first, or after a resize) may
  // hold anything: black until the next frame fills it.
  if (surface != uploaded_surface_) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    uploaded_surface_ = nullptr;
  }
  SDL_UpdateWindowSurface(window_);
}

}  // namespace zodavezo
