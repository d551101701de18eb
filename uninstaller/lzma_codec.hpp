// The packed form of the window picture: 5 bytes of LZMA properties followed by a raw LZMA stream.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// true with exactly unpacked_size bytes in out; false when the data is damaged or ends early
bool unpack_lzma(std::string_view packed, size_t unpacked_size, std::string& out);
// true with the properties and stream in out; false when the encoder fails
bool pack_lzma(std::string_view data, std::string& out);
