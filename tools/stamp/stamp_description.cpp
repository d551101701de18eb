// Format, one setting per line, "#" starting a comment line:
//   key = value          a field; list keys (desktop, menu, file, second-file) repeat
//   [texts N Name]       starts the text set of language number N; its lines are
//   text-key = value     one text each, keys as in text_keys below
#include "tools/stamp/stamp_description.hpp"

#include "uninstaller/code_pages.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The keys of the texts, by their number in a text set; numbers 0, 18 and 23 are not used.
const struct {
    // The word written before "=" inside a [texts] section; number is the index it fills in
    // TextSetDescription::texts.
    const char* key;
    int number;
} text_keys[] = {
    {"welcome-next", 1},
    {"cancel", 2},
    {"confirm-next", 3},
    {"close", 4},
    {"welcome-heading", 5},
    {"welcome-text", 6},
    {"confirm-heading", 7},
    {"confirm-above", 8},
    {"confirm-below", 9},
    {"removal-heading", 10},
    {"status-files", 11},
    {"status-shortcuts", 12},
    {"status-key", 13},
    {"final-heading", 14},
    {"final-text", 15},
    {"final-text-2", 16},
    {"stop-question", 17},
    {"missing-config", 19},
    {"missing-config-2", 20},
    {"yes", 21},
    {"no", 22},
};

// Only spaces and tabs are stripped, from both ends: "  a b\t" gives "a b", and an all-blank text
// gives "".
std::string trimmed(const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// Accepts a base-10 integer with nothing after it, within [low, high]; stoll throws when there are
// no digits or the number overflows long long, and that is returned as false, with value
// unchanged.
bool parse_int(const std::string& text, long long low, long long high, int32_t& value) {
    if (text.empty()) return false;
    size_t used = 0;
    long long number = 0;
    try {
        number = std::stoll(text, &used, 10);
    } catch (...) {
        return false;
    }
    if (used != text.size() || number < low || number > high) return false;
    value = static_cast<int32_t>(number);
    return true;
}

// Example: "#FF8000" builds rgb 0xFF8000, and the byte swap below stores 0x0080FF.
bool parse_colour(const std::string& text, uint32_t& colour) {
    if (text.size() != 7 || text[0] != '#') return false;
    uint32_t rgb = 0;
    for (size_t i = 1; i < 7; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return false;
        // Each hex digit shifts in four bits, so the six digits fill exactly 24 bits.
        rgb = (rgb << 4) | static_cast<uint32_t>(digit);
    }
    // "#RRGGBB" as written; the colour word keeps red in its lowest byte.
    colour = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

// value is written only for one of the four accepted words.
bool parse_switch(const std::string& text, bool& value) {
    if (text == "on" || text == "yes") {
        value = true;
    } else if (text == "off" || text == "no") {
        value = false;
    } else {
        return false;
    }
    return true;
}

// An empty file gives true with empty bytes; false comes only from a failed open or a read error.
bool read_file(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Applies one "key = value" line outside a text set; value is already Windows-1252.
bool apply_field(StampDescription& d, const std::string& key, const std::string& value,
                 const std::string& folder, std::string& error) {
    // The third slot catches "500 360 10". A missing height leaves h empty, which parse_int
    // rejects.
    if (key == "window-size") {
        std::istringstream parts(value);
        std::string w, h, extra;
        parts >> w >> h >> extra;
        if (!extra.empty() || !parse_int(w, 1, 100000, d.window_width) ||
            !parse_int(h, 1, 100000, d.window_height)) {
            error = "window-size needs a width and a height";
            return false;
        }
    } else if (key == "product") {
        d.product_name = value;
    } else if (key == "detail") {
        d.product_detail = value;
    } else if (key == "colours") {
        if (!parse_switch(value, d.colours_on)) {
            error = "colours must be on or off";
            return false;
        }
    } else if (key == "background-colour" || key == "heading-colour" || key == "text-colour" ||
               key == "line-colour") {
        // The reference picks the field that parse_colour writes, so one check serves all four
        // keys.
        uint32_t& colour = key == "background-colour" ? d.background_colour
                           : key == "heading-colour"  ? d.heading_colour
                           : key == "text-colour"     ? d.text_colour
                                                      : d.line_colour;
        if (!parse_colour(value, colour)) {
            error = key + " must be written #RRGGBB";
            return false;
        }
    } else if (key == "picture") {
        const char* placements[] = {"none", "tiled", "strip-left", "strip-top"};
        // The first word is the placement and the trimmed rest is the path. For example, "tiled
        // bg.png" gives "tiled" and "bg.png". With no blank, word is the whole value and path is
        // "".
        std::string word = value.substr(0, value.find_first_of(" \t"));
        std::string path = trimmed(value.substr(word.size()));
        d.picture_placement = -1;
        for (int i = 0; i < 4; ++i) {
            if (word == placements[i]) d.picture_placement = i;
        }
        // "none" must come without a path and the other three with one, so path is never empty
        // where path[0] is read below.
        if (d.picture_placement < 0 || (d.picture_placement == 0) != path.empty()) {
            error = "picture must be none, or tiled, strip-left or strip-top with a file";
            return false;
        }
        // Clearing it means a later "picture = none" drops a picture read by an earlier line.
        d.picture.clear();
        if (d.picture_placement > 0) {
            // A relative path is joined to folder, which parse_description has already ended with
            // "/".
            std::string full = path[0] == '/' ? path : folder + path;
            if (!read_file(full, d.picture) || d.picture.empty()) {
                error = "cannot read the picture " + full;
                return false;
            }
        }
    } else if (key == "line") {
        if (value != "none" && value != "short" && value != "full") {
            error = "line must be none, short or full";
            return false;
        }
        // "short" leaves both flags false.
        d.no_line = value == "none";
        d.full_width_line = value == "full";
    } else if (key == "menu-group") {
        d.menu_group = value;
    } else if (key == "removal") {
        if (value != "files" && value != "folder") {
            error = "removal must be files or folder";
            return false;
        }
        d.file_list_mode = value == "files";
    } else if (key == "second-list-folder") {
        // Naming the folder is what turns the second list on; write_file_proofs refuses a
        // description without it.
        d.second_list = true;
        d.second_list_folder = value;
    } else if (key == "registry-key") {
        d.registry_key = value;
    } else if (key == "desktop" || key == "menu") {
        auto& names = key == "desktop" ? d.desktop_names : d.menu_names;
        // The count is checked before the push, so the 128th name is refused. Only desktop and
        // menu names are capped here; file and second-file lists have no limit.
        if (names.size() == max_shortcut_names) {
            error = "more than 127 " + key + " shortcut names";
            return false;
        }
        names.push_back(value);
    } else if (key == "file") {
        d.file_names.push_back(value);
    } else if (key == "second-file") {
        d.second_names.push_back(value);
    } else {
        error = "unknown setting \"" + key + "\"";
        return false;
    }
    return true;
}

} // namespace

// Linear search through text_keys with an exact, case-sensitive match.
int text_number_for_key(const std::string& key) {
    for (const auto& entry : text_keys) {
        if (key == entry.key) return entry.number;
    }
    return -1;
}

bool parse_description(const std::string& text, const std::string& folder,
                       StampDescription& description, std::string& error) {
    // The description is reset so no earlier fields remain. On failure it keeps whatever was
    // applied before the bad line.
    description = StampDescription{};
    // "pics" becomes "pics/", so that "a.png" resolves to "pics/a.png"; an empty folder leaves
    // relative paths relative to the working directory.
    std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    TextSetDescription* set = nullptr;
    while (std::getline(lines, raw)) {
        ++number;
        // Dropping a trailing CR lets CRLF files read like LF ones. number counts every physical
        // line, blanks and comments included, so error line numbers match the file.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string problem;
        std::string converted;
        std::string where = "line " + std::to_string(number) + ": ";
        if (line[0] == '[') {
            // [texts N Name]
            bool closed = line.back() == ']';
            // For "[texts 25 Name]" this keeps "texts 25 Name". Without a closing bracket only "["
            // is cut off, and the check below rejects the line.
            std::istringstream header(line.substr(1, line.size() - (closed ? 2 : 1)));
            std::string word, language, name;
            header >> word >> language;
            // getline takes the rest of the header, inner spaces included, so a name may have
            // several words; its leading blank is trimmed before conversion.
            std::getline(header, name);
            if (!closed || word != "texts") {
                error = where + "a section is written [texts N Name]";
                return false;
            }
            // set is taken after emplace_back because appending can move the earlier sets; each
            // header sets it again.
            description.text_sets.emplace_back();
            set = &description.text_sets.back();
            if (!parse_int(language, 0, 0xFFFF, set->language)) {
                error = where + "the language number must be 0 to 65535";
                return false;
            }
            // The set's name is converted to the same code page as its texts.
            if (!utf8_to_code_page(trimmed(name), code_page_for_language(set->language), set->name,
                                   problem)) {
                error = where + problem;
                return false;
            }
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            error = where + "expected key = value";
            return false;
        }
        std::string key = trimmed(line.substr(0, equals));
        // The texts of a set are written in the code page of its language, all others in 1252.
        int code_page = set ? code_page_for_language(set->language) : western_code_page;
        // Conversion comes before the key is looked up, so a bad character is reported even for an
        // unknown key. For example, "ő" outside a set fails because Windows-1252 has no form for
        // it.
        if (!utf8_to_code_page(trimmed(line.substr(equals + 1)), code_page, converted, problem)) {
            error = where + problem;
            return false;
        }
        // After the first [texts] header, every key = value line belongs to a set, so general
        // fields must come before it.
        if (set) {
            int n = text_number_for_key(key);
            if (n < 0) {
                error = where + "unknown text \"" + key + "\"";
                return false;
            }
            // A repeated key overwrites the earlier text; keys never given stay empty.
            set->texts[n] = converted;
        } else if (!apply_field(description, key, converted, base, problem)) {
            error = where + problem;
            return false;
        }
    }
    if (description.text_sets.empty()) {
        error = "no text set: add at least one [texts N Name] section";
        return false;
    }
    return true;
}

bool read_description(const std::string& path, StampDescription& description, std::string& error) {
    std::string text;
    if (!read_file(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    // folder keeps its trailing slash so that pictures resolve beside the description. A bare file
    // name gives "", so pictures are looked up in the working directory.
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    if (!parse_description(text, folder, description, error)) {
        error = error.rfind("line ", 0) == 0 ? path + ":" + error.substr(5) : path + ": " + error;
        return false;
    }
    return true;
}
