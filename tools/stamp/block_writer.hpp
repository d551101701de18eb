// Writing the uninstall data block and its trailer: the exact inverse of the uninstaller's
// reader. Texts arrive already in their Windows code page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One language's 24 texts, numbered as the uninstaller uses them.
struct TextSetDescription {
    int32_t language = 0;
    std::string name;
    std::array<std::string, 24> texts;
};

// Everything the block holds. The texts of a set are in the code page of its language, all
// others in Windows-1252; none holds a zero, CR or LF byte.
struct StampDescription {
    int32_t window_width = 500;
    int32_t window_height = 360;
    std::string product_name;
    std::string product_detail;
    bool colours_on = false;
    uint32_t background_colour = 0xFFFFFF;
    uint32_t heading_colour = 0;
    uint32_t text_colour = 0;
    uint32_t line_colour = 0x808080;
    int picture_placement = 0;
    std::string picture; // the unpacked PNG or BMP bytes
    bool no_line = false;
    bool full_width_line = false;
    std::string menu_group;
    bool file_list_mode = false;
    bool second_list = false;
    std::string second_list_folder;
    std::vector<TextSetDescription> text_sets;
    std::string registry_key;
    std::vector<std::string> desktop_names;
    std::vector<std::string> menu_names;
    std::vector<std::string> file_names;
    std::vector<std::string> second_names;
};

// Longest shortcut list the one-byte counts can carry.
constexpr size_t max_shortcut_names = 127;

// true with the block (no trailer); false with error for a long list, a line break, a bad picture
bool make_uninstall_block(const StampDescription& description, std::string& block,
                          std::string& error);
// the program without a block and trailer appended earlier; unchanged when it has none
std::string strip_uninstall_data(const std::string& program);
// true with bare (old data stripped) + block + trailer; false with error
bool stamp_program(const std::string& bare, const StampDescription& description,
                   std::string& stamped, std::string& error);
// true when output_path holds the stamped executable; false with error, output untouched
bool stamp_file(const std::string& bare_path, const StampDescription& description,
                const std::string& output_path, std::string& error);
