// The proofs themselves: SHA-256 against published test vectors, the proof file's lines, and the
// programs a desktop entry starts.
#include "tests/uninstaller/test_files.hpp"
#include "uninstaller/ownership.hpp"
#include "uninstaller/sha256.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(Sha256, PublishedVectorsForBytesAndFiles) {
    struct Case {
        std::string bytes;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    TempFolder temp;
    for (const Case& c : cases) {
        EXPECT_EQ(sha256_hex(c.bytes), c.digest) << c.bytes.size();
        write_file(temp / "file", c.bytes);
        int fd = open((temp / "file").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        uint64_t size = 7;
        EXPECT_EQ(sha256_hex_of_file(fd, size), c.digest);
        EXPECT_EQ(size, c.bytes.size());
        close(fd);
    }
}

TEST(FileProofs, WellFormedLinesOnly) {
    const std::string digest = sha256_hex("abc");
    std::string upper = digest;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string text = file_proof_line("a.bin", 3, digest) + "12 " + upper +
                       " sub/with blank.txt\r\n" + "x 3 " + digest + " bad-size\n" + "3 " +
                       digest.substr(1) + " short-digest\n" + "3 " + digest + "\n" + "\n" + "3 " +
                       digest + "  two-blanks";
    auto proofs = read_file_proofs(text);
    ASSERT_EQ(proofs.size(), 3u);
    EXPECT_EQ(proofs["a.bin"].size, 3u);
    EXPECT_EQ(proofs["a.bin"].sha256, digest);
    EXPECT_EQ(proofs["sub/with blank.txt"].size, 12u);
    EXPECT_EQ(proofs["sub/with blank.txt"].sha256, digest);
    // The name is everything after the second blank, blanks included.
    EXPECT_EQ(proofs.count(" two-blanks"), 1u);
}

TEST(DesktopEntries, ProgramsOfExecAndTryExec) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> programs;
    };
    const Case cases[] = {
        {"quoted Exec with arguments",
         "[Desktop Entry]\nExec=\"/g/Quillora Game/Q\" /KEYS\n",
         {"/g/Quillora Game/Q"}},
        {"plain Exec", "[Desktop Entry]\nExec=/g/Q %f\n", {"/g/Q"}},
        {"escapes",
         "[Desktop Entry]\nExec=\"/g/a\\\\\"b\"\nTryExec=/g/with\\sblank\n",
         {"/g/a\"b", "/g/with blank"}},
        {"blanks around the equals sign", "[Desktop Entry]\nExec = /g/Q\n", {"/g/Q"}},
        {"other groups do not count",
         "[Desktop Action x]\nExec=/g/Q\n[Desktop Entry]\nExec=/usr/bin/other\n",
         {"/usr/bin/other"}},
        {"localised keys are other keys", "[Desktop Entry]\nExec[de]=/g/Q\n", {}},
        {"relative program", "[Desktop Entry]\nExec=Q\n", {}},
        {"unclosed quote", "[Desktop Entry]\nExec=\"/g/Q\n", {}},
        {"comment", "[Desktop Entry]\n# Exec=/g/Q\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(desktop_entry_programs(c.text), c.programs) << c.name;
}

TEST(DesktopEntries, InsideTheInstallationFolder) {
    const std::vector<std::string> folders = {"/home/a/Games/Quillora", "/data/games/Quillora"};
    struct Case {
        const char* program;
        bool inside;
    };
    const Case cases[] = {
        {"/home/a/Games/Quillora/Quillora", true},
        {"/data/games/Quillora/bin/Quillora", true},
        {"/home/a/Games/Quillora", false},
        {"/home/a/Games/Quillora2/Quillora", false},
        {"/home/a/Games/Quillora/../Other/x", false},
        {"/home/a/Games/Quillora/./Quillora", true},
        {"/usr/bin/firefox", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inside_installation(c.program, folders), c.inside) << c.program;
    EXPECT_FALSE(inside_installation("/x/y", {"/"}));
    EXPECT_FALSE(inside_installation("/x/y", {""}));
}

TEST(ShortcutNames, PlainDesktopNamesOnly) {
    for (const char* name : {"Quillora.desktop", "Uninstall Quillora.desktop", "a.b.desktop"}) {
        EXPECT_TRUE(plain_shortcut_name(name)) << name;
    }
    for (const char* name : {".desktop", ".hidden.desktop", "sub/Q.desktop", "Q.desktop/",
                             "mimeapps.list", "Q.Desktop", "", "../Q.desktop"}) {
        EXPECT_FALSE(plain_shortcut_name(name)) << name;
    }
}

TEST(KeyRecords, TheFolderAsWritten) {
    const std::vector<std::string> folders = {"/home/a/Games/Quillora"};
    EXPECT_TRUE(key_records_folder("/home/a/Games/Quillora/", folders));
    EXPECT_TRUE(key_records_folder("/home/a/Games/Quillora", folders));
    EXPECT_TRUE(key_records_folder("/home/a//Games/./Quillora/\n", folders));
    EXPECT_FALSE(key_records_folder("/home/a/Games/", folders));
    EXPECT_FALSE(key_records_folder("/home/a/Games/Quillora/../Quillora", folders));
    EXPECT_FALSE(key_records_folder("", folders));
    EXPECT_FALSE(key_records_folder("/", {"/"}));
}

} // namespace
