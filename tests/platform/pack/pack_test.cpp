// Packs of both kinds on real files in a temporary folder: packs written by the project's
// packer, hand-made containers for the damaged cases, and ZIP archives written with libarchive.

#include "platform/pack/pack.h"
#include "tests/platform/child_process.h"
#include "tools/pack/pack_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies each character of s into a byte. An empty string gives an empty vector, which the tests
// use for empty members.
std::vector<uint8_t> bytes_of(const std::string& s) {
    return {s.begin(), s.end()};
}

// Makes runs of seven equal bytes that cycle through 13 values, so the data compresses well. Every
// 300th index adds its own value, truncated to a byte, so the pattern is not purely periodic. For
// i = 300: 300/7 = 42, 42 % 13 = 3, 3 + 300 = 303, stored as 47.
std::vector<uint8_t> compressible(size_t size) {
    std::vector<uint8_t> v(size);
    for (size_t i = 0; i < size; ++i) v[i] = uint8_t((i / 7) % 13 + (i % 300 == 0 ? i : 0));
    return v;
}

// Reads the whole file as bytes. A missing file fails to open and so yields an empty vector.
std::vector<uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates p and writes the bytes unchanged in binary mode.
void write_file(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Appends the low `bytes` bytes of v, least significant first. For example, v = 0x0102 with bytes
// = 2 appends 0x02 and then 0x01.
void put_le(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Each test gets its own fresh folder. TearDown closes every pack before deleting the folder, so
// no pack number stays open into the next test.
class PackTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array rather
        // than a string literal.
        char tmpl[] = "/tmp/pack-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        close_all_packs();
        fs::remove_all(dir);
    }
    // A failed write is only an expectation carrying the packer's error text. The path is still
    // returned, so the test goes on and its later open of the pack fails.
    fs::path make_pack(const std::string& name, const std::vector<PackMember>& members,
                       bool raw = false) {
        fs::path p = dir / name;
        std::string error;
        EXPECT_TRUE(write_pack(p, members, raw, error)) << error;
        return p;
    }
    // Unpacks a member into a buffer of exactly its size (or size + slack).
    std::vector<uint8_t> unpack(int pack, const std::string& name, size_t size, int64_t* result) {
        // The buffer starts at exactly `size` bytes. It shrinks to the returned count only on
        // success; on -1 it keeps its full length.
        std::vector<uint8_t> buffer(size);
        *result = unpack_to_memory(pack, buffer.data(), int64_t(buffer.size()), name);
        if (*result >= 0) buffer.resize(size_t(*result));
        return buffer;
    }
};

TEST_F(PackTest, RawAndCompressedMembersUnpackIdentically) {
    std::vector<uint8_t> data = compressible(600000); // three chunks, the last one short
    fs::path raw = make_pack("raw.pack", {{"music.ogg", data}}, true);
    fs::path packed = make_pack("packed.pack", {{"music.ogg", data}});
    // The compressed pack must come out under a quarter of the raw one. This shows the compressed
    // form was really written, not stored raw.
    EXPECT_LT(fs::file_size(packed), fs::file_size(raw) / 4) << "the compressed form is kept";
    for (const fs::path& p : {raw, packed}) {
        int pack = open_pack(-1, p, pack_compressed);
        ASSERT_NE(pack, 0);
        int64_t n = 0;
        EXPECT_EQ(unpack(pack, "music.ogg", data.size(), &n), data) << p;
        EXPECT_EQ(n, int64_t(data.size()));
        // For this kind, a buffer too small for the whole member fails with -1. Compare the ZIP
        // kind, which fills a short buffer and returns its size.
        std::vector<uint8_t> short_buffer(data.size() - 1);
        EXPECT_EQ(
            unpack_to_memory(pack, short_buffer.data(), int64_t(short_buffer.size()), "music.ogg"),
            -1)
            << "a buffer one byte short";
        close_pack(pack);
    }
}

TEST_F(PackTest, LooksUpMembersByExactName) {
    // Two members share the exact name "card01.png" and a third differs only in case. "empty" has
    // no bytes at all.
    fs::path p = make_pack("names.pack", {{"card01.png", bytes_of("lower")},
                                          {"Card01.png", bytes_of("upper")},
                                          {"card01.png", bytes_of("second")},
                                          {"empty", {}}});
    // The pack is opened under number 3, and every later call addresses it by 3 rather than by the
    // returned value.
    ASSERT_NE(open_pack(3, p, pack_compressed), 0);
    int64_t n = 0;
    EXPECT_EQ(unpack(3, "card01.png", 100, &n), bytes_of("lower")) << "the first match wins";
    EXPECT_EQ(unpack(3, "Card01.png", 100, &n), bytes_of("upper")) << "letter case counts";
    unpack(3, "card1.png", 100, &n);
    EXPECT_EQ(n, -1) << "a missing member is -1, never 0";
    // A zero-sized buffer is enough for the empty member; its vector may have no storage at all.
    unpack(3, "empty", 0, &n);
    EXPECT_EQ(n, 0);
    // Number 99 was never opened in this test.
    EXPECT_EQ(unpack_to_memory(99, nullptr, 0, "empty"), -1) << "an empty pack number";
}

TEST_F(PackTest, OpenRejectsWhatIsNotAPack) {
    write_file(dir / "text.pack", bytes_of("not a pack at all"));
    // Two bytes, shorter than the four-byte signature the other containers start with.
    write_file(dir / "short.pack", bytes_of("2z"));
    EXPECT_EQ(open_pack(-1, dir / "missing.pack", pack_compressed), 0);
    EXPECT_EQ(open_pack(-1, dir / "text.pack", pack_compressed), 0);
    EXPECT_EQ(open_pack(-1, dir / "short.pack", pack_compressed), 0);
    EXPECT_EQ(open_pack(-1, dir / "text.pack", pack_zip), 0);
    EXPECT_EQ(open_pack(-1, dir / "text.pack", 2), 0) << "an unknown kind";
}

TEST_F(PackTest, ReadsTheOlderContainerForm) {
    // Each member is laid out as two 8-byte sizes (both the data length here), a 4-byte word whose
    // low 16 bits give the name length, a 4-byte word of all ones, then the name and the data.
    std::vector<uint8_t> f = bytes_of("1zlp");
    for (const std::string& name : {std::string("a.txt"), std::string("b.txt")}) {
        std::vector<uint8_t> data = bytes_of("contents of " + name);
        put_le(f, data.size(), 8);
        put_le(f, data.size(), 8);
        put_le(f, 0xABCD0000u | name.size(), 4); // only the low 16 bits count
        put_le(f, 0xFFFFFFFFu, 4);
        f.insert(f.end(), name.begin(), name.end());
        f.insert(f.end(), data.begin(), data.end());
    }
    write_file(dir / "old.pack", f);
    int pack = open_pack(-1, dir / "old.pack", pack_compressed);
    ASSERT_NE(pack, 0);
    int64_t n = 0;
    EXPECT_EQ(unpack(pack, "b.txt", 100, &n), bytes_of("contents of b.txt"));
}

TEST_F(PackTest, TruncatedPackKeepsTheMembersBeforeTheCut) {
    std::vector<uint8_t> big = compressible(5000);
    fs::path p = make_pack(
        "full.pack", {{"first", bytes_of("one")}, {"second", big}, {"third", bytes_of("three")}});
    std::vector<uint8_t> whole = read_file(p);
    // Cut inside the second member's data, then inside the third member's header.
    for (size_t cut : {size_t(4 + 18 + 5 + 3 + 18 + 6 + 10), whole.size() - 5 - 5 - 4}) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
        write_file(dir / "cut.pack", part);
        int pack = open_pack(-1, dir / "cut.pack", pack_compressed);
        ASSERT_NE(pack, 0);
        int64_t n = 0;
        EXPECT_EQ(unpack(pack, "first", 10, &n), bytes_of("one")) << "cut at " << cut;
        unpack(pack, "third", 10, &n);
        EXPECT_EQ(n, -1) << "cut at " << cut;
        close_pack(pack);
    }
}

// Builds a container with one compressed member whose stream bytes are given.
std::vector<uint8_t> container_with_stream(uint64_t member_size,
                                           const std::vector<uint8_t>& stream) {
    // The newer form is laid out as signature, 8-byte member size, 8-byte stored size, 2-byte name
    // length, then name and stream. That gives an 18-byte header per member.
    std::vector<uint8_t> f = bytes_of("2zlp");
    put_le(f, member_size, 8);
    put_le(f, stream.size(), 8);
    put_le(f, 1, 2);
    f.push_back('m');
    f.insert(f.end(), stream.begin(), stream.end());
    return f;
}

std::vector<uint8_t> stream_header(uint64_t size, uint64_t chunk) {
    // The stream header is a signature, four zero bytes, the 8-byte total size and the 8-byte
    // chunk size: 24 bytes before the first chunk.
    std::vector<uint8_t> s = bytes_of("1zlb");
    put_le(s, 0, 4);
    put_le(s, size, 8);
    put_le(s, chunk, 8);
    return s;
}

TEST_F(PackTest, DamagedStreamsAreRejected) {
    std::vector<uint8_t> good = stream_header(6, 4);
    // Chunk 1 "abcd": literal a, three literals; chunk 2 "ef".
    for (uint8_t b : std::vector<uint8_t>{'a', 0, 0, 'b', 'c', 'd', 'e', 0, 0, 'f'})
        good.push_back(b);
    struct Case {
        const char* what;
        uint64_t member_size;
        std::vector<uint8_t> stream;
    };
    // Copies the good stream and overwrites one byte. Index 3 is the last signature byte; index 26
    // is the third byte of the first chunk, two after 'a'.
    auto with = [&](size_t at, uint8_t value) {
        auto s = good;
        s[at] = value;
        return s;
    };
    // Dropping the last two bytes leaves the second chunk incomplete.
    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 2);
    std::vector<uint8_t> short_header = stream_header(6, 4);
    // Ten bytes end inside the 8-byte total-size field.
    short_header.resize(10);
    // Only the stream is damaged. The container around it is always well formed, so open_pack
    // succeeds and the damage must surface when unpacking. The size case passes member size 7
    // against a stream header of 6 with no chunk bytes.
    std::vector<Case> cases = {
        {"the good stream decodes", 6, good},
        {"wrong stream signature", 6, with(3, 'x')},
        {"stream size disagrees with the member", 7, stream_header(6, 4)},
        {"match before the start of the output", 6, with(26, 0x80)},
        {"truncated second chunk", 6, cut},
        {"chunk size zero", 6, stream_header(6, 0)},
        {"header claims 2^64 - 1 bytes", 0xFFFFFFFFFFFFFFFFull, stream_header(~0ull, ~0ull)},
        {"stream shorter than its header", 6, short_header},
    };
    for (const Case& c : cases) {
        // The same file name is rewritten for each case.
        write_file(dir / "damaged.pack", container_with_stream(c.member_size, c.stream));
        int pack = open_pack(-1, dir / "damaged.pack", pack_compressed);
        ASSERT_NE(pack, 0) << c.what;
        std::vector<uint8_t> buffer(64);
        int64_t n = unpack_to_memory(pack, buffer.data(), int64_t(buffer.size()), "m");
        // Both unpack paths run on every case, so memory and file decoding must reject the same
        // damage.
        int64_t f = unpack_to_file(pack, dir / "out.bin", "m");
        if (std::string(c.what) == "the good stream decodes") {
            EXPECT_EQ(n, 6);
            EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 6), "abcdef");
            EXPECT_EQ(f, 6);
            EXPECT_EQ(read_file(dir / "out.bin"), bytes_of("abcdef"));
            // The good case is first. Removing its output makes the later "no partial file" checks
            // meaningful.
            fs::remove(dir / "out.bin");
        } else {
            EXPECT_EQ(n, -1) << c.what;
            EXPECT_EQ(f, -1) << c.what;
            EXPECT_FALSE(fs::exists(dir / "out.bin")) << c.what << ": no partial file";
        }
        close_pack(pack);
    }
}

TEST_F(PackTest, UnpackToFileWritesWholeMembersOnly) {
    std::vector<uint8_t> data = compressible(300000);
    fs::path p = make_pack("files.pack", {{"data.bin", data}, {"empty", {}}});
    int pack = open_pack(-1, p, pack_compressed);
    ASSERT_NE(pack, 0);
    EXPECT_EQ(unpack_to_file(pack, dir / "data.bin", "data.bin"), int64_t(data.size()));
    EXPECT_EQ(read_file(dir / "data.bin"), data);
    // An empty member still creates a file, of length 0.
    EXPECT_EQ(unpack_to_file(pack, dir / "empty.bin", "empty"), 0);
    EXPECT_TRUE(fs::exists(dir / "empty.bin"));
    EXPECT_EQ(fs::file_size(dir / "empty.bin"), 0u);
    write_file(dir / "keep.bin", bytes_of("old"));
    EXPECT_EQ(unpack_to_file(pack, dir / "keep.bin", "missing"), -1);
    EXPECT_EQ(read_file(dir / "keep.bin"), bytes_of("old")) << "a failed unpack keeps the old file";
    // A target in a folder that does not exist fails.
    EXPECT_EQ(unpack_to_file(pack, dir / "no-such-folder" / "x", "data.bin"), -1);
    size_t files = 0;
    // Counts files.pack, data.bin, empty.bin and keep.bin. Any temporary file left by the unpacks
    // above, failed ones included, would raise the count above 4.
    for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 4u) << "no temporary files are left behind";
}

TEST_F(PackTest, EnumeratesCompressedMembers) {
    fs::path p = make_pack("list.pack", {{"a", bytes_of("1")}, {"dir/b", bytes_of("2")}});
    int pack = open_pack(-1, p, pack_compressed);
    // Before examine_pack, the entry queries have no current entry and give -1.
    EXPECT_EQ(pack_entry_is_folder(pack), -1);
    ASSERT_NE(examine_pack(pack), 0);
    std::vector<std::string> names;
    // Entries come back in the order they were written, each name whole, path included. After the
    // last one, next_pack_entry keeps returning 0.
    while (next_pack_entry(pack)) {
        names.push_back(pack_entry_name(pack));
        EXPECT_EQ(pack_entry_is_folder(pack), 0);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "dir/b"}));
    EXPECT_EQ(next_pack_entry(pack), 0);
}

// Names are written in UTF-8 with the ZIP's UTF-8 flag, as common archivers write them.
void write_zip(const fs::path& path,
               const std::vector<std::pair<std::string, std::string>>& entries) {
    // The thread's locale is switched to C.UTF-8 for the duration of the writing, and the previous
    // locale is restored at the end. The UTF-8 names are passed with the UTF-8 header charset
    // option.
    locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(0));
    ASSERT_NE(utf8, locale_t(0));
    locale_t previous = uselocale(utf8);
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_options(a, "hdrcharset=UTF-8");
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
    for (const auto& [name, data] : entries) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname_utf8(e, name.c_str());
        // A trailing slash marks a folder. It is written as a directory entry with mode 0755, size
        // 0 and no data.
        bool folder = !name.empty() && name.back() == '/';
        archive_entry_set_filetype(e, folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(e, folder ? 0755 : 0644);
        archive_entry_set_size(e, folder ? 0 : la_int64_t(data.size()));
        archive_write_header(a, e);
        if (!folder) archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    uselocale(previous);
    freelocale(utf8);
}

TEST_F(PackTest, ZipPacksEnumerateFoldersAndUnpackMembers) {
    // 3 << 20 is 3145728 bytes.
    std::string big(3 << 20, 'q'); // more than one 2 MiB piece
    write_zip(dir / "lang.pack", {{"langs/", ""},
                                  {"langs/en_GB.language", "English"},
                                  {"big.bin", big},
                                  {"Langs/EN_GB.language", "other"}});
    // The archive holds a folder entry and two members whose names differ only in case.
    int pack = open_pack(-1, dir / "lang.pack", pack_zip);
    ASSERT_NE(pack, 0);
    ASSERT_NE(examine_pack(pack), 0);
    std::vector<std::pair<std::string, int>> seen;
    while (next_pack_entry(pack))
        seen.push_back({pack_entry_name(pack), pack_entry_is_folder(pack)});
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"langs/", 1},
                                                              {"langs/en_GB.language", 0},
                                                              {"big.bin", 0},
                                                              {"Langs/EN_GB.language", 0}}));
    char buffer[32] = {};
    // The buffer has room, so the whole 7-byte member is copied and its length returned.
    EXPECT_EQ(unpack_to_memory(pack, buffer, sizeof buffer, "langs/en_GB.language"), 7);
    EXPECT_EQ(std::string(buffer, 7), "English");
    // Unlike the compressed kind, a short buffer here receives the first bytes of the member
    // rather than failing.
    EXPECT_EQ(unpack_to_memory(pack, buffer, 3, "Langs/EN_GB.language"), 3) << "at most the buffer";
    EXPECT_EQ(std::string(buffer, 3), "oth");
    // Lookup uses the full stored path; a bare base name does not match.
    EXPECT_EQ(unpack_to_memory(pack, buffer, sizeof buffer, "en_GB.language"), -1);
    EXPECT_EQ(unpack_to_file(pack, dir / "big.out", "big.bin"), int64_t(big.size()));
    EXPECT_EQ(fs::file_size(dir / "big.out"), big.size());
    EXPECT_EQ(unpack_to_file(pack, dir / "none.out", "nothing"), -1);
    // A failed unpack creates no file.
    EXPECT_FALSE(fs::exists(dir / "none.out"));
}

TEST_F(PackTest, ZipMemberNamesOutsideAsciiKeepTheirUtf8Form) {
    // The program runs in whatever locale it is given; names must not depend on it.
    const std::vector<std::string> names = {"Tür.language", "日本語.language", "ελληνικά/ß.txt"};
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : names) entries.push_back({name, "content of " + name});
    write_zip(dir / "names.pack", entries);
    int pack = open_pack(-1, dir / "names.pack", pack_zip);
    ASSERT_NE(pack, 0);
    ASSERT_NE(examine_pack(pack), 0);
    std::vector<std::string> seen;
    while (next_pack_entry(pack)) seen.push_back(pack_entry_name(pack));
    EXPECT_EQ(seen, names);
    for (const std::string& name : names) {
        char buffer[64] = {};
        int64_t n = unpack_to_memory(pack, buffer, sizeof buffer, name);
        // The max clamps a -1 result to 0 before the size_t conversion. A failed unpack then
        // compares as an empty string instead of a huge length.
        EXPECT_EQ(std::string(buffer, size_t(std::max<int64_t>(n, 0))), "content of " + name);
    }
}

// Only regular files open as packs: a FIFO (which would block the open until a writer comes),
// a device or a folder under the pack's name gives 0 at once.
TEST_F(PackTest, OnlyRegularFilesOpen) {
    // The FIFO has no writer.
    ASSERT_EQ(mkfifo((dir / "fifo.pack").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.pack");
    const fs::path refused[] = {dir / "fifo.pack", "/dev/null", dir / "folder.pack"};
    for (const fs::path& path : refused) {
        for (int kind : {pack_compressed, pack_zip}) {
            // The opening runs in a child process, so an open that blocks cannot hang the test. A
            // negative status is reported as blocked.
            int status = run_in_child([&] { return open_pack(-1, path, kind) == 0 ? 0 : 1; });
            EXPECT_EQ(status, 0) << path << " kind " << kind << (status < 0 ? ": blocked" : "");
            // A failed opening on a number in use leaves it empty.
            EXPECT_EQ(run_in_child([&] {
                          // Inside the child, number 5 first gets a real pack (status 2 if that
                          // fails). The refused path then goes to the same number, and
                          // examine_pack(5) must fail afterwards.
                          if (open_pack(5, make_pack("x.pack", {{"a", bytes_of("1")}}),
                                        pack_compressed) == 0)
                              return 2;
                          return open_pack(5, path, kind) == 0 && examine_pack(5) == 0 ? 0 : 1;
                      }),
                      0)
                << path;
        }
    }
}

TEST_F(PackTest, WholeMembersIntoBytesUpToALimit) {
    const std::string data(70000, 'z');
    // The member is 70000 bytes. The same names exist in both a ZIP and a compressed pack, and the
    // loop below runs identical checks on each.
    write_zip(dir / "lang.pack", {{"sub/", ""}, {"en_GB.language", data}, {"empty", ""}});
    fs::path compressed =
        make_pack("data.pack", {{"en_GB.language", bytes_of(data)}, {"empty", {}}});
    for (const auto& [path, kind] :
         {std::pair{dir / "lang.pack", pack_zip}, std::pair{compressed, pack_compressed}}) {
        // Labels any failure with the kind being checked.
        SCOPED_TRACE(kind);
        int pack = open_pack(-1, path, kind);
        ASSERT_NE(pack, 0);
        // The initial text shows that a successful unpack replaces the contents instead of
        // appending.
        std::string bytes = "left over";
        EXPECT_EQ(unpack_to_bytes(pack, "en_GB.language", bytes, int64_t(data.size())),
                  int64_t(data.size()));
        EXPECT_EQ(bytes, data);
        // A limit one byte below the member size fails and leaves the string empty.
        EXPECT_EQ(unpack_to_bytes(pack, "en_GB.language", bytes, int64_t(data.size()) - 1), -1)
            << "one byte over the limit";
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(unpack_to_bytes(pack, "empty", bytes, 100), 0);
        EXPECT_EQ(unpack_to_bytes(pack, "missing", bytes, 100), -1);
        // A negative limit fails.
        EXPECT_EQ(unpack_to_bytes(pack, "en_GB.language", bytes, -1), -1);
        close_pack(pack);
        // After close_pack, the same number no longer finds the member.
        EXPECT_EQ(unpack_to_bytes(pack, "en_GB.language", bytes, 100), -1) << "closed";
    }
}

} // namespace
