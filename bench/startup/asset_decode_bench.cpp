// The decoding work of the game's start-up on its real content: the music decoded whole and
// made ready for the device, a full-screen picture and a card picture decoded, each from the
// bytes the data pack holds. Fresh memory is part of the cost (page faults are expensive on a
// virtual machine), so every iteration decodes into new buffers as the game does.
//
//   asset_decode_bench [--benchmark options]    (reads build/dist/QuilloraData.pack, or the
//                                                pack named by QUILLORA_DATA_PACK)
#include "platform/image/image.h"
#include "platform/pack/pack.h"
#include "platform/sound/sound_decode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string data_pack_path() {
    const char* path = std::getenv("QUILLORA_DATA_PACK");
    return path ? path : QUILLORA_DEFAULT_DATA_PACK;
}

// The member's bytes, or an empty vector when the pack or member cannot be read.
std::vector<uint8_t> member(const std::string& name) {
    std::vector<uint8_t> bytes;
    int pack = open_pack(-1, data_pack_path(), pack_compressed);
    if (!pack) return bytes;
    bytes.resize(16u << 20);
    int64_t size = unpack_to_memory(pack, bytes.data(), int64_t(bytes.size()), name);
    close_pack(pack);
    bytes.resize(size > 0 ? size_t(size) : 0);
    return bytes;
}

void BM_MusicDecodedAndConverted(benchmark::State& state) {
    const std::vector<uint8_t> ogg = member("music.ogg");
    if (ogg.empty()) {
        state.SkipWithError("no music.ogg in the data pack");
        return;
    }
    size_t frames = 0;
    for (auto _ : state) {
        Pcm decoded, stereo;
        if (!decode_sound(ogg.data(), ogg.size(), decoded) ||
            !convert_to_stereo(std::move(decoded), 44100, stereo)) {
            state.SkipWithError("the music does not decode");
            return;
        }
        frames = stereo.frames();
        benchmark::DoNotOptimize(stereo.samples.data());
    }
    state.counters["seconds_of_music"] = double(frames) / 44100.0;
}
BENCHMARK(BM_MusicDecodedAndConverted)->Unit(benchmark::kMillisecond);

void decode_picture_member(benchmark::State& state, const char* name) {
    const std::vector<uint8_t> png = member(name);
    if (png.empty()) {
        state.SkipWithError("member missing from the data pack");
        return;
    }
    for (auto _ : state) {
        if (!load_image(0, png.data(), png.size())) {
            state.SkipWithError("the picture does not decode");
            return;
        }
        free_image(0);
    }
}

void BM_FullScreenPictureDecoded(benchmark::State& state) {
    decode_picture_member(state, "background.png");
}
BENCHMARK(BM_FullScreenPictureDecoded)->Unit(benchmark::kMillisecond);

void BM_CardPictureDecoded(benchmark::State& state) {
    decode_picture_member(state, "card01.png");
}
BENCHMARK(BM_CardPictureDecoded)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
