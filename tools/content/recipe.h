// Recipe files of the content generator: plain text, one instruction a line, words separated by
// blanks, "quoted words" may hold blanks; a "#" that opens a line or stands alone before a blank
// starts a comment (so colours such as #f2b233 are words). Readers report mistakes with the
// file name and line number so a content maker can find them at once.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A mistake in a recipe or a failure to write an output; its text names the file and line.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One instruction line: its words and where it came from.
struct RecipeLine {
    std::string file;
    int number = 0;
    std::vector<std::string> words;
};

// An opaque colour.
struct Colour {
    uint8_t red = 0, green = 0, blue = 0;
};

// The named colours of the palette recipe.
using Palette = std::map<std::string, Colour>;

// The instruction lines of a recipe file; throws ContentError when it cannot be read.
std::vector<RecipeLine> read_recipe(const std::string& path);
// The whole file as bytes; throws ContentError when it cannot be read.
std::vector<uint8_t> read_file_bytes(const std::string& path);
// Writes bytes to a file (through a temporary file and a rename); throws ContentError on failure.
void write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The instruction lines of recipe text, attributed to file; throws ContentError on a bad line.
std::vector<RecipeLine> recipe_lines(const std::string& recipe, const std::string& file);
// A ContentError naming the line's file and number with the message.
ContentError recipe_error(const RecipeLine& line, const std::string& message);
// Word i as a number; throws ContentError naming the line when missing or not a number.
double number_word(const RecipeLine& line, size_t i);
// Word i as a whole number in [low, high]; throws ContentError naming the line otherwise.
int integer_word(const RecipeLine& line, size_t i, int low, int high);
// Words i, i+1, i+2 as a colour of 0..255 parts; throws ContentError naming the line otherwise.
Colour colour_words(const RecipeLine& line, size_t i);
// The palette recipe's colours by name; throws ContentError on a bad line.
Palette read_palette(const std::string& path);
// The colours of palette recipe lines by name; throws ContentError on a bad line.
Palette palette_from_lines(const std::vector<RecipeLine>& lines);
// The named colour; throws ContentError when the palette lacks it.
Colour palette_colour(const Palette& palette, const std::string& name);
