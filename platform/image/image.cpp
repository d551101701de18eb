// Images: a table of pictures under caller-chosen numbers. A picture's address is its handle;
// handles are checked against the table before use, so a stale one is refused, never followed.
#include "platform/image/image.h"
#include "platform/image/image_table.h"
#include "platform/image/picture_codecs.h"
#include "platform/image/resize.h"
#include "platform/util/numbered_table.h"
#include "platform/util/text_utils.h"

#include <memory>
#include <new>

namespace {

constexpr int keep_size = -65535;

NumberedTable<Picture> images;

// The number a creating call stores under, with the image it held freed; -1 for a number no
// image may have.
int claim_image_number(int image) {
    int number = images.pick(image);
    if (number >= 0) images.erase(number);
    return number;
}

// Stores a finished picture; the result is what the creating operations return: the new
// number when the caller asked for one, else 1; 0 when memory runs out.
int store(int requested, int number, Picture&& picture) {
    std::unique_ptr<Picture> held(new (std::nothrow) Picture);
    if (!held) return 0;
    *held = std::move(picture);
    return images.put(requested, number, std::move(held));
}

bool valid_size(int64_t width, int64_t height) {
    return width > 0 && height > 0 && uint64_t(width) * uint64_t(height) <= max_picture_pixels;
}

} // namespace

Picture* find_image(int image) {
    return images.find(image);
}

Picture* image_at_handle(intptr_t handle) {
    if (handle == 0) return nullptr;
    Picture* picture = reinterpret_cast<Picture*>(handle);
    return images.number_of(picture) >= 0 ? picture : nullptr;
}

const Picture* image_from_handle(intptr_t handle) {
    return image_at_handle(handle);
}

int create_image(int image, int width, int height, int depth, int64_t background) {
    int number = claim_image_number(image);
    if (number < 0 || (depth != 24 && depth != 32) || !valid_size(width, height)) return 0;
    uint32_t fill = alpha_mask | (uint32_t(background) & rgb_mask);
    if (background == -1) fill = depth == 32 ? 0u : alpha_mask;
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.depth = depth;
    try {
        picture.pixels.assign(size_t(width) * size_t(height), fill);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return store(image, number, std::move(picture));
}

int load_image(int image, const void* bytes, size_t size) {
    int number = claim_image_number(image);
    if (number < 0) return 0;
    Picture picture;
    if (!decode_picture(bytes, size, picture)) return 0;
    return store(image, number, std::move(picture));
}

int adopt_image(int image, Picture&& picture) {
    if (!valid_size(picture.width, picture.height) ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        return 0;
    int number = claim_image_number(image);
    if (number < 0) return 0;
    return store(image, number, std::move(picture));
}

int image_width(int image) {
    const Picture* p = find_image(image);
    return p ? p->width : 0;
}

int image_height(int image) {
    const Picture* p = find_image(image);
    return p ? p->height : 0;
}

int grab_image(int source, int target, int x, int y, int width, int height) {
    const Picture* src = find_image(source);
    // Copy out before claiming the target, which may be the source itself.
    Picture part;
    bool made = src && width > 0 && height > 0 && x >= 0 && y >= 0 &&
                int64_t(x) + width <= src->width && int64_t(y) + height <= src->height;
    if (made) {
        part.width = width;
        part.height = height;
        part.depth = src->depth;
        try {
            part.pixels.resize(size_t(width) * size_t(height));
        } catch (const std::bad_alloc&) {
            made = false;
        }
    }
    if (made) {
        for (int row = 0; row < height; ++row) {
            const uint32_t* from =
                src->pixels.data() + size_t(y + row) * size_t(src->width) + size_t(x);
            std::copy(from, from + width, part.pixels.data() + size_t(row) * size_t(width));
        }
    }
    int number = claim_image_number(target);
    if (number < 0 || !made) return 0;
    return store(target, number, std::move(part));
}

int resize_image(int image, int width, int height, int mode) {
    Picture* p = find_image(image);
    if (!p || (mode != 0 && mode != 1)) return 0;
    if (width == keep_size) width = p->width;
    if (height == keep_size) height = p->height;
    if (!valid_size(width, height)) return 0;
    if (width == p->width && height == p->height) return 1;
    // The image changes only once the resized picture is whole; without the memory for it the
    // image stays as it was.
    try {
        *p = resize_picture(*p, width, height, mode);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

intptr_t image_handle(int image) {
    return reinterpret_cast<intptr_t>(find_image(image));
}

void free_image(int image) {
    images.erase(image);
}

intptr_t image_vector_target(int image, int unit) {
    if (unit != 1) return 0;
    return image_handle(image);
}

void release_images() {
    images.clear();
}
