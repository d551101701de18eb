// The compressed container: all numbers little-endian. After the 4-byte signature come members
// back to back, each a header (sizes and name length), the UTF-8 name, then the data. Data whose
// stored size equals the uncompressed size is the member itself; otherwise it is a "1zlb"
// stream: signature, 4 unused bytes, uncompressed size, chunk size, then one BriefLZ chunk per
// chunk-size piece of the output.

#include "platform/pack/compressed_pack.h"

#include "platform/pack/brieflz.h"
#include "platform/util/files.h"
#include "platform/util/little_endian.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

constexpr uint8_t signature_new[4] = {'2', 'z', 'l', 'p'};
constexpr uint8_t signature_old[4] = {'1', 'z', 'l', 'p'};
constexpr uint8_t stream_signature[4] = {'1', 'z', 'l', 'b'};
constexpr size_t stream_header_size = 24;
// Unpacking into a file decodes one chunk at a time; a chunk larger than this is refused rather
// than allocated (the layer's own packer writes chunks of 256 KiB).
constexpr uint64_t max_file_chunk = uint64_t(256) << 20;

bool read_at(std::FILE* f, uint64_t offset, void* to, size_t size) {
    if (fseeko(f, off_t(offset), SEEK_SET) != 0) return false;
    return std::fread(to, 1, size, f) == size;
}

// Reads the member's stored bytes into the pack's reused buffer (so unpacking many members
// does not allocate and fault in fresh memory each time); false when they run past the end of
// the file.
bool read_stored(CompressedPack& pack, const CompressedEntry& entry) {
    if (entry.data_offset > pack.file_size || entry.stored > pack.file_size - entry.data_offset)
        return false;
    try {
        pack.stored.resize(size_t(entry.stored));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return entry.stored == 0 ||
           read_at(pack.file, entry.data_offset, pack.stored.data(), pack.stored.size());
}

struct StreamHeader {
    uint64_t size = 0;
    uint64_t chunk = 0;
};

bool parse_stream_header(const std::vector<uint8_t>& data, uint64_t member_size, StreamHeader& h) {
    if (data.size() < stream_header_size || std::memcmp(data.data(), stream_signature, 4) != 0)
        return false;
    h.size = read64(data.data() + 8);
    h.chunk = read64(data.data() + 16);
    // A stream that disagrees with its member header is damaged; so is a zero chunk size,
    // which could never make progress.
    return h.size == member_size && (h.chunk > 0 || h.size == 0);
}

} // namespace

bool compressed_pack_open(const std::string& path, CompressedPack& pack) {
    int descriptor = open_regular_file(path);
    if (descriptor < 0) return false;
    std::FILE* f = fdopen(descriptor, "rb");
    if (!f) {
        close(descriptor);
        return false;
    }
    uint8_t sig[4];
    bool is_new = false, is_old = false;
    if (std::fread(sig, 1, 4, f) == 4) {
        is_new = std::memcmp(sig, signature_new, 4) == 0;
        is_old = std::memcmp(sig, signature_old, 4) == 0;
    }
    if ((!is_new && !is_old) || fseeko(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return false;
    }
    pack.file = f;
    pack.file_size = uint64_t(ftello(f));
    pack.old_form = is_old;
    pack.walked = false;
    pack.entries.clear();
    return true;
}

void compressed_pack_close(CompressedPack& pack) {
    if (pack.file) std::fclose(pack.file);
    pack.file = nullptr;
}

void compressed_pack_walk(CompressedPack& pack) {
    if (pack.walked || !pack.file) return;
    pack.walked = true;
    const size_t header_size = pack.old_form ? 24 : 18;
    uint64_t pos = 4;
    uint8_t header[24];
    while (pos < pack.file_size && pack.file_size - pos >= header_size) {
        if (!read_at(pack.file, pos, header, header_size)) break;
        CompressedEntry e;
        e.size = read64(header);
        e.stored = read64(header + 8);
        size_t name_length = read16(header + 16);
        uint64_t name_at = pos + header_size;
        if (pack.file_size - name_at < name_length) break;
        // Without the memory for another entry the walk ends there, as at a cut header.
        try {
            e.name.resize(name_length);
            if (name_length && !read_at(pack.file, name_at, e.name.data(), name_length)) break;
            e.data_offset = name_at + name_length;
            pack.entries.push_back(std::move(e));
        } catch (const std::bad_alloc&) {
            break;
        }
        const CompressedEntry& last = pack.entries.back();
        if (last.stored > pack.file_size - last.data_offset) break; // data runs past the end
        pos = last.data_offset + last.stored;
    }
}

const CompressedEntry* compressed_pack_find(CompressedPack& pack, const std::string& name) {
    compressed_pack_walk(pack);
    for (const CompressedEntry& e : pack.entries)
        if (e.name == name) return &e;
    return nullptr;
}

int64_t compressed_member_to_memory(CompressedPack& pack, const CompressedEntry& entry,
                                    void* buffer, int64_t size) {
    if (size < 0 || entry.size > uint64_t(size) || entry.size > uint64_t(INT64_MAX)) return -1;
    if (entry.stored == entry.size) {
        if (entry.data_offset > pack.file_size || entry.stored > pack.file_size - entry.data_offset)
            return -1;
        if (entry.size && !read_at(pack.file, entry.data_offset, buffer, size_t(entry.size)))
            return -1;
        return int64_t(entry.size);
    }
    StreamHeader h;
    if (!read_stored(pack, entry) || !parse_stream_header(pack.stored, entry.size, h)) return -1;
    const std::vector<uint8_t>& data = pack.stored;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t in = stream_header_size;
    uint64_t done = 0;
    while (done < h.size) {
        uint64_t piece = std::min(h.chunk, h.size - done);
        int64_t used =
            brieflz_decode(data.data() + in, data.size() - in, out + done, size_t(piece));
        if (used < 0) return -1;
        in += size_t(used);
        done += piece;
    }
    return int64_t(h.size);
}

int64_t compressed_member_to_stream(CompressedPack& pack, const CompressedEntry& entry,
                                    std::FILE* out) {
    if (entry.size > uint64_t(INT64_MAX)) return -1;
    if (!read_stored(pack, entry)) return -1;
    const std::vector<uint8_t>& data = pack.stored;
    if (entry.stored == entry.size) {
        if (!data.empty() && std::fwrite(data.data(), 1, data.size(), out) != data.size())
            return -1;
        return int64_t(entry.size);
    }
    StreamHeader h;
    if (!parse_stream_header(data, entry.size, h)) return -1;
    // Chunks are independent, so one chunk-sized buffer is enough whatever the member's size.
    std::unique_ptr<uint8_t[]> piece_buffer;
    uint64_t buffer_size = std::min(h.chunk, h.size);
    if (buffer_size > max_file_chunk) return -1;
    if (buffer_size) {
        piece_buffer.reset(new (std::nothrow) uint8_t[size_t(buffer_size)]);
        if (!piece_buffer) return -1;
    }
    size_t in = stream_header_size;
    uint64_t done = 0;
    while (done < h.size) {
        uint64_t piece = std::min(h.chunk, h.size - done);
        int64_t used =
            brieflz_decode(data.data() + in, data.size() - in, piece_buffer.get(), size_t(piece));
        if (used < 0) return -1;
        if (std::fwrite(piece_buffer.get(), 1, size_t(piece), out) != piece) return -1;
        in += size_t(used);
        done += piece;
    }
    return int64_t(h.size);
}
