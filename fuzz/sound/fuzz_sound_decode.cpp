// Fuzzes the WAV and Ogg Vorbis decoders, the conversion to the device's format and the
// streamed Ogg Vorbis: any bytes must give false or whole frames, never a read outside the
// buffer, and a stream the frames of the whole decode.
#include "platform/sound/ogg_stream.h"
#include "platform/sound/sound_decode.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Pcm pcm;
    if (!decode_sound(data, size, pcm)) {
        if (!pcm.samples.empty()) std::abort();
        return 0;
    }
    if (pcm.channels < 1 || pcm.channels > 8 || pcm.rate <= 0 ||
        pcm.samples.size() % size_t(pcm.channels) != 0 || pcm.samples.size() * 2 > max_pcm_bytes)
        std::abort();
    // Short sounds only: converting long ones would spend the run on resampling.
    if (pcm.frames() <= 1 << 16) {
        Pcm stereo;
        if (convert_to_stereo(pcm, 44100, stereo) && stereo.samples.size() % 2 != 0) std::abort();
        OggStreamPtr stream =
            pcm.vorbis_order ? open_ogg_stream(data, size, 44100) : OggStreamPtr();
        if (stream) {
            std::vector<int16_t> read(stereo.samples.size() + 64);
            size_t frames = read_ogg_stream(*stream, read.data(), read.size() / 2);
            read.resize(frames * 2);
            if (read != stereo.samples) std::abort();
        }
    }
    return 0;
}
