// Reading primitives over an in-memory copy of the uninstaller's data.
#include "uninstaller/data_reader.hpp"

#include <climits>

DataReader make_reader(std::string_view bytes) {
    return DataReader{bytes, 0};
}

// An out-of-range position parks the reader at the end and marks it damaged, so later reads fail
// too. pos never passes bytes.size(), which the subtraction in read_int32 relies on.
void seek_reader(DataReader& reader, int64_t position) {
    if (position < 0 || static_cast<uint64_t>(position) > reader.bytes.size()) {
        reader.pos = reader.bytes.size();
        reader.damaged = true;
        return;
    }
    reader.pos = static_cast<size_t>(position);
}

bool reader_at_end(const DataReader& reader) {
    return reader.pos >= reader.bytes.size();
}

// Little-endian: bytes 01 00 00 00 read as 1. With fewer than four bytes left it returns 0, moves
// to the end and marks damage.
int32_t read_int32(DataReader& reader) {
    if (reader.bytes.size() - reader.pos < 4) {
        reader.pos = reader.bytes.size();
        reader.damaged = true;
        return 0;
    }
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(reader.bytes[reader.pos + i]);
    }
    reader.pos += 4;
    return static_cast<int32_t>(value);
}

// The byte is read as signed char, so 0xFF gives -1; the range is -128 to 127.
int read_byte(DataReader& reader) {
    if (reader_at_end(reader)) {
        reader.damaged = true;
        return 0;
    }
    return static_cast<signed char>(reader.bytes[reader.pos++]);
}

// The text stops at NUL, CR or LF, and a CR LF pair is consumed as one ending. Reaching the end
// without an ending still returns the text but marks damage.
std::string read_text(DataReader& reader) {
    size_t start = reader.pos;
    size_t end = start;
    while (end < reader.bytes.size() && reader.bytes[end] != '\0' && reader.bytes[end] != '\r' &&
           reader.bytes[end] != '\n') {
        ++end;
    }
    std::string text(reader.bytes.substr(start, end - start));
    if (end < reader.bytes.size()) {
        bool crlf = reader.bytes[end] == '\r' && end + 1 < reader.bytes.size() &&
                    reader.bytes[end + 1] == '\n';
        end += crlf ? 2 : 1;
    } else {
        reader.damaged = true;
    }
    reader.pos = end;
    return text;
}

// A short read returns whatever is left and marks damage; a count of zero or less reads nothing.
std::string_view read_bytes(DataReader& reader, int64_t count) {
    if (count <= 0) return {};
    size_t left = reader.bytes.size() - reader.pos;
    size_t take = static_cast<uint64_t>(count) < left ? static_cast<size_t>(count) : left;
    if (take < static_cast<uint64_t>(count)) reader.damaged = true;
    std::string_view part = reader.bytes.substr(reader.pos, take);
    reader.pos += take;
    return part;
}

// Parsed like atoi: leading blanks and one sign are skipped and reading stops at the first
// non-digit, so "12ab" gives 12 and "" gives 0.
int text_number(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Saturate rather than overflow on absurdly long digit runs.
        if (value < INT_MAX) value = value * 10 + (text[i] - '0');
        ++i;
    }
    // A negative overflow clamps to -INT_MAX, not INT_MIN.
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
}
