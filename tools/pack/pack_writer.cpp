// Writes compressed-container packs: "2zlp", then per member an 18-byte header (uncompressed
// size, stored size, name length), the name and the data, stored raw unless the "1zlb" stream
// of 262144-byte BriefLZ chunks is smaller.

#include "tools/pack/pack_writer.h"

#include "tools/pack/brieflz_compress.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Each chunk of 256 KiB is compressed on its own, and this size is also written into the stream's
// header.
constexpr uint64_t ChunkSize = 262144;

// The lowest byte goes first: put_le(out, 0x1234, 2) appends 0x34, then 0x12.
void put_le(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> compressed_stream(const std::vector<uint8_t>& bytes) {
    // The header is "1zlb", four zero bytes, then the total size and the chunk size as 8-byte
    // fields. After it come the chunks' compressed forms back to back, with no length between
    // them. A 600000-byte member gives chunks of 262144, 262144 and 75712 bytes.
    std::vector<uint8_t> stream = {'1', 'z', 'l', 'b', 0, 0, 0, 0};
    put_le(stream, bytes.size(), 8);
    put_le(stream, ChunkSize, 8);
    for (size_t at = 0; at < bytes.size(); at += ChunkSize) {
        size_t piece = std::min<size_t>(ChunkSize, bytes.size() - at);
        brieflz_compress(bytes.data() + at, piece, stream);
    }
    return stream;
}

} // namespace

std::vector<uint8_t> pack_bytes(const std::vector<PackMember>& members, bool raw,
                                std::string& error) {
    std::vector<uint8_t> out = {'2', 'z', 'l', 'p'};
    for (const PackMember& m : members) {
        if (m.name.size() > 65535) {
            error = "member name longer than 65535 bytes: " + m.name.substr(0, 40) + "...";
            return {};
        }
        std::vector<uint8_t> stream;
        if (!raw && !m.bytes.empty()) stream = compressed_stream(m.bytes);
        // A member is kept compressed only when that is strictly smaller. An empty member, or one
        // that does not shrink, is stored raw with its stored size equal to its size.
        bool keep_compressed = !stream.empty() && stream.size() < m.bytes.size();
        const std::vector<uint8_t>& data = keep_compressed ? stream : m.bytes;
        // This writes the 18-byte member header: uncompressed size, stored size, then name length.
        put_le(out, m.bytes.size(), 8);
        put_le(out, data.size(), 8);
        put_le(out, m.name.size(), 2);
        out.insert(out.end(), m.name.begin(), m.name.end());
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

bool write_pack(const std::string& path, const std::vector<PackMember>& members, bool raw,
                std::string& error) {
    const std::vector<uint8_t> out = pack_bytes(members, raw, error);
    // Even with no members the bytes hold "2zlp", so an empty result means only that pack_bytes
    // failed.
    if (out.empty()) return false;
    std::string temporary = path + ".part" + std::to_string(getpid());
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // errno is saved at once, before fclose can overwrite it.
    int reason = ok ? 0 : errno;
    // fclose flushes the stdio buffer, so a write error can first show here.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        std::remove(temporary.c_str());
        error = "cannot write " + path + ": " + std::strerror(reason);
        return false;
    }
    return true;
}
