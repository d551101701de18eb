// Ogg Vorbis decoding with libvorbisfile reading from memory through our own callbacks.
#include "platform/sound/sound_decode.h"

#include <algorithm>
#include <cstring>
#include <vorbis/vorbisfile.h>

namespace {

struct MemoryStream {
    const uint8_t* bytes;
    size_t size;
    size_t pos;
};

size_t read_memory(void* buffer, size_t size, size_t count, void* source) {
    MemoryStream* m = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    size_t items = (m->size - m->pos) / size;
    if (items > count) items = count;
    std::memcpy(buffer, m->bytes + m->pos, items * size);
    m->pos += items * size;
    return items;
}

int seek_memory(void* source, ogg_int64_t offset, int whence) {
    MemoryStream* m = static_cast<MemoryStream*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? ogg_int64_t(m->pos)
                                            : ogg_int64_t(m->size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    ogg_int64_t target = base + offset;
    if (target < 0 || target > ogg_int64_t(m->size)) return -1;
    m->pos = size_t(target);
    return 0;
}

long tell_memory(void* source) {
    return long(static_cast<MemoryStream*>(source)->pos);
}

// Decodes at most limit bytes of PCM (cut to whole frames).
bool decode_ogg_up_to(const uint8_t* bytes, size_t size, Pcm& out, size_t max_bytes) {
    out = Pcm{};
    if (size < 4 || std::memcmp(bytes, "OggS", 4) != 0) return false;
    MemoryStream stream{bytes, size, 0};
    ov_callbacks callbacks{read_memory, seek_memory, nullptr, tell_memory};
    OggVorbis_File file;
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) return false;
    vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1000) {
        ov_clear(&file);
        return false;
    }
    out.rate = int(info->rate);
    out.channels = info->channels;
    out.vorbis_order = true;
    int first_link = -1;
    size_t frame_bytes = 2 * size_t(out.channels);
    size_t limit = std::max(max_bytes / frame_bytes, size_t(1)) * frame_bytes;
    // After opening a chained file, libvorbisfile starts reading at its second link; an
    // explicit seek to the first sample makes decoding begin with the first. Only there: the
    // seek makes the decoding after it measurably slower.
    if (ov_seekable(&file) && ov_streams(&file) > 1) ov_pcm_seek(&file, 0);
    constexpr size_t piece_bytes = 16384; // bytes asked of the decoder at a time
    // The stream's own length sizes the samples once: growing them step by step would copy
    // and fault in fresh memory at every step, which costs more than the decoding on some
    // machines. A length that lies only changes how much is reserved; the limit still holds.
    // The room is one piece more than the stream holds, as the last read asks for a whole piece.
    ogg_int64_t total = ov_seekable(&file) ? ov_pcm_total(&file, -1) : OV_EINVAL;
    if (total > 0) {
        size_t frames = uint64_t(total) < limit / frame_bytes ? size_t(total) : limit / frame_bytes;
        out.samples.reserve((frames * frame_bytes + piece_bytes) / 2);
    }
    bool failed = false;
    while (out.samples.size() * 2 < limit) {
        // Decoded straight into the samples' end, the room cut back to what was decoded.
        size_t held = out.samples.size();
        size_t room = std::min(piece_bytes, limit - held * 2);
        out.samples.resize(held + room / 2);
        int link = 0;
        long got = ov_read(&file, reinterpret_cast<char*>(out.samples.data() + held), int(room), 0,
                           2, 1, &link);
        out.samples.resize(got > 0 ? held + size_t(got) / 2 : held);
        if (got == OV_HOLE) continue; // a gap in the data: decoding goes on after it
        if (got <= 0) {               // end of stream, or a rest that cannot be read
            failed = got < 0;
            break;
        }
        if (first_link < 0) first_link = link;
        // A chained stream may change format; keep only the part in the first link's format.
        vorbis_info* now = ov_info(&file, link);
        if (link != first_link &&
            (!now || now->channels != out.channels || now->rate != out.rate)) {
            out.samples.resize(held);
            break;
        }
    }
    ov_clear(&file);
    out.samples.resize(out.samples.size() / size_t(out.channels) * size_t(out.channels));
    // A stream that breaks before its first sample holds no sound at all.
    if (failed && out.samples.empty()) {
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
