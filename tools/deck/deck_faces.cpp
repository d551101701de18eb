// Fitting, framing, encoding and comparing deck faces.
#include "tools/deck/deck_faces.h"

#include "platform/image/resize.h"
#include "tools/content/cards.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The recipe text that stock_palette reads.
extern const char* const stock_palette_recipe;

namespace {

constexpr int PlayingSize = 110;
// Faces are compared in blocks of this many pixels at playing size; one block that differs by
// more than LookAlikeLimit (mean of the colour parts, 0 to 255) makes the faces differ.
constexpr int CompareBlock = 10;
constexpr double LookAlikeLimit = 6.0;
// encode_face tries 0 to 4 dropped bits, so a face keeps at least 4 bits per colour.
constexpr int MostDroppedBits = 4;

// Red is in the low byte and alpha in the top byte. Each colour is multiplied by alpha/255 and
// rounded: red 200 at alpha 128 gives (25600 + 127) / 255 = 100.
uint32_t premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    const uint32_t r = ((p & 0xFF) * a + 127) / 255, g = ((p >> 8 & 0xFF) * a + 127) / 255,
                   b = ((p >> 16 & 0xFF) * a + 127) / 255;
    return r | g << 8 | b << 16 | a << 24;
}

uint32_t unpremultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    // A rounded division by alpha, clamped at 255. Red 100 at alpha 128 gives (25500 + 64) / 128 =
    // 199.
    auto part = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return part(p & 0xFF) | part(p >> 8 & 0xFF) << 8 | part(p >> 16 & 0xFF) << 16 | a << 24;
}

// The picture scaled to width × height with the cubic filter, on premultiplied colours so
// that the colour of transparent pixels does not bleed into their neighbours.
Picture scale(const Picture& picture, int width, int height) {
    Picture source = picture;
    source.depth = 32;
    for (uint32_t& p : source.pixels) p = premultiply(p);
    Picture out = resize_picture(source, width, height, 0);
    for (uint32_t& p : out.pixels) p = unpremultiply(p);
    return out;
}

// Copies the side × side square whose top-left corner is (x, y), 4 bytes a pixel. The square must
// lie inside the picture.
Picture cut(const Picture& picture, int x, int y, int side) {
    Picture out;
    out.width = out.height = side;
    out.depth = picture.depth;
    out.pixels.resize(size_t(side) * side);
    for (int row = 0; row < side; ++row)
        std::memcpy(&out.pixels[size_t(row) * side],
                    &picture.pixels[size_t(y + row) * picture.width + x], size_t(side) * 4);
    return out;
}

// The window's picture: side × side, the picture fitted into it, transparent where padded.
Picture fit_into_window(const Picture& picture, Fit fit, int side) {
    const int w = picture.width, h = picture.height;
    if (fit == Fit::Crop) {
        const int square = std::min(w, h);
        // The crop takes the centred square: a 400 × 300 picture gives a 300-pixel square cut at x
        // = 50, y = 0.
        return scale(cut(picture, (w - square) / 2, (h - square) / 2, square), side, side);
    }
    // The longer side fills the window and the shorter keeps the proportions, at least 1 pixel:
    // 400 × 300 in a 200 window gives 200 × 150.
    const int fw = w >= h ? side : std::max(1, int(std::lround(double(side) * w / h)));
    const int fh = w >= h ? std::max(1, int(std::lround(double(side) * h / w))) : side;
    const Picture fitted = scale(picture, fw, fh);
    Picture out;
    out.width = out.height = side;
    // Zero is fully transparent, which is the padding.
    out.pixels.assign(size_t(side) * side, 0);
    // Centres the fitted picture: (200 − 150) / 2 = 25 rows above and below.
    const int x0 = (side - fw) / 2, y0 = (side - fh) / 2;
    for (int y = 0; y < fh; ++y)
        std::memcpy(&out.pixels[size_t(y0 + y) * side + x0], &fitted.pixels[size_t(y) * fw],
                    size_t(fw) * 4);
    return out;
}

// Each colour part rounded to a multiple of 2^bits (clamped), alpha kept.
Artwork drop_bits(const Artwork& face, int bits) {
    Artwork out = face;
    const int step = 1 << bits;
    for (size_t i = 0; i < out.rgba.size(); ++i) {
        // Every fourth byte is alpha and is left alone.
        if (i % 4 == 3) continue;
        // Rounds to the nearest multiple of step. With 2 bits, 130 becomes (130 + 2) / 4 × 4 =
        // 132, and 254 becomes 256, which is clamped to 255.
        const int v = (out.rgba[i] + step / 2) / step * step;
        out.rgba[i] = uint8_t(std::min(v, 255));
    }
    return out;
}

Picture picture_from_artwork(const Artwork& art) {
    Picture picture;
    picture.width = art.width;
    picture.height = art.height;
    picture.pixels.resize(size_t(art.width) * art.height);
    // art.rgba must hold width × height × 4 bytes.
    std::memcpy(picture.pixels.data(), art.rgba.data(), art.rgba.size());
    return picture;
}

} // namespace

Palette stock_palette() {
    return palette_from_lines(recipe_lines(stock_palette_recipe, "palette.recipe"));
}

Artwork artwork_from_picture(const Picture& picture) {
    Artwork art{picture.width, picture.height, std::vector<uint8_t>(picture.pixels.size() * 4)};
    std::memcpy(art.rgba.data(), picture.pixels.data(), art.rgba.size());
    return art;
}

Artwork make_deck_face(const Picture& picture, Fit fit, const Palette& palette) {
    // The picture is first fitted into the window, then framed as a card face.
    const Picture window = fit_into_window(picture, fit, face_window_side(FaceSize));
    return make_picture_card_face(artwork_from_picture(window), palette, FaceSize);
}

std::vector<uint8_t> encode_face(const Artwork& face, size_t limit, int& dropped_bits,
                                 std::string& error) {
    // Tries lossless first, then 1 to 4 dropped bits, and keeps the first encoding within limit.
    // An encoder failure returns at once, leaving encode_png's error.
    for (int bits = 0; bits <= MostDroppedBits; ++bits) {
        std::vector<uint8_t> bytes = encode_png(bits ? drop_bits(face, bits) : face, true, error);
        if (bytes.empty()) return {};
        if (bytes.size() <= limit) {
            dropped_bits = bits;
            return bytes;
        }
    }
    error = "its picture does not fit the game's " + std::to_string(limit) +
            "-byte buffer even with " + std::to_string(8 - MostDroppedBits) + " bits per colour";
    return {};
}

Picture at_playing_size(const Artwork& face) {
    return scale(picture_from_artwork(face), PlayingSize, PlayingSize);
}

bool look_alike(const Picture& pa, const Picture& pb) {
    // Only pictures of playing width are compared. Any other size never counts as alike.
    if (pa.width != PlayingSize || pb.width != PlayingSize) return false;
    // Blocks of 10 over 110 pixels give 11 × 11 = 121 blocks. The min bounds would keep edge
    // blocks in range if the size were not a multiple of the block.
    for (int by = 0; by < PlayingSize; by += CompareBlock)
        for (int bx = 0; bx < PlayingSize; bx += CompareBlock) {
            double sum = 0;
            int count = 0;
            for (int y = by; y < std::min(by + CompareBlock, PlayingSize); ++y)
                for (int x = bx; x < std::min(bx + CompareBlock, PlayingSize); ++x) {
                    // The comparison uses premultiplied colours, so fully transparent pixels
                    // compare equal whatever colour they hide.
                    const uint32_t p = premultiply(pa.pixels[size_t(y) * PlayingSize + x]);
                    const uint32_t q = premultiply(pb.pixels[size_t(y) * PlayingSize + x]);
                    for (int shift = 0; shift < 24; shift += 8)
                        sum += std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF));
                    count += 3;
                }
            // The mean absolute difference over the block's 300 colour values. The first block
            // above 6 decides that the faces differ.
            if (sum / count > LookAlikeLimit) return false;
        }
    return true;
}
