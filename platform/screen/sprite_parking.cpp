// Parking of sprites the frame on screen does not draw: while the screen stands still their
// pixels are held compressed with zlib's fastest level, and unpacked, word for word, before
// anything reads them again. Texts of screens not shown and card faces lying face down compress
// to a fraction of their pixels.
#include "platform/screen/screen_internal.h"
#include "platform/screen/sprites.h"

#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <new>

namespace {

// Below this many bytes of pixels the packing is not worth its work.
constexpr size_t smallest_parked_bytes = 16384;

bool drawn_by(const std::vector<DrawCommand>& commands, const SpriteRecord* sprite) {
    return std::any_of(commands.begin(), commands.end(),
                       [&](const DrawCommand& c) { return c.sprite == sprite; });
}

// Packs the sprite's pixels; false, with the pixels kept, when memory runs out or packing
// would save less than a quarter.
bool park(SpriteRecord& sprite) {
    const uLong bytes = static_cast<uLong>(sprite.pixels.size() * sizeof(uint32_t));
    uLongf packed_bytes = compressBound(bytes);
    std::vector<uint8_t> scratch, packed;
    try {
        scratch.resize(packed_bytes);
        if (compress2(scratch.data(), &packed_bytes,
                      reinterpret_cast<const Bytef*>(sprite.pixels.data()), bytes,
                      Z_BEST_SPEED) != Z_OK ||
            packed_bytes > bytes - bytes / 4)
            return false;
        packed.assign(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(packed_bytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    sprite.parked_words = sprite.pixels.size();
    sprite.parked = std::move(packed);
    std::vector<uint32_t>().swap(sprite.pixels);
    std::vector<uint32_t>().swap(sprite.scaled.pixels);
    sprite.scaled.stamp = 0;
    return true;
}

} // namespace

bool unpark_sprite(SpriteRecord& sprite) {
    if (sprite.parked.empty()) return true;
    std::vector<uint32_t> pixels;
    try {
        pixels.resize(sprite.parked_words);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uLongf bytes = static_cast<uLongf>(pixels.size() * sizeof(uint32_t));
    if (uncompress(reinterpret_cast<Bytef*>(pixels.data()), &bytes, sprite.parked.data(),
                   static_cast<uLong>(sprite.parked.size())) != Z_OK ||
        bytes != pixels.size() * sizeof(uint32_t))
        return false;
    sprite.pixels = std::move(pixels);
    std::vector<uint8_t>().swap(sprite.parked);
    sprite.parked_words = 0;
    return true;
}

void park_undrawn_sprites() {
    ScreenState& state = screen_state();
    ScreenRecord& screen = state.screen;
    // Under an SDL renderer the textures hold the pixels too; only the software compositor's
    // sprites are parked.
    if (!screen.open || screen.renderer) return;
    bool parked_any = false;
    for (auto& sprite : state.sprites) {
        if (!sprite || !sprite->parked.empty() || sprite->serial == state.drawing_serial ||
            sprite->pixels.size() * sizeof(uint32_t) < smallest_parked_bytes ||
            drawn_by(screen.software.commands, sprite.get()) ||
            drawn_by(screen.software.shown, sprite.get()))
            continue;
        png_save_reading(*sprite);
        if (park(*sprite)) parked_any = true;
    }
    // The freed pixels lie amid the heap, which keeps them resident until trimmed.
    if (parked_any) malloc_trim(0);
}
