// quillora-pack: makes, lists, extracts from and verifies content packs.
//
//   quillora-pack create OUT.pack [--raw] FILE...   members named after the files' names
//   quillora-pack list PACK                          name, uncompressed size, stored size
//   quillora-pack extract PACK MEMBER [-o FILE]      to standard output without -o
//   quillora-pack verify PACK                        exit 0 only when every member unpacks whole

#include "platform/pack/compressed_pack.h"
#include "platform/pack/pack.h"
#include "tools/pack/pack_writer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Exit status 2 marks a wrong command line, set apart from 1 for a failure while doing the work.
int usage() {
    std::cerr << "usage:\n"
                 "  quillora-pack create OUT.pack [--raw] FILE...\n"
                 "  quillora-pack list PACK\n"
                 "  quillora-pack extract PACK MEMBER [-o FILE]\n"
                 "  quillora-pack verify PACK\n";
    return 2;
}

int fail(const std::string& message) {
    std::cerr << "quillora-pack: " << message << "\n";
    return 1;
}

std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "--raw" may stand anywhere among the files and applies to every member, since the flag is only
// read after the loop. With no files at all the pack holds only its signature.
int create(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string out = argv[2];
    bool raw = false;
    std::vector<PackMember> members;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--raw") == 0) {
            raw = true;
            continue;
        }
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) return fail(std::string("cannot read ") + argv[i]);
        PackMember m;
        // Only the base name is kept, so "a/x.png" and "b/x.png" give two members both named
        // "x.png".
        m.name = base_name(argv[i]);
        m.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // bad() catches a read error partway through the file, which would otherwise pass as a
        // shorter member.
        if (in.bad()) return fail(std::string("cannot read ") + argv[i]);
        members.push_back(std::move(m));
    }
    std::string error;
    if (!write_pack(out, members, raw, error)) return fail(error);
    return 0;
}

// Opens path as a compressed pack with its directory walked; false with a message otherwise.
bool open_listing(const std::string& path, CompressedPack& pack) {
    if (!compressed_pack_open(path, pack)) {
        fail(path + " is not a pack (missing, unreadable, or no pack signature)");
        return false;
    }
    compressed_pack_walk(pack);
    return true;
}

int list(int argc, char** argv) {
    if (argc != 3) return usage();
    CompressedPack pack;
    if (!open_listing(argv[2], pack)) return 1;
    for (const CompressedEntry& e : pack.entries)
        std::cout << e.name << "\t" << e.size << "\t" << e.stored << "\n";
    compressed_pack_close(pack);
    return 0;
}

int extract(int argc, char** argv) {
    // Accepts exactly "extract PACK MEMBER" or "extract PACK MEMBER -o FILE"; anything else is a
    // usage error.
    if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "-o") == 0)) return usage();
    std::string name = argv[3];
    CompressedPack pack;
    if (!open_listing(argv[2], pack)) return 1;
    const CompressedEntry* e = compressed_pack_find(pack, name);
    if (!e) {
        compressed_pack_close(pack);
        return fail("no member named \"" + name + "\" in " + argv[2]);
    }
    // The listing handle only served to find the member and its size; the data is then read
    // through open_pack.
    compressed_pack_close(pack);
    int id = open_pack(-1, argv[2], pack_compressed);
    if (argc == 6) {
        int64_t n = unpack_to_file(id, argv[5], name);
        close_pack(id);
        if (n < 0)
            return fail("member \"" + name + "\" is damaged or " + argv[5] + " cannot be written");
        return 0;
    }
    std::vector<uint8_t> bytes;
    int64_t n = -1;
    // A declared size too big to allocate makes resize throw. It is caught and n stays -1, so the
    // member is reported damaged instead of the tool stopping.
    try {
        bytes.resize(size_t(e->size));
        n = unpack_to_memory(id, bytes.data(), int64_t(bytes.size()), name);
    } catch (const std::exception&) {
    }
    close_pack(id);
    if (n < 0) return fail("member \"" + name + "\" is damaged");
    // The bytes are written unchanged, so a binary member comes out byte for byte.
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // fflush is checked because a buffered write can fail only when flushed, as on a full disk or
    // a closed pipe.
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write to standard output");
}

int verify(int argc, char** argv) {
    if (argc != 3) return usage();
    CompressedPack pack;
    if (!open_listing(argv[2], pack)) return 1;
    // The entries are copied out before the listing handle is closed, so the loop below does not
    // depend on that handle.
    std::vector<CompressedEntry> entries = pack.entries;
    compressed_pack_close(pack);
    int id = open_pack(-1, argv[2], pack_compressed);
    int damaged = 0;
    for (const CompressedEntry& e : entries) {
        std::vector<uint8_t> bytes;
        int64_t n = -1;
        try {
            bytes.resize(size_t(e.size));
            n = unpack_to_memory(id, bytes.data(), int64_t(bytes.size()), e.name);
        } catch (const std::exception&) {
        }
        // A member is whole only when it unpacks to exactly its declared size; a short result and
        // a failure (n = -1) both count as damaged. The loop goes on so every damaged member is
        // named. With three members and one damaged, one line is printed and the exit status is 1.
        if (n != int64_t(e.size)) {
            std::cerr << "quillora-pack: member \"" << e.name << "\" is damaged\n";
            ++damaged;
        }
    }
    close_pack(id);
    if (damaged) return 1;
    std::cout << entries.size() << " members whole\n";
    return 0;
}

} // namespace

// The command in argv[1] picks the handler, which gets the full argv and checks its own count; an
// unknown command is a usage error.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    if (command == "create") return create(argc, argv);
    if (command == "list") return list(argc, argv);
    if (command == "extract") return extract(argc, argv);
    if (command == "verify") return verify(argc, argv);
    return usage();
}
