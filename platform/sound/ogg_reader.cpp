// Ogg Vorbis read with libvorbisfile from memory through our own callbacks.
#include "platform/sound/ogg_reader.h"

#include <cstring>

namespace {

size_t read_memory(void* buffer, size_t size, size_t count, void* source) {
    OggMemory* m = static_cast<OggMemory*>(source);
    if (size == 0) return 0;
    size_t items = (m->size - m->pos) / size;
    if (items > count) items = count;
    std::memcpy(buffer, m->bytes + m->pos, items * size);
    m->pos += items * size;
    return items;
}

int seek_memory(void* source, ogg_int64_t offset, int whence) {
    OggMemory* m = static_cast<OggMemory*>(source);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? ogg_int64_t(m->pos)
                                            : ogg_int64_t(m->size);
    ogg_int64_t target = base + offset;
    if (target < 0 || target > ogg_int64_t(m->size)) return -1;
    m->pos = size_t(target);
    return 0;
}

long tell_memory(void* source) {
    return long(static_cast<OggMemory*>(source)->pos);
}

} // namespace

OggReader::~OggReader() {
    if (open_) ov_clear(&file_);
}

bool OggReader::open(const uint8_t* bytes, size_t size) {
    if (open_) ov_clear(&file_);
    open_ = ended_ = failed_ = false;
    first_link_ = -1;
    rate_ = channels_ = 0;
    if (!bytes || size < 4 || std::memcmp(bytes, "OggS", 4) != 0) return false;
    memory_ = OggMemory{bytes, size, 0};
    ov_callbacks callbacks{read_memory, seek_memory, nullptr, tell_memory};
    if (ov_open_callbacks(&memory_, &file_, nullptr, 0, callbacks) != 0) return false;
    open_ = true;
    vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1000) {
        ov_clear(&file_);
        open_ = false;
        return false;
    }
    rate_ = int(info->rate);
    channels_ = info->channels;
    // After opening a chained file, libvorbisfile starts reading at its second link; an
    // explicit seek to the first sample makes decoding begin with the first. Only there: the
    // seek makes the decoding after it measurably slower.
    if (ov_seekable(&file_) && ov_streams(&file_) > 1) ov_pcm_seek(&file_, 0);
    return true;
}

size_t OggReader::read(int16_t* out, size_t frames) {
    if (!open_ || ended_ || frames == 0) return 0;
    const size_t frame_bytes = 2 * size_t(channels_);
    // libvorbisfile takes an int length; a piece of this size is asked at most.
    constexpr size_t most_bytes = 1 << 20;
    const size_t room =
        (frames * frame_bytes < most_bytes ? frames : most_bytes / frame_bytes) * frame_bytes;
    for (;;) {
        int link = 0;
        long got = ov_read(&file_, reinterpret_cast<char*>(out), int(room), 0, 2, 1, &link);
        if (got == OV_HOLE) continue; // a gap in the data: decoding goes on after it
        if (got <= 0) {               // end of stream, or a rest that cannot be read
            failed_ = got < 0;
            ended_ = true;
            return 0;
        }
        if (first_link_ < 0) first_link_ = link;
        // A chained stream may change format; only the part in the first link's format counts.
        vorbis_info* now = ov_info(&file_, link);
        if (link != first_link_ && (!now || now->channels != channels_ || now->rate != rate_)) {
            ended_ = true;
            return 0;
        }
        return size_t(got) / frame_bytes;
    }
}

int64_t OggReader::stated_frames() {
    if (!open_ || !ov_seekable(&file_)) return -1;
    ogg_int64_t total = ov_pcm_total(&file_, -1);
    return total > 0 ? int64_t(total) : -1;
}
