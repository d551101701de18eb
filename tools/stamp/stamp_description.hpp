// The description file of packwright-stamp: readable UTF-8 text naming every field of the
// uninstall data, converted here to the Windows-1252 the block carries.
#pragma once

#include "tools/stamp/block_writer.hpp"

#include <string>

int text_number_for_key(const std::string& key); // the text's number (1-22) for a key such as
                                                 // "welcome-heading"; -1 when unknown
bool parse_description(
    const std::string& text, const std::string& folder, StampDescription& description,
    std::string& error); // true with every field set; false with "line N: ..." for the first
                         // mistake; a picture path is read relative to folder
bool read_description(
    const std::string& path, StampDescription& description,
    std::string& error); // parse_description on the file, pictures relative to its folder; false
                         // with "PATH:N: ..." or when unreadable
