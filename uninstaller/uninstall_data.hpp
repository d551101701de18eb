// The two data sources of the uninstaller: the uninstall data block appended to its own program
// file (window, texts, lists of what to remove) and Uninstall.cfg beside it (installation folder,
// default language, which shortcuts were made).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Lines 4 to 7 of Uninstall.cfg; the file is written on this system, so its texts are UTF-8.
struct UninstallConfig {
    bool found = false;
    std::string installation_folder;
    int default_language = 0;
    bool desktop_flag = false;
    bool menu_flag = false;
};

// One entry of the text-set index.
struct TextSetEntry {
    int32_t language = 0;
    int32_t offset = 0;
    std::string name;
};

// Number of texts in one text set.
constexpr int text_count = 24;

// Every field of the block, texts already converted to UTF-8: the chosen text set from the code
// page of its language, every other text from Windows-1252.
struct UninstallData {
    int32_t window_width = 0;
    int32_t window_height = 0;
    std::string product_name;
    std::string product_detail;
    int colours_on = 0;
    uint32_t background_colour = 0;
    uint32_t heading_colour = 0;
    uint32_t text_colour = 0;
    uint32_t line_colour = 0;
    int picture_placement = 0;
    int no_line = 0;
    int full_width_line = 0;
    std::string menu_group;
    int file_list_mode = 0;
    int second_list = 0;
    std::string second_list_folder;
    int32_t text_set_count = 0;
    int32_t tail_offset = 0;
    std::vector<TextSetEntry> text_sets;
    int64_t chosen_text_set = 0;
    int text_language = 0; // language number of the chosen set; 0 when no entry names it
    std::array<std::string, text_count> texts;
    std::string registry_key;
    int32_t picture_size = 0;
    int32_t packed_size = 0;
    std::string picture;
    int desktop_count = 0;
    std::vector<std::string> desktop_names;
    int menu_count = 0;
    std::vector<std::string> menu_names;
    int32_t file_count = 0;
    std::vector<std::string> file_names;
    int32_t second_count = 0;
    std::vector<std::string> second_names;
};

// Outcome of reading the program file's data. Damaged: an offset or count points outside the
// block, or a text runs past its end; the fields read up to there are kept.
enum class DataResult { Ok, Unreadable, Missing, Damaged };

// Largest picture the reader unpacks; larger sizes leave the window without a picture.
constexpr int32_t max_picture_size = 64 * 1024 * 1024;

// the file's lines 4-7; found = false (rest empty) when it cannot be opened
UninstallConfig read_uninstall_config(const std::string& path);
// offset of the user's set, else of the default's, else 0; language (when given) set to its number
int64_t choose_text_set(const std::vector<TextSetEntry>& entries, int user_language,
                        int default_language, int* language = nullptr);
// Missing without a trailer; Damaged when the block does not hold what it names; else Ok
DataResult parse_uninstall_data(std::string_view file, int user_language, int default_language,
                                UninstallData& data);
// as parse_uninstall_data on the file's bytes; Unreadable when it cannot be read
DataResult read_uninstall_data(const std::string& path, int user_language, int default_language,
                               UninstallData& data);
// the folder part of a program path, ending in "/"; "./" when it has none
std::string uninstaller_folder(const std::string& program_path);
