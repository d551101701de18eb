// ZIP reading through libarchive, restricted to the ZIP format so that another kind of file is
// not accepted as a pack by accident.

#include "platform/pack/zip_pack.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr size_t PieceSize = size_t(2) << 20;

archive* open_reader(const std::string& path) {
    archive* a = archive_read_new();
    if (!a) return nullptr;
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, path.c_str(), 65536) != ARCHIVE_OK) {
        archive_read_free(a);
        return nullptr;
    }
    return a;
}

struct ReaderCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderCloser>;

// Advances the reader to the first entry named exactly name; true when found.
bool seek_entry(archive* a, const std::string& name) {
    archive_entry* entry = nullptr;
    for (;;) {
        int r = archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF) return false;
        if (r < ARCHIVE_WARN) return false;
        const char* entry_name = archive_entry_pathname(entry);
        if (entry_name && name == entry_name) return true;
        archive_read_data_skip(a);
    }
}

} // namespace

bool zip_pack_readable(const std::string& path) {
    Reader a(open_reader(path));
    if (!a) return false;
    archive_entry* entry = nullptr;
    int r = archive_read_next_header(a.get(), &entry);
    return r == ARCHIVE_OK || r == ARCHIVE_WARN || r == ARCHIVE_EOF;
}

int64_t zip_member_to_memory(const std::string& path, const std::string& name, void* buffer,
                             int64_t size) {
    Reader a(open_reader(path));
    if (!a || !seek_entry(a.get(), name)) return -1;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int64_t written = 0;
    while (written < size) {
        la_ssize_t n = archive_read_data(a.get(), out + written, size_t(size - written));
        if (n < 0) return -1;
        if (n == 0) break;
        written += n;
    }
    return written;
}

int64_t zip_member_to_bytes(const std::string& path, const std::string& name, std::string& bytes,
                            int64_t limit) {
    bytes.clear();
    Reader a(open_reader(path));
    if (!a || !seek_entry(a.get(), name)) return -1;
    char piece[65536];
    for (;;) {
        la_ssize_t n = archive_read_data(a.get(), piece, sizeof piece);
        // The size in the header may lie; only what really comes out counts against the limit.
        if (n < 0 || int64_t(bytes.size()) + n > limit) {
            bytes.clear();
            return -1;
        }
        if (n == 0) return int64_t(bytes.size());
        bytes.append(piece, size_t(n));
    }
}

int64_t zip_member_to_stream(const std::string& path, const std::string& name, std::FILE* out) {
    Reader a(open_reader(path));
    if (!a || !seek_entry(a.get(), name)) return -1;
    std::vector<uint8_t> piece(PieceSize);
    int64_t written = 0;
    for (;;) {
        la_ssize_t n = archive_read_data(a.get(), piece.data(), piece.size());
        if (n < 0) return -1;
        if (n == 0) return written;
        if (std::fwrite(piece.data(), 1, size_t(n), out) != size_t(n)) return -1;
        written += n;
    }
}

archive* zip_enumeration_open(const std::string& path) {
    return open_reader(path);
}

int zip_enumeration_next(archive* reader, std::string& name, bool& is_folder) {
    if (!reader) return 0;
    archive_entry* entry = nullptr;
    int r = archive_read_next_header(reader, &entry);
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return 0;
    const char* entry_name = archive_entry_pathname(entry);
    name = entry_name ? entry_name : "";
    is_folder = archive_entry_filetype(entry) == AE_IFDIR || (!name.empty() && name.back() == '/');
    archive_read_data_skip(reader);
    return 1;
}

void zip_enumeration_close(archive* reader) {
    if (reader) archive_read_free(reader);
}
