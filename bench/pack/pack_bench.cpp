// Unpacking a content-like pack with the layer's reader beside zlib's inflate of the same bytes.
//
// The pack holds what a game's content looks like before picture and sound encoders squeeze it:
// raw RGBA card pictures with flat areas, outlines and shading noise, full-screen gradients,
// and a music file's worth of encoded (incompressible) bytes. Both codecs decode exactly these
// bytes; throughput is reported as uncompressed bytes per second.

#include "platform/pack/pack.h"
#include "tools/pack/pack_writer.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> card_picture(int seed) {
    const int n = 256;
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint8_t* p = &px[size_t(y * n + x) * 4];
            int dx = x - 128, dy = y - 128;
            int r2 = dx * dx + dy * dy;
            bool inside = r2 < (60 + seed * 2) * (60 + seed * 2);
            bool edge = std::abs(r2 - 90 * 90) < 400 || (x / 16 + y / 16 + seed) % 7 == 0;
            // Shading noise in the low bits, as anti-aliased and textured art has.
            uint32_t noise = uint32_t(x * 7919 + y * 104729 + seed * 31) * 2654435761u >> 28;
            p[0] = uint8_t((inside ? 40 + seed * 8 : 240) ^ (noise & 3));
            p[1] = uint8_t((inside ? 200 - seed * 5 : 236) ^ (noise >> 2));
            p[2] = uint8_t(edge ? 30 : 120 + seed * 3);
            p[3] = uint8_t(x < 8 || y < 8 || x > 247 || y > 247 ? 0 : 255);
        }
    return px;
}

std::vector<uint8_t> gradient_picture(int seed) {
    const int w = 1920, h = 1080;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[size_t(y * w + x) * 4];
            uint32_t noise = uint32_t(x * 7919 + y * 104729) * 2654435761u >> 29;
            p[0] = uint8_t(y * 200 / h + seed + noise);
            p[1] = uint8_t(x * 180 / w);
            p[2] = uint8_t(90 + ((x / 120 + y / 120) % 2) * 20);
            p[3] = 255;
        }
    return px;
}

// An encoded music file is as good as random to any general-purpose compressor, so a packer
// stores it raw; 1.5 MB is a minute and a half of Ogg Vorbis at 128 kbit/s.
std::vector<uint8_t> music() {
    std::vector<uint8_t> ogg(1500000);
    uint32_t state = 12345;
    for (uint8_t& b : ogg) {
        state = state * 1664525u + 1013904223u;
        b = uint8_t(state >> 24);
    }
    return ogg;
}

// The members of the built content pack, or nothing when it has not been built.
std::vector<PackMember> shipped_members() {
    const char* dist = std::getenv("QUILLORA_DIST_DIR");
    fs::path path = fs::path(dist ? dist : "build/dist") / "QuilloraData.pack";
    std::vector<PackMember> members;
    int pack = open_pack(-1, path, pack_compressed);
    if (!pack || !examine_pack(pack)) return members;
    std::vector<std::string> names;
    while (next_pack_entry(pack)) names.push_back(pack_entry_name(pack));
    std::vector<uint8_t> buffer(16 << 20);
    for (const std::string& name : names) {
        int64_t n = unpack_to_memory(pack, buffer.data(), int64_t(buffer.size()), name);
        if (n < 0) std::abort();
        members.push_back({name, std::vector<uint8_t>(buffer.begin(), buffer.begin() + n)});
    }
    close_pack(pack);
    return members;
}

// The member decoded to raw RGBA when it is a PNG picture, else unchanged.
std::vector<uint8_t> as_bitmap(const std::vector<uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return bytes;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return bytes;
    return pixels;
}

struct Fixture {
    std::vector<PackMember> members;
    std::vector<std::vector<uint8_t>> deflated; // zlib form of each member
    fs::path dir;
    fs::path pack_path;
    uint64_t total = 0;

    explicit Fixture(bool bitmaps) {
        members = shipped_members();
        if (members.empty()) {
            for (int i = 0; i < 26; ++i)
                members.push_back({"card" + std::to_string(i) + ".raw", card_picture(i)});
            for (int i = 0; i < 3; ++i)
                members.push_back({"screen" + std::to_string(i) + ".raw", gradient_picture(i)});
            members.push_back({"music.ogg", music()});
        } else if (bitmaps) {
            for (PackMember& m : members) m.bytes = as_bitmap(m.bytes);
        }
        char tmpl[] = "/tmp/pack-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        pack_path = dir / "bench.pack";
        std::string error;
        if (!write_pack(pack_path, members, false, error)) std::abort();
        for (const PackMember& m : members) {
            uLongf size = compressBound(uLong(m.bytes.size()));
            std::vector<uint8_t> z(size);
            if (compress2(z.data(), &size, m.bytes.data(), uLong(m.bytes.size()), 6) != Z_OK)
                std::abort();
            z.resize(size);
            deflated.push_back(std::move(z));
            total += m.bytes.size();
        }
    }
    ~Fixture() { fs::remove_all(dir); }
};

Fixture& fixture(bool bitmaps) {
    static Fixture shipped(false);
    static Fixture decoded(true);
    return bitmaps ? decoded : shipped;
}

void BM_PackUnpack(benchmark::State& state) {
    Fixture& f = fixture(state.range(0) != 0);
    std::vector<uint8_t> buffer(64 << 20);
    int pack = open_pack(-1, f.pack_path, pack_compressed);
    for (auto _ : state) {
        for (const PackMember& m : f.members) {
            int64_t n = unpack_to_memory(pack, buffer.data(), int64_t(buffer.size()), m.name);
            if (n != int64_t(m.bytes.size())) state.SkipWithError("unpack failed");
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    close_pack(pack);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.total));
    state.counters["stored_MB"] = double(fs::file_size(f.pack_path)) / 1e6;
    state.counters["members_MB"] = double(f.total) / 1e6;
}

void BM_ZlibInflate(benchmark::State& state) {
    Fixture& f = fixture(state.range(0) != 0);
    std::vector<uint8_t> buffer(64 << 20);
    uint64_t deflated_total = 0;
    for (const auto& z : f.deflated) deflated_total += z.size();
    for (auto _ : state) {
        for (size_t i = 0; i < f.members.size(); ++i) {
            uLongf size = uLongf(buffer.size());
            if (uncompress(buffer.data(), &size, f.deflated[i].data(),
                           uLong(f.deflated[i].size())) != Z_OK)
                state.SkipWithError("inflate failed");
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.total));
    state.counters["stored_MB"] = double(deflated_total) / 1e6;
    state.counters["members_MB"] = double(f.total) / 1e6;
}

} // namespace

// Argument 0: the shipped members; 1: the pictures as raw bitmaps.
BENCHMARK(BM_PackUnpack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_MAIN();
