// The data pack as the game loads it: opened with the platform's pack reader, every member of
// the asset table unpacked into a buffer of the game's size and decoded with the platform's
// picture decoder or libvorbisfile; the colours the text pictures rely on; the music's loop.
#include "tests/content/content_test_support.h"

#include "platform/image/image.h"
#include "platform/image/picture.h"
#include "platform/pack/pack.h"
#include "tools/pack/card_names.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

constexpr int64_t MusicBuffer = 15728640;
constexpr int64_t ScreenBuffer = 4194304;
constexpr int64_t PictureBuffer = 204800;

enum class Kind { Music, FullScreen, OwnAlpha, ColourKey, Image };

struct Asset {
    std::string name;
    Kind kind;
    int64_t buffer;
};

std::vector<Asset> asset_table() {
    std::vector<Asset> table = {{"music.ogg", Kind::Music, MusicBuffer},
                                {"background.png", Kind::FullScreen, ScreenBuffer},
                                {"back.png", Kind::OwnAlpha, PictureBuffer},
                                {"shadow.png", Kind::OwnAlpha, PictureBuffer}};
    for (int n = 1; n <= 24; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "card%02d.png", n);
        table.push_back({name, Kind::OwnAlpha, PictureBuffer});
    }
    const Asset rest[] = {{"menu.png", Kind::OwnAlpha, PictureBuffer},
                          {"menushadow.png", Kind::OwnAlpha, PictureBuffer},
                          {"well done shadow.png", Kind::OwnAlpha, PictureBuffer},
                          {"well done.png", Kind::OwnAlpha, PictureBuffer},
                          {"gradient.png", Kind::ColourKey, PictureBuffer},
                          {"pointer.png", Kind::OwnAlpha, PictureBuffer},
                          {"left.png", Kind::Image, PictureBuffer},
                          {"left off.png", Kind::ColourKey, PictureBuffer},
                          {"right.png", Kind::Image, PictureBuffer},
                          {"right off.png", Kind::ColourKey, PictureBuffer},
                          {"box.png", Kind::ColourKey, PictureBuffer},
                          {"boxx.png", Kind::ColourKey, PictureBuffer},
                          {"title.png", Kind::FullScreen, ScreenBuffer},
                          {"dgs.png", Kind::FullScreen, ScreenBuffer}};
    table.insert(table.end(), std::begin(rest), std::end(rest));
    return table;
}

class DataPack : public ::testing::Test {
  protected:
    void SetUp() override {
        pack = open_pack(-1, dist_file("QuilloraData.pack"), pack_compressed);
        ASSERT_NE(pack, 0) << "QuilloraData.pack does not open as a compressed pack";
    }
    void TearDown() override { close_pack(pack); }

    // The member unpacked into a buffer of the game's size; empty when that fails.
    std::vector<uint8_t> unpack(const std::string& name, int64_t buffer_size) {
        std::vector<uint8_t> buffer(static_cast<size_t>(buffer_size));
        const int64_t got = unpack_to_memory(pack, buffer.data(), buffer_size, name);
        if (got <= 0) return {};
        buffer.resize(size_t(got));
        return buffer;
    }

    Picture picture(const std::string& name) {
        Picture out;
        const std::vector<uint8_t> bytes = unpack(name, PictureBuffer);
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(decode_picture(bytes.data(), bytes.size(), out)) << name;
        return out;
    }

    int pack = 0;
};

uint32_t pixel(const Picture& p, int x, int y) {
    return p.pixels[size_t(y) * p.width + x];
}

// Reads Ogg Vorbis from memory for libvorbisfile.
struct MemoryStream {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

size_t stream_read(void* out, size_t size, size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    const size_t n = std::min(size * count, s->bytes->size() - s->at);
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
    return size ? n / size : 0;
}

TEST_F(DataPack, HoldsExactlyTheAssetTableMembers) {
    std::set<std::string> expected, found;
    for (const Asset& asset : asset_table()) expected.insert(asset.name);
    expected.insert(card_names_member);
    // The access mode's sound at an edge, read only when that mode is on.
    expected.insert("edge.wav");
    ASSERT_NE(examine_pack(pack), 0);
    while (next_pack_entry(pack)) {
        EXPECT_EQ(pack_entry_is_folder(pack), 0) << pack_entry_name(pack);
        found.insert(pack_entry_name(pack));
    }
    EXPECT_EQ(found, expected);
}

TEST_F(DataPack, NamesEveryStockCardByItsLanguageKey) {
    const std::vector<uint8_t> bytes = unpack(card_names_member, 4096);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(check_card_names(bytes), std::vector<std::string>{});
    const std::string text(bytes.begin(), bytes.end());
    // Card N is named by the key of card N, in order, so the names follow the game language.
    std::string expected;
    for (int card = 1; card <= 24; ++card)
        expected +=
            std::string("=tCardsNAME") + (card < 10 ? "0" : "") + std::to_string(card) + "\n";
    EXPECT_EQ(text, expected);
}

TEST_F(DataPack, EveryMemberUnpacksWithinItsBufferAndDecodes) {
    for (const Asset& asset : asset_table()) {
        SCOPED_TRACE(asset.name);
        const std::vector<uint8_t> bytes = unpack(asset.name, asset.buffer);
        ASSERT_FALSE(bytes.empty())
            << "does not unpack into its buffer of " << asset.buffer << " bytes";
        if (asset.kind == Kind::Music) {
            OggVorbis_File file;
            MemoryStream stream{&bytes};
            ov_callbacks callbacks{stream_read, nullptr, nullptr, nullptr};
            ASSERT_EQ(ov_open_callbacks(&stream, &file, nullptr, 0, callbacks), 0)
                << "not Ogg Vorbis";
            const vorbis_info* info = ov_info(&file, -1);
            EXPECT_EQ(info->channels, 2);
            EXPECT_EQ(info->rate, 44100);
            ov_clear(&file);
            continue;
        }
        Picture p;
        ASSERT_TRUE(decode_picture(bytes.data(), bytes.size(), p)) << "does not decode";
        if (asset.kind == Kind::FullScreen) {
            EXPECT_EQ(p.width, 1920);
            EXPECT_EQ(p.height, 1080);
        }
        if (asset.kind == Kind::OwnAlpha) {
            EXPECT_EQ(p.depth, 32) << "has no alpha channel of its own";
            // The own-transparency pictures are shapes, not rectangles: a corner shows through.
            EXPECT_LT(pixel(p, 0, 0) >> 24, 255u) << "is opaque at its corner";
        }
    }
}

TEST_F(DataPack, CardsAreSquareAndAllDifferent) {
    std::set<std::vector<uint32_t>> faces;
    for (int n = 1; n <= 24; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "card%02d.png", n);
        const Picture p = picture(name);
        EXPECT_EQ(p.width, p.height) << name;
        EXPECT_GE(p.width, 128) << name;
        faces.insert(p.pixels);
    }
    const Picture back = picture("back.png");
    faces.insert(back.pixels);
    EXPECT_EQ(faces.size(), 25u) << "two cards, or a card and the back, are the same picture";
}

// At 110 pixels, the card size on a 1280 × 720 screen, the faces must differ in outline alone,
// as players who cannot tell the colours apart see them. Each face is shrunk with the
// platform's own resizing and turned to grey; its strong edges are compared with every other
// face's: on average an edge of one must lie farther from the nearest edge of the other than a
// shift of a pixel or two would put it (a recoloured copy of a motif scores 0; the most alike
// pair of the current cards, anchor and fir tree, scores above 2).
TEST_F(DataPack, CardOutlinesDifferAtPlayingSize) {
    constexpr int Size = 110, Margin = 12, Inner = Size - 2 * Margin;
    std::vector<std::vector<std::pair<int, int>>> edges;
    for (int n = 1; n <= 24; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "card%02d.png", n);
        const std::vector<uint8_t> bytes = unpack(name, PictureBuffer);
        ASSERT_NE(load_image(1, bytes.data(), bytes.size()), 0) << name;
        ASSERT_NE(resize_image(1, Size, Size, 0), 0) << name;
        const Picture& p = *image_from_handle(image_handle(1));
        auto grey = [&](int x, int y) {
            const uint32_t c = pixel(p, Margin + x, Margin + y);
            return 0.299 * (c & 255) + 0.587 * ((c >> 8) & 255) + 0.114 * ((c >> 16) & 255);
        };
        std::vector<std::pair<int, int>> found;
        for (int y = 1; y < Inner - 1; ++y)
            for (int x = 1; x < Inner - 1; ++x) {
                const double gx = grey(x + 1, y) - grey(x - 1, y),
                             gy = grey(x, y + 1) - grey(x, y - 1);
                if (gx * gx + gy * gy > 60.0 * 60.0) found.emplace_back(x, y);
            }
        ASSERT_GT(found.size(), 50u) << name << " shows hardly any motif";
        edges.push_back(found);
    }
    free_image(1);
    // The mean distance from the edge pixels of a to the nearest edge pixel of b.
    auto reach = [](const std::vector<std::pair<int, int>>& a,
                    const std::vector<std::pair<int, int>>& b) {
        double total = 0;
        for (const auto& [ax, ay] : a) {
            int nearest = 1 << 30;
            for (const auto& [bx, by] : b)
                nearest = std::min(nearest, (ax - bx) * (ax - bx) + (ay - by) * (ay - by));
            total += std::sqrt(double(nearest));
        }
        return total / double(a.size());
    };
    for (size_t a = 0; a < edges.size(); ++a)
        for (size_t b = a + 1; b < edges.size(); ++b) {
            const double apart = std::max(reach(edges[a], edges[b]), reach(edges[b], edges[a]));
            EXPECT_GE(apart, 1.5) << "card" << a + 1 << " and card" << b + 1
                                  << " have nearly the same outline";
        }
}

TEST_F(DataPack, BoxInsideIsExactlyTheTextBackground) {
    const Picture box = picture("menu.png");
    ASSERT_EQ(box.width, 640);
    ASSERT_EQ(box.height, 640);
    // Where the screens place text pictures: headings from y 140, the 540-wide questions from
    // x 50, the settings and credits pictures up to x 604, the buttons down to y 580.
    int wrong = 0;
    for (int y = 140; y < 580; ++y)
        for (int x = 50; x < 605; ++x) wrong += pixel(box, x, y) != BoxColour;
    EXPECT_EQ(wrong, 0) << "pixels of the box's inner area differ from (193, 212, 108)";
}

TEST_F(DataPack, SettingsPiecesSitOnTheBoxColour) {
    for (const char* name :
         {"left.png", "left off.png", "right.png", "right off.png", "box.png", "boxx.png"}) {
        SCOPED_TRACE(name);
        const Picture p = picture(name);
        ASSERT_EQ(p.width, 20);
        ASSERT_EQ(p.height, 20);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(pixel(p, i, 0), BoxColour);
            EXPECT_EQ(pixel(p, i, 19), BoxColour);
            EXPECT_EQ(pixel(p, 0, i), BoxColour);
            EXPECT_EQ(pixel(p, 19, i), BoxColour);
        }
        // And something is drawn on them, with no pure black that the colour key would punch out.
        std::set<uint32_t> colours(p.pixels.begin(), p.pixels.end());
        EXPECT_GT(colours.size(), 2u);
        EXPECT_EQ(colours.count(0xFF000000u), 0u);
    }
    const Picture divider = picture("gradient.png");
    for (int y = 0; y < divider.height; ++y) {
        EXPECT_EQ(pixel(divider, 0, y), BoxColour) << "the divider's ends must melt into the box";
        EXPECT_EQ(pixel(divider, divider.width - 1, y), BoxColour);
    }
    EXPECT_LE(divider.width, 540);
    EXPECT_LE(divider.height, 4) << "the text pictures start 4 pixels below the divider's top";
}

TEST_F(DataPack, PointerTipIsAtTheTopLeftPixel) {
    const Picture p = picture("pointer.png");
    EXPECT_GT(pixel(p, 0, 0) >> 24, 128u) << "the hot spot pixel is not part of the pointer";
    EXPECT_EQ(pixel(p, p.width - 1, 0) >> 24, 0u);
    EXPECT_EQ(pixel(p, 0, p.height - 1) >> 24, 0u);
}

TEST_F(DataPack, MusicLoopsWithoutAClick) {
    const std::vector<uint8_t> bytes = unpack("music.ogg", MusicBuffer);
    ASSERT_FALSE(bytes.empty());
    OggVorbis_File file;
    MemoryStream stream{&bytes};
    ov_callbacks callbacks{stream_read, nullptr, nullptr, nullptr};
    ASSERT_EQ(ov_open_callbacks(&stream, &file, nullptr, 0, callbacks), 0);
    std::vector<int16_t> pcm;
    char chunk[65536];
    int section = 0;
    for (;;) {
        const long got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section);
        ASSERT_GE(got, 0) << "the stream is damaged";
        if (got == 0) break;
        const auto* samples = reinterpret_cast<const int16_t*>(chunk);
        pcm.insert(pcm.end(), samples, samples + got / 2);
    }
    ov_clear(&file);
    const double seconds = double(pcm.size()) / 2 / 44100;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);

    // The step from the last frame to the first must be no larger than the steps the music
    // makes anyway, or the loop would click at the seam.
    int largest_step = 0;
    int peak = 0;
    for (size_t i = 2; i < pcm.size(); ++i) {
        largest_step = std::max(largest_step, std::abs(pcm[i] - pcm[i - 2]));
        peak = std::max(peak, std::abs(int(pcm[i])));
    }
    const size_t last = pcm.size() - 2;
    for (int channel = 0; channel < 2; ++channel) {
        const int seam = std::abs(pcm[channel] - pcm[last + channel]);
        EXPECT_LE(seam, largest_step / 4) << "channel " << channel << " jumps at the loop's seam";
    }
    EXPECT_GT(peak, 16000) << "the music is too quiet";
    EXPECT_LT(peak, 32767) << "the music clips";
}

} // namespace
