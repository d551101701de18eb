// The block is written field after field in the order the reader takes them: the fixed fields
// and the text-set index, the text sets one after the other, then the tail.
#include "tools/stamp/block_writer.hpp"

#include "uninstaller/lzma_codec.hpp"
#include "uninstaller/uninstall_data.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These letters close every stamped program, after the 4-byte offset of its block;
// strip_uninstall_data looks for them at the very end.
const char trailer_letters[] = "UCDAT";

// The value is written little-endian in two's complement: -1 gives FF FF FF FF, and 300 gives 2C
// 01 00 00.
void put_int32(std::string& out, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void put_byte(std::string& out, int value) {
    out += static_cast<char>(value);
}

// Each text ends in a zero byte, so a zero inside it would cut it short; CR and LF are refused as
// well. The what argument only names the field in the error.
bool put_text(std::string& out, const std::string& text, const char* what, std::string& error) {
    if (text.find_first_of(std::string("\0\r\n", 3)) != std::string::npos) {
        error = std::string(what) + " holds a line break or zero byte";
        return false;
    }
    out += text;
    out += '\0';
    return true;
}

bool put_names(std::string& out, const std::vector<std::string>& names, const char* what,
               std::string& error) {
    for (const std::string& name : names) {
        if (!put_text(out, name, what, error)) return false;
    }
    return true;
}

} // namespace

bool make_uninstall_block(const StampDescription& d, std::string& block, std::string& error) {
    // out below is block itself, so a failure partway leaves a partial block; stamp_program then
    // returns false without using it.
    block.clear();
    // The two shortcut counts are later written as single bytes.
    if (d.desktop_names.size() > max_shortcut_names || d.menu_names.size() > max_shortcut_names) {
        error = "a shortcut list has more than 127 names";
        return false;
    }
    if (d.picture_placement < 0 || d.picture_placement > 3) {
        error = "the picture placement must be 0 to 3";
        return false;
    }
    if (d.picture_placement > 0 &&
        (d.picture.empty() || d.picture.size() > static_cast<size_t>(max_picture_size))) {
        error = "the picture must be present and at most 64 MiB";
        return false;
    }
    // The file list counts are written as 32-bit numbers.
    if (d.file_names.size() > INT32_MAX || d.second_names.size() > INT32_MAX) {
        error = "a file list is too long";
        return false;
    }
    std::string& out = block;
    put_int32(out, d.window_width);
    put_int32(out, d.window_height);
    if (!put_text(out, d.product_name, "the product name", error) ||
        !put_text(out, d.product_detail, "the product detail", error)) {
        return false;
    }
    put_byte(out, d.colours_on ? 1 : 0);
    // Only the low 24 bits are kept: 0xFF112233 goes out as 0x112233.
    put_int32(out, static_cast<int32_t>(d.background_colour & 0xFFFFFF));
    put_int32(out, static_cast<int32_t>(d.heading_colour & 0xFFFFFF));
    put_int32(out, static_cast<int32_t>(d.text_colour & 0xFFFFFF));
    // A zero in this slot keeps every later field at the place the reader takes it from.
    put_int32(out, 0);
    put_int32(out, static_cast<int32_t>(d.line_colour & 0xFFFFFF));
    put_byte(out, d.picture_placement);
    put_byte(out, d.no_line ? 1 : 0);
    put_byte(out, d.full_width_line ? 1 : 0);
    if (!put_text(out, d.menu_group, "the program-menu group", error)) return false;
    put_byte(out, d.file_list_mode ? 1 : 0);
    put_byte(out, d.second_list ? 1 : 0);
    if (!put_text(out, d.second_list_folder, "the second-list folder", error)) return false;
    // This writes an empty text, a lone zero byte in its place in the order.
    put_text(out, "", "", error);

    // The sets are built before the index because the index holds their total size and each set's
    // start. A start is counted from the first byte of the sets. Texts "Yes","No" in one set and
    // "Ja" in the next give "Yes\0No\0Ja\0", with starts 0 and 7 and a total of 10.
    std::string sets;
    std::vector<int32_t> offsets;
    for (const TextSetDescription& set : d.text_sets) {
        offsets.push_back(static_cast<int32_t>(sets.size()));
        for (const std::string& text : set.texts) {
            if (!put_text(sets, text, "a text", error)) return false;
        }
    }
    put_int32(out, static_cast<int32_t>(d.text_sets.size()));
    put_int32(out, static_cast<int32_t>(sets.size()));
    for (size_t i = 0; i < d.text_sets.size(); ++i) {
        put_int32(out, d.text_sets[i].language);
        put_int32(out, offsets[i]);
        if (!put_text(out, d.text_sets[i].name, "a language name", error)) return false;
    }
    out += sets;

    if (!put_text(out, d.registry_key, "the registry key", error)) return false;
    // The picture goes out only with a placement above 0, which the check above ties to a
    // non-empty picture. It is written as its unpacked size, its packed size, then the LZMA bytes.
    if (d.picture_placement > 0) {
        std::string packed;
        if (!pack_lzma(d.picture, packed)) {
            error = "the picture could not be packed";
            return false;
        }
        put_int32(out, static_cast<int32_t>(d.picture.size()));
        put_int32(out, static_cast<int32_t>(packed.size()));
        out += packed;
    }
    put_byte(out, static_cast<int>(d.desktop_names.size()));
    if (!put_names(out, d.desktop_names, "a desktop shortcut name", error)) return false;
    put_byte(out, static_cast<int>(d.menu_names.size()));
    if (!put_names(out, d.menu_names, "a program-menu shortcut name", error)) return false;
    // The file lists follow only when the flags written earlier say so, so the reader knows from
    // those bytes whether to expect them.
    if (d.file_list_mode) {
        put_int32(out, static_cast<int32_t>(d.file_names.size()));
        if (!put_names(out, d.file_names, "a file name", error)) return false;
        if (d.second_list) {
            put_int32(out, static_cast<int32_t>(d.second_names.size()));
            if (!put_names(out, d.second_names, "a second-list name", error)) return false;
        }
    }
    return true;
}

// Returns the program without any block it already carries, so stamping twice replaces the block
// instead of adding a second one. The last 9 bytes are the block's 4-byte little-endian offset and
// "UCDAT". A 1000-byte program stamped once ends in E8 03 00 00 "UCDAT" and comes back as its
// first 1000 bytes. An offset of 0, or one past the trailer, leaves the input as it was.
std::string strip_uninstall_data(const std::string& program) {
    if (program.size() < 9 || program.compare(program.size() - 5, 5, trailer_letters) != 0) {
        return program;
    }
    uint32_t offset = 0;
    for (int i = 3; i >= 0; --i) {
        offset = (offset << 8) | static_cast<unsigned char>(program[program.size() - 9 + i]);
    }
    if (offset == 0 || offset > program.size() - 9) return program;
    return program.substr(0, offset);
}

bool stamp_program(const std::string& bare, const StampDescription& description,
                   std::string& stamped, std::string& error) {
    std::string program = strip_uninstall_data(bare);
    // The block's start is stored as an int32 in the trailer.
    if (program.size() > INT32_MAX) {
        error = "the program is too large for a 32-bit block offset";
        return false;
    }
    std::string block;
    if (!make_uninstall_block(description, block, error)) return false;
    // The stamped layout is the program, the block, the program's size (which is where the block
    // starts), then the letters.
    stamped = program;
    stamped += block;
    put_int32(stamped, static_cast<int32_t>(program.size()));
    stamped += trailer_letters;
    return true;
}

bool stamp_file(const std::string& bare_path, const StampDescription& description,
                const std::string& output_path, std::string& error) {
    std::ifstream in(bare_path, std::ios::binary);
    if (!in) {
        error = "cannot read " + bare_path;
        return false;
    }
    std::string bare((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // bad() catches a failure partway through reading, which would otherwise stamp a cut program.
    if (in.bad()) {
        error = "cannot read " + bare_path;
        return false;
    }
    std::string stamped;
    if (!stamp_program(bare, description, stamped, error)) return false;
    // Written beside the target and renamed over it, so a failed run leaves no half file.
    std::string temporary = output_path + ".stamping";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(stamped.data(), static_cast<std::streamsize>(stamped.size()));
        out.close();
        // The stream state after close covers both a failed write and a failed flush on close.
        if (!out) {
            std::remove(temporary.c_str());
            error = "cannot write " + output_path;
            return false;
        }
    }
    // The mode is set before the rename, so the output is executable from the moment it appears
    // under its name.
    if (chmod(temporary.c_str(), 0755) != 0 ||
        std::rename(temporary.c_str(), output_path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot write " + output_path;
        return false;
    }
    return true;
}
