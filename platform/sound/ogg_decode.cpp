// Ogg Vorbis decoded whole into memory, through the reader the streamed music uses too.
#include "platform/sound/ogg_reader.h"
#include "platform/sound/sound_decode.h"

#include <algorithm>

namespace {

// Decodes at most max_bytes bytes of PCM (cut to whole frames, at least one).
bool decode_ogg_up_to(const uint8_t* bytes, size_t size, Pcm& out, size_t max_bytes) {
    out = Pcm{};
    OggReader reader;
    if (!reader.open(bytes, size)) return false;
    out.rate = reader.rate();
    out.channels = reader.channels();
    out.vorbis_order = true;
    const size_t channels = size_t(out.channels);
    const size_t limit = std::max(max_bytes / (2 * channels), size_t(1)); // frames
    constexpr size_t piece_frames = 4096; // asked of the decoder at a time
    // The stream's own length sizes the samples once: growing them step by step would copy
    // and fault in fresh memory at every step, which costs more than the decoding on some
    // machines. A length that lies only changes how much is reserved; the limit still holds.
    // The room is one piece more than the stream holds, as the last read asks for a whole piece.
    const int64_t stated = reader.stated_frames();
    if (stated > 0)
        out.samples.reserve((std::min(size_t(stated), limit) + piece_frames) * channels);
    size_t held = 0; // frames
    while (held < limit) {
        // Decoded straight into the samples' end, the room cut back to what was decoded.
        const size_t room = std::min(piece_frames, limit - held);
        out.samples.resize((held + room) * channels);
        const size_t got = reader.read(out.samples.data() + held * channels, room);
        held += got;
        out.samples.resize(held * channels);
        if (got == 0) break;
    }
    // A stream that breaks before its first sample holds no sound at all.
    if (reader.failed() && held == 0) {
        out = Pcm{};
        return false;
    }
    return true;
}

} // namespace

bool decode_ogg(const uint8_t* bytes, size_t size, Pcm& out) {
    return decode_ogg_up_to(bytes, size, out, max_pcm_bytes);
}

bool ogg_decodes(const uint8_t* bytes, size_t size) {
    // Whether a stream decodes is settled by its headers and its first samples.
    Pcm start;
    return decode_ogg_up_to(bytes, size, start, 1);
}
