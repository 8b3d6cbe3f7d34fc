// The picture through SDL's renderer: the canvas lives in a streaming
// texture, updated where it changed, and each frame the renderer clears the
// window to black and draws the texture into the field's place, scaled by
// the nearest pixel. For drivers without a software framebuffer (Wayland).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "sdl/presenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace zodavezo {

class TexturePresenter : public Presenter {
 public:
  // Makes the renderer and its texture for `window`, which must outlive the
  // presenter; nullptr with `error` set when SDL cannot.
  static std::unique_ptr<TexturePresenter> Create(SDL_Window* window, std::string* error);
  ~TexturePresenter() override;
  TexturePresenter(const TexturePresenter&) = delete;
  TexturePresenter& operator=(const TexturePresenter&) = delete;

  void Present(const Canvas& canvas) override;
  void PresentAgain() override;
  // The texture keeps its frame whatever the window's size.
  void ForgetFrame() override {}

 private:
  TexturePresenter(SDL_Renderer* renderer, SDL_Texture* texture);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  // The frame last put into the texture: whose canvas, and what it drew.
  const Canvas* uploaded_canvas_ = nullptr;
  std::vector<RowSpan> uploaded_spans_;
};

}  // namespace zodavezo
