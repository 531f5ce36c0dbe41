#pragma once
// Run-time pictures on the renderer: each picture of the texture store becomes an SDL texture the
// first time a raw image shows it, and stays until the renderer goes. Also decodes downloaded
// images (PNG, JPEG, ... through SDL2_image) into pictures.

#include <string>
#include <unordered_map>

#include "platform/sdl/letterbox.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace village {

struct Picture;

class PictureTextures {
  public:
    explicit PictureTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    // False when the store has no picture of that id.
    bool draw(int id, const PixelRect& box, Color tint);
    // Forgets every texture (the renderer lost them); each is made again from the store when shown.
    void clear();

  private:
    SDL_Renderer* renderer_;
    std::unordered_map<int, SDL_Texture*> textures_;
};

// Decodes an image file held in memory. False with the reason when the bytes are not an image,
// or when it is wider or taller than `maxSide` pixels (checked before the pixels are unpacked
// where the format allows).
bool decodePicture(const std::string& bytes, int maxSide, Picture* out, std::string* error);

}  // namespace village
