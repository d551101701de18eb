// The least a program can do to show a picture: open a window with SDL2 (no OpenGL), decode one
// PNG file with libpng, copy it into the window surface, then wait for events until the window
// is closed or Escape is pressed. A window that shows or needs repainting is copied again.
//
//   bare_picture PICTURE.png WIDTH HEIGHT [borderless]
#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool decode_png(const char* path, int& width, int& height, std::vector<uint32_t>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_BGRA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.resize(static_cast<size_t>(width) * height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

void show(SDL_Window* window, SDL_Surface* picture) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    SDL_Rect all{0, 0, surface->w, surface->h};
    SDL_BlitScaled(picture, nullptr, surface, &all);
    SDL_UpdateWindowSurface(window);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bare_picture PICTURE.png WIDTH HEIGHT [borderless]\n");
        return 2;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const bool borderless = argc > 4 && std::strcmp(argv[4], "borderless") == 0;
    // The window surface in the X server's shared memory, as the game's compositor uses it:
    // no OpenGL texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_picture: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare picture", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, borderless ? SDL_WINDOW_BORDERLESS : 0);
    int picture_width = 0, picture_height = 0;
    std::vector<uint32_t> pixels;
    if (!window || !decode_png(argv[1], picture_width, picture_height, pixels)) {
        std::fprintf(stderr, "bare_picture: no window or no picture\n");
        SDL_Quit();
        return 1;
    }
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), picture_width, picture_height, 32,
                                           picture_width * 4, SDL_PIXELFORMAT_ARGB8888);
    show(window, picture);
    for (SDL_Event e; SDL_WaitEvent(&e);) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) break;
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          e.window.event == SDL_WINDOWEVENT_SHOWN))
            show(window, picture);
    }
    SDL_FreeSurface(picture);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
