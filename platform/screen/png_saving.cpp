// Saving a sprite as a PNG file on a helper thread. Encoding a full-screen picture takes far
// longer than a frame, so the game hands the sprite's pixels to the helper and goes on drawing;
// the helper reads them in place, so before that sprite's pixels change or the sprite is freed,
// the save is waited for. The file is complete once finish_png_save has reported it written.
#include "platform/image/picture.h"
#include "platform/screen/screen_internal.h"
#include "platform/screen/sprites.h"

#include <chrono>
#include <future>
#include <system_error>

namespace {

struct PngSave {
    std::future<bool> writing;            // invalid when no save runs
    const SpriteRecord* sprite = nullptr; // the sprite whose pixels the helper reads
    int result = -2;                      // a save waited for before its result was asked: 1 or 0
};

PngSave save;

void wait_for_writing() {
    if (!save.writing.valid()) return;
    save.result = save.writing.get() ? 1 : 0;
    save.sprite = nullptr;
}

} // namespace

int start_png_save(int slot, const std::string& path) {
    if (save.writing.valid() || save.result != -2) return 0;
    SpriteRecord* s = find_sprite(slot);
    const PixelView view = s ? s->pixels.view() : PixelView{};
    if (view.empty()) return 0;
    const uint32_t* pixels = view.data;
    const int width = view.width, height = view.height;
    try {
        save.writing = std::async(std::launch::async,
                                  [=] { return write_png_file(path, width, height, pixels); });
    } catch (const std::system_error&) {
        return 0;
    }
    save.sprite = s;
    return 1;
}

int finish_png_save(int wait) {
    if (save.writing.valid()) {
        if (!wait && save.writing.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return -1;
        wait_for_writing();
    }
    const int result = save.result;
    save.result = -2;
    return result;
}

void png_save_reading(const SpriteRecord& sprite) {
    if (save.sprite == &sprite) wait_for_writing();
}

void wait_for_png_saves() {
    wait_for_writing();
}
