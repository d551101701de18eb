// Sequential reading of the uninstall data: little-endian numbers, signed bytes and texts that end
// at a zero byte, CR, LF or CR LF. Every read past the end gives 0 or the empty text, so a cut or
// damaged block is read as it comes without ever leaving the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One position in a byte buffer that the caller keeps alive.
struct DataReader {
    std::string_view bytes;
    size_t pos = 0;
};

// a reader at position 0 of bytes
DataReader make_reader(std::string_view bytes);
// moves there; outside the buffer: to its end
void seek_reader(DataReader& reader, int64_t position);
// true when nothing is left to read
bool reader_at_end(const DataReader& reader);
// next 4 bytes, signed little-endian; 0 when fewer remain
int32_t read_int32(DataReader& reader);
// next byte as signed (-128..127); 0 at the end
int read_byte(DataReader& reader);
// bytes up to a zero, CR, LF or CR LF (consumed); "" at the end
std::string read_text(DataReader& reader);
// next count bytes, fewer at the end, none for count <= 0
std::string_view read_bytes(DataReader& reader, int64_t count);
// leading blanks, sign and digits as a number; 0 when none
int text_number(std::string_view text);
