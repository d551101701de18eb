// How long a spoken phrase takes: the speak_text call alone (synthesis, resampling, hand-over to
// the mixer), and the wall time from the call until the phrase's first sounding sample is in
// the output file of SDL's disk audio driver, polled every millisecond (so at most a
// millisecond late, plus the driver's own write).
#include "platform/sound/sound.h"
#include "platform/speech/speech.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string output;

long output_size() {
    struct stat info {};
    return stat(output.c_str(), &info) == 0 ? long(info.st_size) : -1;
}

// The offset of the first sample at or after `from` louder than the quietest speech, or -1.
long first_sound_after(long from) {
    std::FILE* f = std::fopen(output.c_str(), "rb");
    if (!f) return -1;
    std::fseek(f, from - from % 4, SEEK_SET);
    long offset = from - from % 4;
    int16_t sample;
    long found = -1;
    while (std::fread(&sample, 2, 1, f) == 1) {
        if (std::abs(int(sample)) > 48) {
            found = offset;
            break;
        }
        offset += 2;
    }
    std::fclose(f);
    return found;
}

void phrase_call(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(speak_text("row 2, card 5, face down"));
    stop_speech();
}

void phrase_to_first_sound(benchmark::State& state) {
    for (auto _ : state) {
        stop_speech();
        SDL_Delay(100); // the output settles into silence
        const long at_call = output_size();
        const auto start = std::chrono::steady_clock::now();
        if (!speak_text("row 2, card 5, face down")) {
            state.SkipWithError("the phrase did not play");
            return;
        }
        long first = -1;
        for (int i = 0; i < 2000 && first < 0; ++i) {
            first = first_sound_after(at_call);
            if (first < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (first < 0) {
            state.SkipWithError("the phrase never reached the output");
            return;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
    stop_speech();
}

BENCHMARK(phrase_call)->Unit(benchmark::kMillisecond);
BENCHMARK(phrase_to_first_sound)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/speech_bench_XXXXXX";
    if (!mkdtemp(folder)) return 1;
    output = std::string(folder) + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    int status = 1;
    if (init_sound() && start_speech() && set_speech_voice("en_GB")) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        status = 0;
    } else {
        std::fprintf(stderr, "speech_bench: no audio device or no speech\n");
    }
    release_speech();
    release_sound();
    std::remove(output.c_str());
    rmdir(folder);
    return status;
}
