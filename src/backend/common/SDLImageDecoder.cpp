// SDLImageDecoder: images decoded by SDL_image into RGBA8 pixels.
#include "backend/common/SDLImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

#include "frame/TextEncoding.h"

namespace {

// RGBA8 pixels of a decoded surface: 32-bit pixels as they are, 24-bit ones with alpha 255,
// nothing for other depths. The surface is freed on every path.
ImageData takePixels(SDL_Surface* surface) {
    ImageData image;
    if (!surface) return image;
    const int bytesPerPixel = surface->format->BytesPerPixel;
    // The lock comes last in the condition, so it is taken only for a surface that will be copied,
    // and the unlock below always has a lock to match. A refused surface still reaches the free
    // and gives an empty image.
    if ((bytesPerPixel == 3 || bytesPerPixel == 4) && surface->w > 0 && surface->h > 0 &&
        SDL_LockSurface(surface) == 0) {
        const int width = surface->w, height = surface->h;
        // Widening the width first makes the whole product std::size_t, so a large image does not
        // overflow int.
        image.pixels = new unsigned char[static_cast<std::size_t>(width) * height * 4];
        for (int y = 0; y < height; ++y) {
            // Rows are stepped by pitch, not by width, because SDL may pad them: a 24-bit row 5
            // pixels wide has 15 bytes but may take 16. The output has no padding, 20 bytes for
            // that row.
            const auto* row = static_cast<const unsigned char*>(surface->pixels) +
                              static_cast<std::size_t>(y) * surface->pitch;
            unsigned char* out = image.pixels + static_cast<std::size_t>(y) * width * 4;
            if (bytesPerPixel == 4) {
                std::memcpy(out, row, static_cast<std::size_t>(width) * 4);
            } else {
                for (int x = 0; x < width; ++x) {
                    out[x * 4 + 0] = row[x * 3 + 0];
                    out[x * 4 + 1] = row[x * 3 + 1];
                    out[x * 4 + 2] = row[x * 3 + 2];
                    out[x * 4 + 3] = 255;
                }
            }
        }
        image.width = width;
        image.height = height;
        SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    return image;
}

}  // namespace

ImageData SDLImageDecoder::decode(const unsigned char* bytes, std::size_t byteCount) {
    if (!bytes || byteCount == 0 || byteCount > static_cast<std::size_t>(INT_MAX)) return {};
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(byteCount));
    if (!stream) return {};
    // The 1 has SDL_image close the stream, even when loading fails; a null surface then becomes
    // an empty image in takePixels.
    return takePixels(IMG_Load_RW(stream, 1));
}

ImageData SDLImageDecoder::loadFile(const std::wstring& path) {
    std::string narrow = toUtf8(path);
    if (narrow.empty()) return {};
    return takePixels(IMG_Load(narrow.c_str()));
}
