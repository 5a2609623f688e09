/*
 * Draws a fixed scene, a background and a row of cards, through SDL's software renderer into a
 * surface in memory. The constructor loads and halves both pictures once and turns them into
 * textures, so the drawing call spends no time on files or resampling the sheets. A failed step
 * ends the constructor early and leaves a texture null, which ready() reports; check it before
 * drawing, as the drawing call tests nothing itself.
 */
#include "engine/sdl/reference_loop.h"

#include <SDL.h>
#include <SDL_image.h>

namespace tarot {

struct ReferenceLoop::Impl {
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* background = nullptr;
  SDL_Surface* cards = nullptr;
  SDL_Texture* background_texture = nullptr;
  SDL_Texture* cards_texture = nullptr;

  // The order matters: destroying a renderer also destroys its textures, so they go first, and the
  // renderer draws into `target`, which must outlive it.
  ~Impl() {
    if (background_texture) SDL_DestroyTexture(background_texture);
    if (cards_texture) SDL_DestroyTexture(cards_texture);
    if (background) SDL_FreeSurface(background);
    if (cards) SDL_FreeSurface(cards);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
  }
};

namespace {

// Takes ownership of `s` and frees it on every path; null passes through, so a failed IMG_Load can
// be handed straight in. The conversion gives the stretch two surfaces of one 32-bit format.
SDL_Surface* halve(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Surface* src = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!src) return nullptr;
  SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, src->w / 2, src->h / 2, 32, SDL_PIXELFORMAT_ARGB8888);
  if (half) SDL_SoftStretchLinear(src, nullptr, half, nullptr);
  SDL_FreeSurface(src);
  return half;
}

}  // namespace

ReferenceLoop::ReferenceLoop(const std::string& assets_dir) : impl_(std::make_unique<Impl>()) {
  IMG_Init(IMG_INIT_PNG);
  Impl& m = *impl_;
  m.target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 600, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!m.target) return;
  m.renderer = SDL_CreateSoftwareRenderer(m.target);
  m.background = halve(IMG_Load((assets_dir + "/sprites/spr_fondo.png").c_str()));
  m.cards = halve(IMG_Load((assets_dir + "/sprites/spr_carta.png").c_str()));
  if (!m.renderer || !m.background || !m.cards) return;
  m.background_texture = SDL_CreateTextureFromSurface(m.renderer, m.background);
  m.cards_texture = SDL_CreateTextureFromSurface(m.renderer, m.cards);
  if (!m.background_texture || !m.cards_texture) return;
  SDL_SetTextureBlendMode(m.cards_texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(m.background_texture, SDL_ScaleModeLinear);
  SDL_SetTextureScaleMode(m.cards_texture, SDL_ScaleModeLinear);
}

ReferenceLoop::~ReferenceLoop() = default;

bool ReferenceLoop::ready() const { return impl_->background_texture && impl_->cards_texture; }

void ReferenceLoop::background_and_ten_cards() {
  SDL_Renderer* r = impl_->renderer;
  SDL_RenderClear(r);
  SDL_RenderCopy(r, impl_->background_texture, nullptr, nullptr);
  for (int i = 0; i < 10; ++i) {
    SDL_Rect src{(i % 10) * 160, 0, 160, 270};
    // Cards shrink to 0.65 (160 to 104, 270 to 175.5) and step by 90, so neighbours overlap by 14
    // pixels; the last spans 890 to 994, inside the 1024.
    SDL_FRect dst{80.0f + i * 90, 200, 104, 175.5f};
    SDL_SetTextureAlphaMod(impl_->cards_texture, 230);
    SDL_RenderCopyF(r, impl_->cards_texture, &src, &dst);
  }
  SDL_RenderPresent(r);
}

}  // namespace tarot
