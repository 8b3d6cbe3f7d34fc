/*
 * Shows the canvas through an SDL renderer. Create makes a renderer, falling back to the software
 * one, and a streaming texture the field's size. Present uploads only the rectangle around the
 * rows and columns that the new or the previous frame drew on, then draws through PresentAgain.
 * PresentAgain clears the window to black and copies the texture into the place FitField gives.
 */
#include "sdl/texture_presenter.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "rules/field.h"
#include "sdl/field_view.h"

namespace zodavezo {
namespace {

constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_XRGB8888;
constexpr int kCanvasBytesPerPixel = 4;

}  // namespace

std::unique_ptr<TexturePresenter> TexturePresenter::Create(SDL_Window* window, std::string* error) {
  // No vertical sync: the game's own pacing decides when a frame is shown.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  // When the default renderer cannot be made, the software one is tried before giving up.
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, kCanvasFormat, SDL_TEXTUREACCESS_STREAMING,
                                           kFieldWidth, kFieldHeight);
  if (texture == nullptr) {
    *error = SDL_GetError();
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  // Sharp pixels at whole-number scales.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return std::unique_ptr<TexturePresenter>(new TexturePresenter(renderer, texture));
}

TexturePresenter::TexturePresenter(SDL_Renderer* renderer, SDL_Texture* texture)
    : renderer_(renderer), texture_(texture), uploaded_spans_(kFieldHeight) {}

TexturePresenter::~TexturePresenter() {
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
}

void TexturePresenter::Present(const Canvas& canvas) {
  // As the window surface: only the rows and columns either frame drew on
  // can differ, so the texture gets the rectangle around them.
  const RowSpan* drawn = canvas.DrawnSpans();
  // A canvas other than the last one is uploaded whole, since the texture says nothing of it; this
  // includes the first frame, when uploaded_canvas_ is null.
  const bool whole = &canvas != uploaded_canvas_;
  // The bounds start inverted, so a frame where no row differs leaves left >= right and skips the
  // upload.
  int left = kFieldWidth, right = 0, top = kFieldHeight, bottom = 0;
  for (int y = 0; y < kFieldHeight; ++y) {
    const RowSpan& before = uploaded_spans_[static_cast<size_t>(y)];
    const int from = whole ? 0 : std::min(drawn[y].left, before.left);
    const int to = whole ? kFieldWidth : std::max(drawn[y].right, before.right);
    if (from >= to) continue;
    left = std::min(left, from);
    right = std::max(right, to);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (left < right) {
    const SDL_Rect rect = {left, top, right - left, bottom - top};
    // The pitch is a whole canvas row, so the rectangle reads from inside the canvas: with left 10
    // and top 3, it starts at pixel 3 * kFieldWidth + 10.
    SDL_UpdateTexture(texture_, &rect,
                      canvas.Pixels() + static_cast<ptrdiff_t>(top) * kFieldWidth + left,
                      kFieldWidth * kCanvasBytesPerPixel);
  }
  std::copy_n(drawn, kFieldHeight, uploaded_spans_.begin());
  uploaded_canvas_ = &canvas;
  PresentAgain();
}

void TexturePresenter::PresentAgain() {
  int width = 0;
  int height = 0;
  // When the output size cannot be read, nothing is drawn or shown this time.
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
  const FieldView view = FitField(width, height);
  const SDL_Rect place = {view.x, view.y, view.w, view.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  // Before the first frame the texture holds anything: black until then.
  if (uploaded_canvas_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, &place);
  SDL_RenderPresent(renderer_);
}

}  // namespace zodavezo
