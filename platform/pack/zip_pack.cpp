// ZIP reading through libarchive, restricted to the ZIP format so that another kind of file is
// not accepted as a pack by accident.

#include "platform/pack/zip_pack.h"
#include "platform/util/files.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <clocale>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t piece_size = size_t(2) << 20;
constexpr size_t read_block_size = 65536;

// libarchive converts member names to the locale's character set, and in the C locale (the
// program never sets one) a non-ASCII name does not convert and reads as no name at all. While
// one lives, this thread's locale is C.UTF-8, so names arrive in their UTF-8 form.
class Utf8Names {
  public:
    Utf8Names() {
        static const locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(0));
        if (utf8 != locale_t(0)) previous_ = uselocale(utf8);
    }
    ~Utf8Names() {
        if (previous_ != locale_t(0)) uselocale(previous_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

  private:
    locale_t previous_ = locale_t(0);
};

} // namespace

// The archive reads the file through its own descriptor, opened only for a regular file, so a
// FIFO or a device under the pack's name is refused instead of blocking the program.
struct ZipReader {
    archive* a = nullptr;
    int descriptor = -1;
    std::vector<uint8_t> block;
    ~ZipReader() {
        if (a) archive_read_free(a);
        if (descriptor >= 0) close(descriptor);
    }
};

namespace {

la_ssize_t read_block(archive* a, void* data, const void** out) {
    ZipReader* r = static_cast<ZipReader*>(data);
    for (;;) {
        ssize_t n = read(r->descriptor, r->block.data(), r->block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) archive_set_error(a, errno, "read failed");
        *out = r->block.data();
        return n;
    }
}

la_int64_t seek_to(archive*, void* data, la_int64_t offset, int whence) {
    off_t at = lseek(static_cast<ZipReader*>(data)->descriptor, off_t(offset), whence);
    return at < 0 ? ARCHIVE_FATAL : la_int64_t(at);
}

la_int64_t skip_by(archive*, void* data, la_int64_t request) {
    int descriptor = static_cast<ZipReader*>(data)->descriptor;
    off_t from = lseek(descriptor, 0, SEEK_CUR);
    off_t to = from < 0 ? -1 : lseek(descriptor, off_t(request), SEEK_CUR);
    return to < 0 ? 0 : la_int64_t(to - from);
}

ZipReader* open_reader(const std::string& path) {
    try {
        auto reader = std::make_unique<ZipReader>();
        reader->descriptor = open_regular_file(path);
        if (reader->descriptor < 0) return nullptr;
        reader->block.resize(read_block_size);
        reader->a = archive_read_new();
        if (!reader->a) return nullptr;
        archive* a = reader->a;
        archive_read_support_format_zip(a);
        archive_read_set_read_callback(a, read_block);
        archive_read_set_seek_callback(a, seek_to);
        archive_read_set_skip_callback(a, skip_by);
        archive_read_set_callback_data(a, reader.get());
        if (archive_read_open1(a) != ARCHIVE_OK) return nullptr;
        return reader.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

using Reader = std::unique_ptr<ZipReader>;

// The entry's name as UTF-8 whatever the locale; "" when it has none.
std::string entry_name_of(archive_entry* entry) {
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name) name = archive_entry_pathname(entry);
    return name ? name : "";
}

// Advances the reader to the first entry named exactly name; true when found.
bool seek_entry(archive* a, const std::string& name) {
    archive_entry* entry = nullptr;
    for (;;) {
        int r = archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF) return false;
        if (r < ARCHIVE_WARN) return false;
        if (name == entry_name_of(entry)) return true;
        archive_read_data_skip(a);
    }
}

} // namespace

bool zip_pack_readable(const std::string& path) {
    Utf8Names names;
    Reader reader(open_reader(path));
    if (!reader) return false;
    archive_entry* entry = nullptr;
    int r = archive_read_next_header(reader->a, &entry);
    return r == ARCHIVE_OK || r == ARCHIVE_WARN || r == ARCHIVE_EOF;
}

int64_t zip_member_to_memory(const std::string& path, const std::string& name, void* buffer,
                             int64_t size) {
    Utf8Names names;
    Reader reader(open_reader(path));
    if (!reader || !seek_entry(reader->a, name)) return -1;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int64_t written = 0;
    while (written < size) {
        la_ssize_t n = archive_read_data(reader->a, out + written, size_t(size - written));
        if (n < 0) return -1;
        if (n == 0) break;
        written += n;
    }
    return written;
}

int64_t zip_member_to_bytes(const std::string& path, const std::string& name, std::string& bytes,
                            int64_t limit) {
    bytes.clear();
    Utf8Names names;
    Reader reader(open_reader(path));
    if (!reader || !seek_entry(reader->a, name)) return -1;
    char piece[65536];
    try {
        for (;;) {
            la_ssize_t n = archive_read_data(reader->a, piece, sizeof piece);
            // The size in the header may lie; only what really comes out counts against the limit.
            if (n < 0 || int64_t(bytes.size()) + n > limit) {
                bytes.clear();
                return -1;
            }
            if (n == 0) return int64_t(bytes.size());
            bytes.append(piece, size_t(n));
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return -1;
    }
}

int64_t zip_member_to_stream(const std::string& path, const std::string& name, std::FILE* out) {
    Utf8Names names;
    Reader reader(open_reader(path));
    if (!reader || !seek_entry(reader->a, name)) return -1;
    std::vector<uint8_t> piece;
    try {
        piece.resize(piece_size);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    int64_t written = 0;
    for (;;) {
        la_ssize_t n = archive_read_data(reader->a, piece.data(), piece.size());
        if (n < 0) return -1;
        if (n == 0) return written;
        if (std::fwrite(piece.data(), 1, size_t(n), out) != size_t(n)) return -1;
        written += n;
    }
}

ZipReader* zip_enumeration_open(const std::string& path) {
    Utf8Names names;
    return open_reader(path);
}

int zip_enumeration_next(ZipReader* reader, std::string& name, bool& is_folder) {
    if (!reader) return 0;
    Utf8Names names;
    archive_entry* entry = nullptr;
    int r = archive_read_next_header(reader->a, &entry);
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return 0;
    name = entry_name_of(entry);
    is_folder = archive_entry_filetype(entry) == AE_IFDIR || (!name.empty() && name.back() == '/');
    archive_read_data_skip(reader->a);
    return 1;
}

void zip_enumeration_close(ZipReader* reader) {
    delete reader;
}
