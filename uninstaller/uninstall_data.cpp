// Reading Uninstall.cfg and the uninstall data block. Reading never fails half-way: a cut or
// inconsistent block reads as zeros and empty texts from where it ends, and every count is
// bounded by the bytes actually left in the file.
#include "uninstaller/uninstall_data.hpp"

#include "uninstaller/data_reader.hpp"
#include "uninstaller/lzma_codec.hpp"
#include "uninstaller/windows1252.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace {

// Uninstall.cfg holds seven short lines; anything past this is not read.
const std::streamsize config_read_limit = 1 << 20;
const char trailer_letters[] = "UCDAT";
const int trailer_size = 9;

std::string read_text_utf8(DataReader& reader) {
    return windows1252_to_utf8(read_text(reader));
}

uint32_t read_colour(DataReader& reader) {
    return static_cast<uint32_t>(read_int32(reader)) & 0xFFFFFFu;
}

// Reads count names. Once the end is reached every further name would be empty, so the loop
// stops there instead of running through an absurd count.
std::vector<std::string> read_names(DataReader& reader, int64_t count) {
    std::vector<std::string> names;
    for (int64_t i = 0; i < count && !reader_at_end(reader); ++i) {
        names.push_back(read_text_utf8(reader));
    }
    return names;
}

void read_picture(DataReader& reader, UninstallData& data) {
    data.picture_size = read_int32(reader);
    data.packed_size = read_int32(reader);
    std::string_view packed = read_bytes(reader, data.packed_size);
    // The unpacked size is checked before anything is reserved; the packed bytes were taken
    // only from what the file holds.
    if (data.picture_size <= 0 || data.picture_size > max_picture_size) return;
    if (static_cast<int64_t>(packed.size()) != data.packed_size) return;
    std::string picture;
    if (unpack_lzma(packed, static_cast<size_t>(data.picture_size), picture)) {
        data.picture = std::move(picture);
    }
}

} // namespace

UninstallConfig read_uninstall_config(const std::string& path) {
    UninstallConfig config;
    std::ifstream file(path, std::ios::binary);
    if (!file) return config;
    config.found = true;
    std::string bytes(static_cast<size_t>(config_read_limit), '\0');
    file.read(bytes.data(), config_read_limit);
    bytes.resize(static_cast<size_t>(file.gcount()));
    DataReader reader = make_reader(bytes);
    std::string lines[7];
    for (std::string& line : lines) line = read_text(reader);
    config.installation_folder = lines[3];
    config.default_language = text_number(lines[4]);
    config.desktop_flag = lines[5] == "ICON";
    config.menu_flag = lines[6] == "ICON";
    return config;
}

int64_t choose_text_set(const std::vector<TextSetEntry>& entries, int user_language,
                        int default_language) {
    bool chosen = false, fallback = false;
    int64_t chosen_offset = 0, fallback_offset = 0;
    for (const TextSetEntry& entry : entries) {
        if (entry.language == user_language) {
            chosen = true;
            chosen_offset = entry.offset;
        } else if (entry.language == default_language) {
            fallback = true;
            fallback_offset = entry.offset;
        }
    }
    return chosen ? chosen_offset : fallback ? fallback_offset : 0;
}

DataResult parse_uninstall_data(std::string_view file, int user_language, int default_language,
                                UninstallData& data) {
    data = UninstallData{};
    if (file.size() < 5 || file.substr(file.size() - 5) != trailer_letters) {
        return DataResult::Missing;
    }
    DataReader reader = make_reader(file);
    // A file of only the letters has no offset before them; it reads as 0 like any short read.
    seek_reader(reader, static_cast<int64_t>(file.size()) - trailer_size);
    int32_t block_offset = file.size() >= trailer_size ? read_int32(reader) : 0;
    seek_reader(reader, block_offset);

    data.window_width = read_int32(reader);
    data.window_height = read_int32(reader);
    data.product_name = read_text_utf8(reader);
    data.product_detail = read_text_utf8(reader);
    data.colours_on = read_byte(reader);
    data.background_colour = read_colour(reader);
    data.heading_colour = read_colour(reader);
    data.text_colour = read_colour(reader);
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
    data.text_set_count = read_int32(reader);
    data.tail_offset = read_int32(reader);
    // Past the end every entry reads as language 0 at offset 0; one such entry already has the
    // effect of all of them, so the index stops after the first one read at the end.
    for (int32_t i = 0; i < data.text_set_count; ++i) {
        bool ended = reader_at_end(reader);
        TextSetEntry entry;
        entry.language = read_int32(reader);
        entry.offset = read_int32(reader);
        entry.name = read_text_utf8(reader);
        data.text_sets.push_back(entry);
        if (ended) break;
    }
    int64_t base = static_cast<int64_t>(reader.pos);

    data.chosen_text_set = choose_text_set(data.text_sets, user_language, default_language);
    seek_reader(reader, base + data.chosen_text_set);
    for (std::string& text : data.texts) text = read_text_utf8(reader);

    seek_reader(reader, base + data.tail_offset);
    data.registry_key = read_text_utf8(reader);
    if (data.picture_placement > 0) read_picture(reader, data);
    data.desktop_count = read_byte(reader);
    data.desktop_names = read_names(reader, data.desktop_count);
    data.menu_count = read_byte(reader);
    data.menu_names = read_names(reader, data.menu_count);
    if (data.file_list_mode == 1) {
        data.file_count = read_int32(reader);
        data.file_names = read_names(reader, data.file_count);
        if (data.second_list != 0) {
            data.second_count = read_int32(reader);
            data.second_names = read_names(reader, data.second_count);
        }
    }
    return DataResult::Ok;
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
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (readable && done < bytes.size()) {
            ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) readable = false;
            done += got > 0 ? static_cast<size_t>(got) : 0;
        }
    }
    close(fd);
    if (!readable) return DataResult::Unreadable;
    return parse_uninstall_data(bytes, user_language, default_language, data);
}

std::string uninstaller_folder(const std::string& program_path) {
    size_t slash = program_path.rfind('/');
    if (slash == std::string::npos) return "./";
    return program_path.substr(0, slash + 1);
}
