// Sequential reading of the uninstall data: little-endian numbers, signed bytes and texts that end
// at a zero byte, CR, LF or CR LF. A read past the end gives 0 or what was left, never leaves the
// buffer, and marks the reader damaged so that the caller can tell a whole block from a cut one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One position in a byte buffer that the caller keeps alive.
struct DataReader {
    std::string_view bytes;
    size_t pos = 0;
    bool damaged = false;
};

// a reader at position 0 of bytes
DataReader make_reader(std::string_view bytes);
// moves there; outside the buffer: to its end, marked damaged
void seek_reader(DataReader& reader, int64_t position);
// true when nothing is left to read
bool reader_at_end(const DataReader& reader);
// next 4 bytes, signed little-endian; 0 (damaged) when fewer remain
int32_t read_int32(DataReader& reader);
// next byte as signed (-128..127); 0 (damaged) at the end
int read_byte(DataReader& reader);
// bytes up to a zero, CR, LF or CR LF (consumed); what is left (damaged) without a terminator
std::string read_text(DataReader& reader);
// next count bytes; fewer (damaged) at the end; none for count <= 0
std::string_view read_bytes(DataReader& reader, int64_t count);
// leading blanks, sign and digits as a number; 0 when none
int text_number(std::string_view text);
