// Ogg Vorbis decoding with libvorbisfile reading from memory through our own callbacks.
#include "platform/sound/sound_decode.h"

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

} // namespace

bool decode_ogg(const uint8_t* bytes, size_t size, Pcm& out) {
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
    size_t limit = MaxPcmBytes / frame_bytes * frame_bytes;
    char buffer[16384];
    bool failed = false;
    while (out.samples.size() * 2 < limit) {
        int link = 0;
        long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &link);
        if (got == OV_HOLE) continue; // a gap in the data: decoding goes on after it
        if (got <= 0) {               // end of stream, or a rest that cannot be read
            failed = got < 0;
            break;
        }
        if (first_link < 0) first_link = link;
        // A chained stream may change format; keep only the part in the first link's format.
        vorbis_info* now = ov_info(&file, link);
        if (link != first_link && (!now || now->channels != out.channels || now->rate != out.rate))
            break;
        size_t take = size_t(got);
        if (take > limit - out.samples.size() * 2) take = limit - out.samples.size() * 2;
        size_t held = out.samples.size();
        out.samples.resize(held + take / 2);
        std::memcpy(out.samples.data() + held, buffer, take / 2 * 2);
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
