// Numbered packs over the two container kinds. A kind-4 pack keeps its file open and builds its
// member directory at the first look-up or enumeration; a ZIP pack re-reads its entries for each
// look-up. unpack_to_file writes into a temporary file beside the destination and renames it only
// when the member was written whole.

#include "platform/pack/pack.h"

#include "platform/pack/compressed_pack.h"
#include "platform/pack/zip_pack.h"
#include "platform/util/numbered_table.h"

#include <cstdio>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

// One open pack of either kind, of which only the fields for its kind are used; the destructor
// closes the compressed file and any ZIP enumeration reader, and zip_enumeration_close accepts
// nullptr.
struct Pack {
    int kind = 0;
    std::string path;
    CompressedPack compressed;
    // Enumeration state: kind 4 walks the directory, kind 1 keeps a libarchive reader.
    bool examining = false;
    // -1 places the enumeration before the first entry; next_pack_entry adds one before reading,
    // so the first step yields entry 0.
    long long index = -1;
    ZipReader* zip_reader = nullptr;
    std::string entry_name;
    bool entry_is_folder = false;
    bool has_entry = false;

    ~Pack() {
        compressed_pack_close(compressed);
        zip_enumeration_close(zip_reader);
    }
};

NumberedTable<Pack> packs;

Pack* find_pack(int pack) {
    return packs.find(pack);
}

// The process id keeps two processes apart: "save.dat" in process 1234 becomes
// "save.dat.part1234", in the same folder as the destination.
std::string temporary_name_for(const std::string& destination) {
    return destination + ".part" + std::to_string(getpid());
}

// open_pack past its first checks; may throw std::bad_alloc before the pack is in place.
int make_pack(int pack, int number, const std::string& path, int kind) {
    // Held in a unique_ptr so that a failed open below frees the Pack, and its destructor closes
    // whatever was opened.
    auto p = std::make_unique<Pack>();
    p->kind = kind;
    p->path = path;
    if (kind == pack_compressed) {
        if (!compressed_pack_open(path, p->compressed)) return 0;
    } else if (kind == pack_zip) {
        if (!zip_pack_readable(path)) return 0;
    } else {
        return 0;
    }
    return packs.put(pack, number, std::move(p));
}

} // namespace

int open_pack(int pack, const std::string& path, int kind) {
    // For -1 a new number is picked; a negative result is treated as failure.
    int number = packs.pick(pack);
    if (number < 0) return 0;
    // Reopening a number replaces its pack: the old one is closed even when the new open then
    // fails.
    close_pack(number);
    try {
        return make_pack(pack, number, path, kind);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void close_pack(int pack) {
    packs.erase(pack);
}

void close_all_packs() {
    packs.clear();
}

int64_t unpack_to_memory(int pack, void* buffer, int64_t size, const std::string& name) {
    Pack* p = find_pack(pack);
    // A null buffer is accepted only with size 0; a negative size is refused.
    if (!p || (!buffer && size > 0) || size < 0) return -1;
    // ZIP writes at most size bytes and returns the count, while kind 4 returns -1 when the buffer
    // is too small.
    if (p->kind == pack_zip) return zip_member_to_memory(p->path, name, buffer, size);
    const CompressedEntry* e = compressed_pack_find(p->compressed, name);
    if (!e) return -1;
    return compressed_member_to_memory(p->compressed, *e, buffer, size);
}

int64_t unpack_to_bytes(int pack, const std::string& name, std::string& bytes, int64_t limit) {
    bytes.clear();
    Pack* p = find_pack(pack);
    if (!p || limit < 0) return -1;
    if (p->kind == pack_zip) return zip_member_to_bytes(p->path, name, bytes, limit);
    const CompressedEntry* e = compressed_pack_find(p->compressed, name);
    // The limit is checked against the directory's size before allocating: with limit 1000 and
    // size 4096 the result is -1 and bytes stays empty.
    if (!e || e->size > uint64_t(limit)) return -1;
    try {
        bytes.resize(size_t(e->size));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    int64_t got = compressed_member_to_memory(p->compressed, *e, bytes.data(), int64_t(e->size));
    // Data shorter than the directory's size counts as damage and leaves bytes empty.
    if (got != int64_t(e->size)) {
        bytes.clear();
        return -1;
    }
    return got;
}

int64_t unpack_to_file(int pack, const std::string& destination, const std::string& name) {
    Pack* p = find_pack(pack);
    if (!p) return -1;
    const CompressedEntry* e = nullptr;
    // The kind-4 look-up comes before the temporary file is made, so a missing member leaves no
    // file behind.
    if (p->kind == pack_compressed) {
        e = compressed_pack_find(p->compressed, name);
        if (!e) return -1;
    }
    std::string temporary = temporary_name_for(destination);
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return -1;
    int64_t written = p->kind == pack_zip ? zip_member_to_stream(p->path, name, out)
                                          : compressed_member_to_stream(p->compressed, *e, out);
    // The fclose result counts because buffered bytes can fail when flushed; the rename happens
    // only after a whole write, and otherwise the temporary file is removed.
    bool closed = std::fclose(out) == 0;
    if (written < 0 || !closed || std::rename(temporary.c_str(), destination.c_str()) != 0) {
        std::remove(temporary.c_str());
        return -1;
    }
    return written;
}

int examine_pack(int pack) {
    Pack* p = find_pack(pack);
    if (!p) return 0;
    p->has_entry = false;
    p->index = -1;
    if (p->kind == pack_zip) {
        // A reader left from an earlier ZIP enumeration is closed before a new one starts.
        zip_enumeration_close(p->zip_reader);
        p->zip_reader = zip_enumeration_open(p->path);
        p->examining = p->zip_reader != nullptr;
    } else {
        // Kind 4 always starts an enumeration, even when the walk stopped early at an unreadable
        // header.
        compressed_pack_walk(p->compressed);
        p->examining = true;
    }
    return p->examining ? 1 : 0;
}

int next_pack_entry(int pack) {
    Pack* p = find_pack(pack);
    if (!p || !p->examining) return 0;
    if (p->kind == pack_zip) {
        // At the end the ZIP reader is closed at once, and later calls return 0 until examine_pack
        // runs again.
        p->has_entry = zip_enumeration_next(p->zip_reader, p->entry_name, p->entry_is_folder) == 1;
        if (!p->has_entry) {
            zip_enumeration_close(p->zip_reader);
            p->zip_reader = nullptr;
            p->examining = false;
        }
        return p->has_entry ? 1 : 0;
    }
    const auto& entries = p->compressed.entries;
    // With 3 entries and index 2, 2 + 1 >= 3 ends the enumeration.
    if (p->index + 1 >= (long long)entries.size()) {
        p->has_entry = false;
        p->examining = false;
        return 0;
    }
    ++p->index;
    p->entry_name = entries[size_t(p->index)].name;
    // The compressed directory records no folders.
    p->entry_is_folder = false;
    p->has_entry = true;
    return 1;
}

std::string pack_entry_name(int pack) {
    Pack* p = find_pack(pack);
    return p && p->has_entry ? p->entry_name : std::string();
}

int pack_entry_is_folder(int pack) {
    Pack* p = find_pack(pack);
    if (!p || !p->has_entry) return -1;
    return p->entry_is_folder ? 1 : 0;
}
