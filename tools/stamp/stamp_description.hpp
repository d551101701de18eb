// The description file of packwright-stamp: readable UTF-8 text naming every field of the
// uninstall data, converted here to the Windows code pages the block carries: each text set
// in that of its language, everything else in Windows-1252.
#pragma once

#include "tools/stamp/block_writer.hpp"

#include <string>

// the text's number (1-22) for a key such as "welcome-heading"; -1 when unknown
int text_number_for_key(const std::string& key);
// true with every field (pictures read from folder); false with "line N: ..." for the first mistake
bool parse_description(const std::string& text, const std::string& folder,
                       StampDescription& description, std::string& error);
// parse_description on the file, pictures beside it; false with "PATH:N: ..." or when unreadable
bool read_description(const std::string& path, StampDescription& description, std::string& error);
