// The software compositor. The screen is split into tiles; a tile is drawn again when a command
// covering it differs between this frame and the frame last shown. Comparing the lists by their
// common beginning and end keeps the rule sound: outside the marked tiles every pixel is covered
// by the same commands in the same order as before, so it would come out the same.
#include "platform/screen/compositor.h"
#include "platform/screen/pixel_rows.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

namespace {

constexpr int tile_size = 32;
constexpr int opaque_copy = 256;

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The overlap of a and b, computed wide: a zoomed sprite may reach past the range of int.
bool overlap(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    long long left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    long long right =
        std::min<long long>(static_cast<long long>(a.x) + a.w, static_cast<long long>(b.x) + b.w);
    long long bottom =
        std::min<long long>(static_cast<long long>(a.y) + a.h, static_cast<long long>(b.y) + b.h);
    if (left >= right || top >= bottom) return false;
    out = SDL_Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                   static_cast<int>(bottom - top)};
    return true;
}

void mark_all(SoftwareFrame& f) {
    std::fill(f.dirty.begin(), f.dirty.end(), 1);
}

void mark_rect(SoftwareFrame& f, const SDL_Rect& r, int width, int height) {
    int left = std::max(r.x, 0), top = std::max(r.y, 0);
    long long right = std::min<long long>(static_cast<long long>(r.x) + r.w, width);
    long long bottom = std::min<long long>(static_cast<long long>(r.y) + r.h, height);
    if (left >= right || top >= bottom) return;
    int tx1 = static_cast<int>((right - 1) / tile_size),
        ty1 = static_cast<int>((bottom - 1) / tile_size);
    for (int ty = top / tile_size; ty <= ty1; ++ty)
        std::fill(f.dirty.begin() + ty * f.tiles_x + left / tile_size,
                  f.dirty.begin() + ty * f.tiles_x + tx1 + 1, 1);
}

// Marks the tiles under every command that is not in both frames at the same place in order;
// returns how many leading commands the frames share.
size_t mark_changes(SoftwareFrame& f, int width, int height) {
    const auto& now = f.commands;
    const auto& before = f.shown;
    size_t prefix = 0;
    while (prefix < now.size() && prefix < before.size() && same_draw(now[prefix], before[prefix]))
        ++prefix;
    size_t suffix = 0;
    while (suffix < now.size() - prefix && suffix < before.size() - prefix &&
           same_draw(now[now.size() - 1 - suffix], before[before.size() - 1 - suffix]))
        ++suffix;
    for (size_t i = prefix; i < now.size() - suffix; ++i) mark_rect(f, now[i].place, width, height);
    for (size_t i = prefix; i < before.size() - suffix; ++i)
        mark_rect(f, before[i].place, width, height);
    return prefix;
}

// Scaled pixels of the command's sprite: the kept copy, remade when the sprite, clip, size or
// sampling differ. nullptr when the copy would be larger than the screen, which draw_command
// then scales row by row for the visible part only.
const uint32_t* scaled_pixels(const DrawCommand& c, const PixelView& pixels,
                              long long screen_pixels) {
    ScaledCopy& copy = c.sprite->scaled;
    const bool by_alpha = c.intensity != opaque_copy;
    if (copy.stamp == c.stamp && same_rect(copy.clip, c.clip) && copy.width == c.place.w &&
        copy.height == c.place.h && copy.bilinear == c.bilinear && copy.by_alpha == by_alpha)
        return copy.pixels.data();
    if (static_cast<long long>(c.place.w) * c.place.h > screen_pixels) return nullptr;
    copy.pixels.resize(static_cast<size_t>(c.place.w) * c.place.h);
    scale_picture(pixels.data, pixels.width, c.clip, c.place.w, c.place.h, c.bilinear,
                  SDL_Rect{0, 0, c.place.w, c.place.h}, copy.pixels.data(), c.place.w, by_alpha);
    copy.stamp = c.stamp;
    copy.clip = c.clip;
    copy.width = c.place.w;
    copy.height = c.place.h;
    copy.bilinear = c.bilinear;
    copy.by_alpha = by_alpha;
    return copy.pixels.data();
}

void put_row(uint32_t* dst, const uint32_t* under, const uint32_t* src, int n, int intensity,
             bool swap) {
    if (intensity == opaque_copy)
        copy_row_opaque(dst, src, n, swap);
    else
        blend_row_over(dst, under, src, n, intensity, swap);
}

bool covers(const SDL_Rect& outer, const SDL_Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y &&
           static_cast<long long>(outer.x) + outer.w >= static_cast<long long>(inner.x) + inner.w &&
           static_cast<long long>(outer.y) + outer.h >= static_cast<long long>(inner.y) + inner.h;
}

// Draws the part of one command that falls inside area (which lies inside the screen), over
// the canvas or, when given, over the base.
void draw_command(ScreenRecord& screen, const DrawCommand& c, const SDL_Rect& area,
                  bool over_base = false) {
    SDL_Rect d;
    // A sprite without pixels draws nothing.
    const PixelView pixels = c.sprite->pixels.view();
    if (pixels.empty() || !overlap(c.place, area, d)) return;
    const SoftwareFrame& f = screen.software;
    auto canvas_row = [&](int y) { return f.canvas + static_cast<size_t>(y) * f.stride + d.x; };
    auto under_row = [&](int y) {
        return over_base ? f.base.data() + static_cast<size_t>(y) * screen.width + d.x
                         : canvas_row(y);
    };
    const int dx = d.x - c.place.x, dy = d.y - c.place.y;
    const uint32_t* src = nullptr;
    size_t stride = 0;
    std::vector<uint32_t> uniform;
    if (c.clip.w == 1 && c.clip.h == 1) {
        // One pixel stretched over an area (a layer of one colour) needs no scaled copy: every
        // row is that pixel, whatever the sampling.
        uniform.assign(static_cast<size_t>(d.w),
                       pixels.data[static_cast<size_t>(c.clip.y) * pixels.width + c.clip.x]);
        src = uniform.data();
    } else if (c.place.w == c.clip.w && c.place.h == c.clip.h) {
        stride = static_cast<size_t>(pixels.width);
        src = pixels.data + (c.clip.y + dy) * stride + c.clip.x + dx;
    } else if (const uint32_t* scaled =
                   scaled_pixels(c, pixels, static_cast<long long>(screen.width) * screen.height)) {
        stride = static_cast<size_t>(c.place.w);
        src = scaled + dy * stride + dx;
    }
    if (src) {
        for (int row = 0; row < d.h; ++row)
            put_row(canvas_row(d.y + row), under_row(d.y + row), src + row * stride, d.w,
                    c.intensity, f.swapped);
        return;
    }
    std::vector<uint32_t> line(d.w);
    for (int row = 0; row < d.h; ++row) {
        scale_picture(pixels.data, pixels.width, c.clip, c.place.w, c.place.h, c.bilinear,
                      SDL_Rect{dx, dy + row, d.w, 1}, line.data(), d.w, c.intensity != opaque_copy);
        put_row(canvas_row(d.y + row), under_row(d.y + row), line.data(), d.w, c.intensity,
                f.swapped);
    }
}

// The marked tiles as rectangles: runs of marked tiles along each row of tiles, so no pixel
// lies in two of them (blending it twice would darken it).
std::vector<SDL_Rect> marked_rects(const SoftwareFrame& f, int width, int height) {
    std::vector<SDL_Rect> rects;
    for (int ty = 0; ty < f.tiles_y; ++ty) {
        for (int tx = 0; tx < f.tiles_x;) {
            if (!f.dirty[ty * f.tiles_x + tx]) {
                ++tx;
                continue;
            }
            int start = tx;
            while (tx < f.tiles_x && f.dirty[ty * f.tiles_x + tx]) ++tx;
            int x = start * tile_size, y = ty * tile_size;
            rects.push_back(SDL_Rect{x, y, std::min(tx * tile_size, width) - x,
                                     std::min(y + tile_size, height) - y});
        }
    }
    return rects;
}

bool covers_screen(const SoftwareFrame& f) {
    return std::all_of(f.dirty.begin(), f.dirty.end(), [](uint8_t d) { return d != 0; });
}

// Copies a rectangle between the canvas and the base, which keep their rows apart differently.
void copy_base_rect(ScreenRecord& screen, const SDL_Rect& r, bool to_base) {
    SoftwareFrame& f = screen.software;
    for (int row = r.y; row < r.y + r.h; ++row) {
        uint32_t* canvas = f.canvas + static_cast<size_t>(row) * f.stride + r.x;
        uint32_t* base = f.base.data() + static_cast<size_t>(row) * screen.width + r.x;
        if (to_base)
            std::memcpy(base, canvas, static_cast<size_t>(r.w) * 4);
        else
            std::memcpy(canvas, base, static_cast<size_t>(r.w) * 4);
    }
}

// Draws the frame's commands over the marked rectangles, handing each to `done` as soon as it
// is drawn, while its pixels are still in the processor's cache. When the whole screen changes
// behind a run of commands that stayed the same (a layer fading over the board), the picture
// those leading commands make is kept as the base, and later frames that keep them start from
// it instead of drawing them again.
void compose_marked(ScreenRecord& screen, const std::vector<SDL_Rect>& rects, size_t shared,
                    const std::function<void(const SDL_Rect&)>& done) {
    SoftwareFrame& f = screen.software;
    const auto& commands = f.commands;
    // Only a change that goes on (a fade) is worth a screen of memory: the second frame in a
    // row that changes the whole screen behind the same leading commands keeps the base. One
    // leading command (the background alone) is as quick to draw again as the base to copy.
    const bool layer_change = shared > 1 && shared < commands.size() && covers_screen(f);
    const bool keep_base = f.base_count == 0 && layer_change && f.layer_changed_after == shared;
    f.layer_changed_after = layer_change ? shared : 0;
    if (keep_base) f.base.resize(static_cast<size_t>(screen.width) * screen.height);
    for (const SDL_Rect& r : rects) {
        size_t from = 0;
        if (f.base_count > 0 && f.base_count < commands.size() &&
            covers(commands[f.base_count].place, r)) {
            // The first command over the base covers the rectangle: draw it straight over the
            // base instead of copying the base first.
            draw_command(screen, commands[f.base_count], r, true);
            from = f.base_count + 1;
        } else if (f.base_count > 0) {
            copy_base_rect(screen, r, false);
            from = f.base_count;
        } else if (keep_base) {
            for (size_t i = 0; i < shared; ++i) draw_command(screen, commands[i], r);
            copy_base_rect(screen, r, true);
            from = shared;
        }
        for (size_t i = from; i < commands.size(); ++i) draw_command(screen, commands[i], r);
        done(r);
    }
    if (keep_base) f.base_count = shared;
}

// Which way round red and blue lie in a surface's 32-bit words: 1 red low (our colour
// words), 2 blue low; 0 for any other layout.
int word_order(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4 || f->Gmask != 0x0000FF00u) return 0;
    if (f->Rmask == 0x000000FFu && f->Bmask == 0x00FF0000u) return 1;
    if (f->Rmask == 0x00FF0000u && f->Bmask == 0x000000FFu) return 2;
    return 0;
}

// Puts the canvas into the window surface when the surface holds the whole screen 1:1 in a
// known word order and needs no locking; otherwise into a frame of its own, copied at each
// flip. A new canvas holds nothing yet: the next flip draws everything.
void place_canvas(ScreenRecord& screen, SDL_Surface* surface) {
    SoftwareFrame& f = screen.software;
    const int order = surface ? word_order(surface) : 0;
    const bool fits =
        surface && order != 0 && !SDL_MUSTLOCK(surface) && surface->pitch % 4 == 0 &&
        screen.viewport.x >= 0 && screen.viewport.y >= 0 &&
        surface->w - screen.viewport.x >= screen.width &&
        surface->h - screen.viewport.y >= screen.height &&
        !(screen.full_screen && (surface->w != screen.width || surface->h != screen.height));
    if (fits) {
        // The window's copy of the frame is the frame itself: no second screen of memory and
        // no copy at each flip.
        f.stride = surface->pitch / 4;
        f.canvas = static_cast<uint32_t*>(surface->pixels) +
                   static_cast<size_t>(screen.viewport.y) * f.stride + screen.viewport.x;
        f.in_surface = true;
        f.swapped = order == 2;
        std::vector<uint32_t>().swap(f.own);
        return;
    }
    const size_t words = static_cast<size_t>(screen.width) * screen.height;
    if (f.own.size() != words) f.own.assign(words, 0xFF000000u);
    f.canvas = f.own.data();
    f.stride = screen.width;
    f.in_surface = false;
    f.swapped = false;
}

// Copies rows of the canvas (kept apart from the surface, red low) into a 32-bit surface of
// any layout SDL knows.
void copy_to_surface(const ScreenRecord& screen, const SDL_Rect& from, SDL_Surface* surface,
                     int to_x, int to_y) {
    const SDL_PixelFormat* format = surface->format;
    const uint32_t* src =
        screen.software.canvas + static_cast<size_t>(from.y) * screen.software.stride + from.x;
    auto* dst = static_cast<uint8_t*>(surface->pixels) +
                static_cast<size_t>(to_y) * surface->pitch +
                static_cast<size_t>(to_x) * format->BytesPerPixel;
    const bool four_bytes = format->BytesPerPixel == 4;
    if (four_bytes && format->Rmask == 0x00FF0000u && format->Gmask == 0x0000FF00u &&
        format->Bmask == 0x000000FFu) {
        for (int row = 0; row < from.h; ++row)
            swap_red_blue_row(reinterpret_cast<uint32_t*>(dst + row * surface->pitch),
                              src + static_cast<size_t>(row) * screen.software.stride, from.w);
    } else if (four_bytes && format->Rmask == 0x000000FFu && format->Gmask == 0x0000FF00u &&
               format->Bmask == 0x00FF0000u) {
        for (int row = 0; row < from.h; ++row)
            std::memcpy(dst + row * surface->pitch,
                        src + static_cast<size_t>(row) * screen.software.stride,
                        static_cast<size_t>(from.w) * 4);
    } else {
        SDL_ConvertPixels(from.w, from.h, SDL_PIXELFORMAT_ABGR8888, src, screen.software.stride * 4,
                          format->format, dst, surface->pitch);
    }
}

// Full screen on a display of another size: the whole frame scaled into the letterbox.
void copy_scaled(ScreenRecord& screen, SDL_Surface* surface, bool fresh_surface) {
    SoftwareFrame& f = screen.software;
    if (f.staging && f.staging->format->format != surface->format->format) {
        SDL_FreeSurface(f.staging);
        f.staging = nullptr;
    }
    if (!f.staging)
        f.staging = SDL_CreateRGBSurfaceWithFormat(0, screen.width, screen.height, 32,
                                                   surface->format->format);
    if (!f.staging) return;
    copy_to_surface(screen, SDL_Rect{0, 0, screen.width, screen.height}, f.staging, 0, 0);
    if (fresh_surface) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect box = letterbox(screen, surface->w, surface->h);
    SDL_SoftStretchLinear(f.staging, nullptr, surface, &box);
    SDL_UpdateWindowSurface(screen.window);
}

// Copies one rectangle to the window surface at the screen's place in the window and adds
// the part that landed on the window to `shown`.
void copy_rect(const ScreenRecord& screen, SDL_Surface* surface, const SDL_Rect& r,
               std::vector<SDL_Rect>& shown) {
    const SDL_Rect window{0, 0, surface->w, surface->h};
    SDL_Rect moved{r.x + screen.viewport.x, r.y + screen.viewport.y, r.w, r.h}, on;
    if (!overlap(moved, window, on)) return;
    SDL_Rect from{on.x - screen.viewport.x, on.y - screen.viewport.y, on.w, on.h};
    copy_to_surface(screen, from, surface, on.x, on.y);
    shown.push_back(on);
}

} // namespace

bool open_software_frame(ScreenRecord& screen) {
    // A window surface that SDL backs with an OpenGL texture would bring the cost back that
    // the compositor avoids; the window system's own shared-memory image is what we want.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_Surface* surface = SDL_GetWindowSurface(screen.window);
    if (!surface) return false;
    SoftwareFrame& f = screen.software;
    f = SoftwareFrame{};
    f.surface = surface;
    f.surface_width = surface->w;
    f.surface_height = surface->h;
    try {
        place_canvas(screen, surface);
        f.tiles_x = (screen.width + tile_size - 1) / tile_size;
        f.tiles_y = (screen.height + tile_size - 1) / tile_size;
        f.dirty.assign(static_cast<size_t>(f.tiles_x) * f.tiles_y, 1);
    } catch (const std::bad_alloc&) {
        f = SoftwareFrame{};
        return false;
    }
    return true;
}

void close_software_frame(ScreenRecord& screen) {
    SoftwareFrame& f = screen.software;
    if (f.staging) SDL_FreeSurface(f.staging);
    f = SoftwareFrame{};
}

void software_draw(ScreenRecord& screen, SpriteRecord& sprite, SDL_Rect place, int intensity) {
    DrawCommand c{&sprite, sprite.stamp, sprite.clip, place, intensity, screen.bilinear};
    if (screen.software.immediate)
        draw_command(screen, c, SDL_Rect{0, 0, screen.width, screen.height});
    else
        screen.software.commands.push_back(c);
}

void compose_now(ScreenRecord& screen) {
    SoftwareFrame& f = screen.software;
    if (f.immediate) return;
    const SDL_Rect all{0, 0, screen.width, screen.height};
    for (const DrawCommand& c : f.commands) draw_command(screen, c, all);
    f.commands.clear();
    f.immediate = true;
}

void read_software_frame(ScreenRecord& screen, SDL_Rect area, uint32_t* out) {
    compose_now(screen);
    for (int row = 0; row < area.h; ++row)
        copy_row_opaque(out + static_cast<size_t>(row) * area.w,
                        screen.software.canvas +
                            static_cast<size_t>(area.y + row) * screen.software.stride + area.x,
                        area.w, screen.software.swapped);
}

void present_software_frame(ScreenRecord& screen) {
    SoftwareFrame& f = screen.software;
    SDL_Surface* surface = SDL_GetWindowSurface(screen.window);
    const bool fresh = surface != f.surface || !surface || surface->w != f.surface_width ||
                       surface->h != f.surface_height;
    if (fresh) {
        f.surface = surface;
        f.surface_width = surface ? surface->w : 0;
        f.surface_height = surface ? surface->h : 0;
        // A canvas in the old surface went with it.
        place_canvas(screen, surface);
    }
    const bool whole = f.immediate || !f.shown_valid || fresh;
    size_t shared = 0;
    if (whole)
        mark_all(f);
    else
        shared = mark_changes(f, screen.width, screen.height);
    if (whole || shared < f.base_count) f.base_count = 0;
    std::vector<SDL_Rect> rects = marked_rects(f, screen.width, screen.height);
    const bool locked = surface && SDL_MUSTLOCK(surface);
    const bool writable = surface && (!locked || SDL_LockSurface(surface) == 0);
    const bool scaled = writable && screen.full_screen &&
                        (surface->w != screen.width || surface->h != screen.height);
    std::vector<SDL_Rect> shown;
    auto done = [&](const SDL_Rect& r) {
        if (f.in_surface)
            shown.push_back(SDL_Rect{r.x + screen.viewport.x, r.y + screen.viewport.y, r.w, r.h});
        else if (writable && !scaled)
            copy_rect(screen, surface, r, shown);
    };
    if (f.immediate) {
        std::for_each(rects.begin(), rects.end(), done);
        f.layer_changed_after = 0;
    } else {
        compose_marked(screen, rects, shared, done);
    }
    if (!rects.empty()) ++f.presented;
    if (scaled && !rects.empty())
        copy_scaled(screen, surface, fresh);
    else if (!shown.empty())
        SDL_UpdateWindowSurfaceRects(screen.window, shown.data(), static_cast<int>(shown.size()));
    if (locked && writable) SDL_UnlockSurface(surface);
    // A base no longer in use gives its screen of memory back.
    if (f.base_count == 0 && !f.base.empty()) std::vector<uint32_t>().swap(f.base);
    f.shown_valid = surface != nullptr && !f.immediate;
    f.shown.swap(f.commands);
    f.commands.clear();
    f.immediate = false;
    std::fill(f.dirty.begin(), f.dirty.end(), 0);
}

bool software_frame_unchanged(const ScreenRecord& screen) {
    const SoftwareFrame& f = screen.software;
    return f.shown_valid && !f.immediate && f.commands.size() == f.shown.size() &&
           std::equal(f.commands.begin(), f.commands.end(), f.shown.begin(), same_draw);
}

void forget_shown_frame(ScreenRecord& screen) {
    screen.software.shown_valid = false;
    screen.software.base_count = 0;
    screen.software.layer_changed_after = 0;
}

void discard_software_frame(ScreenRecord& screen) {
    SoftwareFrame& f = screen.software;
    f.commands.clear();
    f.immediate = false;
    f.shown_valid = false;
    f.base_count = 0;
    f.layer_changed_after = 0;
}
