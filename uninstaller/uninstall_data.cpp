// Reading Uninstall.cfg and the uninstall data block. The block is read from its offset up to the
// trailer; every offset and count it holds must stay inside that range and every text must end
// before it, or the block is damaged. Reading never leaves the bytes of the file.
#include "uninstaller/uninstall_data.hpp"

#include "uninstaller/data_reader.hpp"
#include "uninstaller/lzma_codec.hpp"
#include "uninstaller/code_pages.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace {

// Uninstall.cfg holds seven short lines; anything past this is not read.
const std::streamsize config_read_limit = 1 << 20;
// The file ends with a 9-byte trailer: a 4-byte block offset followed by these five letters.
const char trailer_letters[] = "UCDAT";
const size_t trailer_size = 9;

std::string read_text_utf8(DataReader& reader, int code_page = western_code_page) {
    return code_page_to_utf8(read_text(reader), code_page);
}

// Only the low 24 bits are kept: 0xFF123456 gives 0x123456.
uint32_t read_colour(DataReader& reader) {
    return static_cast<uint32_t>(read_int32(reader)) & 0xFFFFFFu;
}

// Reads count names; a count larger than the names left in the block stops at the first name
// that runs past its end, with the reader marked damaged.
std::vector<std::string> read_names(DataReader& reader, int64_t count) {
    std::vector<std::string> names;
    // Once a read damages the reader, that name is dropped and the loop ends.
    for (int64_t i = 0; i < count && !reader.damaged; ++i) {
        std::string name = read_text_utf8(reader);
        if (!reader.damaged) names.push_back(std::move(name));
    }
    return names;
}

// A count of an int32 field that is negative names no sensible number of entries.
int32_t read_count(DataReader& reader) {
    int32_t count = read_int32(reader);
    if (count < 0) reader.damaged = true;
    return count;
}

// Both sizes are always read, so the packed bytes are stepped over even when the picture is not
// unpacked.
void read_picture(DataReader& reader, UninstallData& data) {
    data.picture_size = read_int32(reader);
    data.packed_size = read_int32(reader);
    if (data.packed_size < 0) reader.damaged = true;
    std::string_view packed = read_bytes(reader, data.packed_size);
    // The unpacked size is checked before anything is reserved; the packed bytes were taken
    // only from what the file holds.
    if (data.picture_size <= 0 || data.picture_size > max_picture_size) return;
    // A shorter result means the file ran out before packed_size bytes. The picture stays empty
    // and the reader's damaged flag decides the outcome.
    if (static_cast<int64_t>(packed.size()) != data.packed_size) return;
    std::string picture;
    // A failed unpack leaves data.picture empty without marking the data damaged.
    if (unpack_lzma(packed, static_cast<size_t>(data.picture_size), picture)) {
        data.picture = std::move(picture);
    }
}

} // namespace

// found turns true as soon as the file opens, even when it is empty. At most config_read_limit
// bytes are read.
UninstallConfig read_uninstall_config(const std::string& path) {
    UninstallConfig config;
    std::ifstream file(path, std::ios::binary);
    if (!file) return config;
    config.found = true;
    // The buffer starts at the full limit and is cut down to what was actually read.
    std::string bytes(static_cast<size_t>(config_read_limit), '\0');
    file.read(bytes.data(), config_read_limit);
    bytes.resize(static_cast<size_t>(file.gcount()));
    DataReader reader = make_reader(bytes);
    std::string lines[7];
    for (std::string& line : lines) line = read_text(reader);
    config.installation_folder = lines[3];
    config.default_language = text_number(lines[4]);
    // Each flag is true only when its line is exactly "ICON".
    config.desktop_flag = lines[5] == "ICON";
    config.menu_flag = lines[6] == "ICON";
    return config;
}

// Priority is the user's language, then the default language, then the entry at offset 0. When
// several entries share a language, the last one wins. With entries (9,0), (7,120), (12,300) and
// default 7: user 12 gives 300 in language 12, user 5 gives 120 in language 7. With default 6 and
// user 5, the result is 0 in language 9. When no entry has offset 0, the language is 0.
int64_t choose_text_set(const std::vector<TextSetEntry>& entries, int user_language,
                        int default_language, int* language) {
    bool chosen = false, fallback = false, first = false;
    int64_t chosen_offset = 0, fallback_offset = 0;
    int first_language = 0;
    for (const TextSetEntry& entry : entries) {
        if (entry.language == user_language) {
            chosen = true;
            chosen_offset = entry.offset;
        } else if (entry.language == default_language) {
            fallback = true;
            fallback_offset = entry.offset;
        }
        if (!first && entry.offset == 0) {
            first = true;
            first_language = entry.language;
        }
    }
    if (language) {
        *language = chosen ? user_language : fallback ? default_language : first_language;
    }
    return chosen ? chosen_offset : fallback ? fallback_offset : 0;
}

DataResult parse_uninstall_data(std::string_view file, int user_language, int default_language,
                                UninstallData& data) {
    data = UninstallData{};
    // A file of 5 to 8 bytes ending in the letters is Damaged, not Missing.
    if (file.size() < 5 || file.substr(file.size() - 5) != trailer_letters) {
        return DataResult::Missing;
    }
    if (file.size() < trailer_size) return DataResult::Damaged;
    DataReader offset_reader = make_reader(file.substr(file.size() - trailer_size, 4));
    int32_t block_offset = read_int32(offset_reader);
    // The block runs from its offset up to the trailer; no read goes past that.
    DataReader reader = make_reader(file.substr(0, file.size() - trailer_size));
    seek_reader(reader, block_offset);

    data.window_width = read_int32(reader);
    data.window_height = read_int32(reader);
    data.product_name = read_text_utf8(reader);
    data.product_detail = read_text_utf8(reader);
    data.colours_on = read_byte(reader);
    data.background_colour = read_colour(reader);
    data.heading_colour = read_colour(reader);
    data.text_colour = read_colour(reader);
    // This int32 and the text read further down are read only to step past them.
    read_int32(reader);
    data.line_colour = read_colour(reader);
    data.picture_placement = read_byte(reader);
    data.no_line = read_byte(reader);
    data.full_width_line = read_byte(reader);
    data.menu_group = read_text_utf8(reader);
    data.file_list_mode = read_byte(reader);
    data.second_list = read_byte(reader);
    data.second_list_folder = read_text_utf8(reader);
    read_text(reader);
    data.text_set_count = read_count(reader);
    data.tail_offset = read_int32(reader);
    if (data.tail_offset < 0) reader.damaged = true;
    for (int32_t i = 0; i < data.text_set_count && !reader.damaged; ++i) {
        TextSetEntry entry;
        entry.language = read_int32(reader);
        entry.offset = read_int32(reader);
        entry.name = read_text_utf8(reader);
        if (!reader.damaged) data.text_sets.push_back(entry);
    }
    if (reader.damaged) return DataResult::Damaged;
    // Text-set and tail offsets count from the end of the text-set table. If the table ends at
    // 400, an offset of 120 reaches 520 and a tail_offset of 900 reaches 1300.
    int64_t base = static_cast<int64_t>(reader.pos);

    data.chosen_text_set =
        choose_text_set(data.text_sets, user_language, default_language, &data.text_language);
    if (data.chosen_text_set < 0) return DataResult::Damaged;
    seek_reader(reader, base + data.chosen_text_set);
    // Only the chosen texts use the code page of their language; every other text is decoded with
    // western_code_page.
    int code_page = code_page_for_language(data.text_language);
    for (std::string& text : data.texts) text = read_text_utf8(reader, code_page);
    if (reader.damaged) return DataResult::Damaged;

    seek_reader(reader, base + data.tail_offset);
    data.registry_key = read_text_utf8(reader);
    // The picture fields are present only when picture_placement is above 0.
    if (data.picture_placement > 0) read_picture(reader, data);
    data.desktop_count = read_byte(reader);
    data.desktop_names = read_names(reader, data.desktop_count);
    data.menu_count = read_byte(reader);
    data.menu_names = read_names(reader, data.menu_count);
    // File lists are read only in mode 1, and the second list only when second_list is also set.
    if (data.file_list_mode == 1) {
        data.file_count = read_count(reader);
        data.file_names = read_names(reader, data.file_count);
        if (data.second_list != 0) {
            data.second_count = read_count(reader);
            data.second_names = read_names(reader, data.second_count);
        }
    }
    // Any read past the block's end, anywhere in the tail, makes the whole result Damaged.
    return reader.damaged ? DataResult::Damaged : DataResult::Ok;
}

DataResult read_uninstall_data(const std::string& path, int user_language, int default_language,
                               UninstallData& data) {
    data = UninstallData{};
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return DataResult::Unreadable;
    struct stat st;
    std::string bytes;
    bool readable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (readable) {
        // Only the st_size bytes reported by fstat are read.
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (readable && done < bytes.size()) {
            ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            // Reaching the end of the file before st_size bytes counts as a read failure, so a
            // file that shrank is Unreadable.
            if (got <= 0) readable = false;
            done += got > 0 ? static_cast<size_t>(got) : 0;
        }
    }
    close(fd);
    if (!readable) return DataResult::Unreadable;
    return parse_uninstall_data(bytes, user_language, default_language, data);
}

// Keeps the path up to and including its last slash: "/opt/app/uninstall" gives "/opt/app/", and a
// path with no slash gives "./".
std::string uninstaller_folder(const std::string& program_path) {
    size_t slash = program_path.rfind('/');
    if (slash == std::string::npos) return "./";
    return program_path.substr(0, slash + 1);
}
