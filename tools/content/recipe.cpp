// Reading recipe files into words, with error messages that point at the offending line.
#include "tools/content/recipe.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::vector<uint8_t> read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path + ": cannot be opened for reading");
    // The extra parentheses keep the declaration from being read as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // bad() flags a read error; reaching the end of the file does not set it.
    if (in.bad()) throw ContentError(path + ": could not be read");
    return bytes;
}

void write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Writes to a temporary file first, so a failed write leaves path untouched and the partial
    // file is removed.
    const std::string temporary = path + ".part";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) throw ContentError(path + ": cannot be opened for writing");
    // fwrite is skipped for empty bytes, so an empty vector gives an empty file.
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool closed = std::fclose(out) == 0;
    // Renames only after a complete write and a successful close.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw ContentError(path + ": could not be written");
    }
}

std::vector<RecipeLine> read_recipe(const std::string& path) {
    const std::vector<uint8_t> bytes = read_file_bytes(path);
    return recipe_lines(std::string(bytes.begin(), bytes.end()), path);
}

std::vector<RecipeLine> recipe_lines(const std::string& recipe, const std::string& file) {
    std::vector<RecipeLine> lines;
    std::istringstream in(recipe);
    std::string text;
    // Counts every physical line, blank and comment lines included, so the reported numbers match
    // the file.
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        RecipeLine line{file, number, {}};
        size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            // '\r' counts as a blank, so files with CRLF line ends read the same.
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#' && (line.words.empty() || i + 1 == text.size() ||
                                    text[i + 1] == ' ' || text[i + 1] == '\t')) {
                // '#' starts a comment only as the line's first word or when followed by a blank
                // or the line's end. "fill #f2b233 circle" keeps the colour, while "... 3 # big"
                // drops "# big".
                break;
            } else if (c == '"') {
                // A quoted word runs to the next quote, with no escapes; "" gives an empty word.
                const size_t end = text.find('"', i + 1);
                if (end == std::string::npos)
                    throw recipe_error(line, "a quoted word is not closed");
                line.words.push_back(text.substr(i + 1, end - i - 1));
                i = end + 1;
            } else {
                size_t end = i;
                while (end < text.size() && text[end] != ' ' && text[end] != '\t' &&
                       text[end] != '\r')
                    ++end;
                line.words.push_back(text.substr(i, end - i));
                i = end;
            }
        }
        // Lines without words are dropped, so every returned line has at least one word.
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

ContentError recipe_error(const RecipeLine& line, const std::string& message) {
    return ContentError(line.file + ":" + std::to_string(line.number) + ": " + message);
}

double number_word(const RecipeLine& line, size_t i) {
    if (i >= line.words.size())
        throw recipe_error(line, "a number is missing after \"" + line.words.back() + "\"");
    const std::string& word = line.words[i];
    char* end = nullptr;
    // errno is reset so that only a range error from this strtod counts.
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    // The whole word must parse: "12px" fails, "1e999" sets ERANGE, and "nan" and "inf" fail
    // isfinite.
    if (word.empty() || *end != '\0' || errno != 0 || !std::isfinite(value))
        throw recipe_error(line, "\"" + word + "\" is not a number");
    return value;
}

int integer_word(const RecipeLine& line, size_t i, int low, int high) {
    const double value = number_word(line, i);
    // Example for 0..255: "2.5" and "300" are both rejected.
    if (value != std::floor(value) || value < low || value > high)
        throw recipe_error(line, "\"" + line.words[i] + "\" is not a whole number from " +
                                     std::to_string(low) + " to " + std::to_string(high));
    return int(value);
}

Colour colour_words(const RecipeLine& line, size_t i) {
    return Colour{uint8_t(integer_word(line, i, 0, 255)),
                  uint8_t(integer_word(line, i + 1, 0, 255)),
                  uint8_t(integer_word(line, i + 2, 0, 255))};
}

Palette read_palette(const std::string& path) {
    return palette_from_lines(read_recipe(path));
}

Palette palette_from_lines(const std::vector<RecipeLine>& lines) {
    Palette palette;
    for (const RecipeLine& line : lines) {
        if (line.words.size() != 4) throw recipe_error(line, "expected: name red green blue");
        // A name that appears twice keeps its last colour.
        palette[line.words[0]] = colour_words(line, 1);
    }
    return palette;
}

Colour palette_colour(const Palette& palette, const std::string& name) {
    const auto found = palette.find(name);
    if (found == palette.end()) throw ContentError("the palette has no colour \"" + name + "\"");
    return found->second;
}
