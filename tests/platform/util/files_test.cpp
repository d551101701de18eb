// Files and folders on a fresh temporary folder: sizes, making and deleting, listings with
// patterns, path parts and program parameters.
#include "platform/util/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a new folder from mkdtemp, which fills the XXXXXX in place (hence data()); dir
// keeps a trailing "/" and TearDown removes everything in it.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quillora_files_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + name, std::ios::binary) << bytes;
    }

    // Opens with -1 so the listing picks its own number, reads entries to the end, marks folders
    // with "/" and closes the number again.
    std::vector<std::string> listing(const std::string& folder, const std::string& pattern) {
        std::vector<std::string> names;
        int id = open_folder_listing(-1, folder, pattern);
        EXPECT_NE(id, 0) << folder << pattern;
        while (next_folder_entry(id)) {
            names.push_back(folder_entry_name(id) + (folder_entry_is_folder(id) ? "/" : ""));
        }
        close_folder_listing(id);
        return names;
    }

    std::string dir;
};

// file_size gives the byte count of a file, -1 for a missing path or an empty one, and -2 for any
// folder, with or without trailing separators.
TEST_F(FilesTest, SizesOfFilesAndFolders) {
    write("five.bin", "12345");
    write("empty.bin", "");
    fs::create_directory(dir + "sub");
    struct Case {
        std::string path;
        int64_t size;
    };
    const Case cases[] = {
        {dir + "five.bin", 5},
        {dir + "empty.bin", 0},
        {dir + "missing.bin", -1},
        {dir + "sub", -2},
        {dir + "sub/", -2},
        {dir + "sub//", -2},
        {dir, -2},
        {"/", -2},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(file_size(c.path), c.size) << c.path;
}

TEST_F(FilesTest, CreateFolderMakesOneLevel) {
    EXPECT_NE(create_folder(dir + "one"), 0);
    EXPECT_EQ(file_size(dir + "one"), -2);
    // Trailing blanks and separators are removed first.
    EXPECT_NE(create_folder(dir + "two/ \\ "), 0);
    EXPECT_EQ(file_size(dir + "two"), -2);
    EXPECT_TRUE(fs::exists(dir + "two"));
    // An existing folder gives 0, and only one level is made: a missing parent fails and is not
    // created. Paths that are empty or only blanks and separators fail.
    EXPECT_EQ(create_folder(dir + "one"), 0);
    EXPECT_EQ(create_folder(dir + "missing/child"), 0);
    EXPECT_FALSE(fs::exists(dir + "missing"));
    EXPECT_EQ(create_folder(""), 0);
    EXPECT_EQ(create_folder("  //"), 0);
}

TEST_F(FilesTest, DeleteHonoursReadOnlyUnlessForced) {
    write("plain.txt", "x");
    write("locked.txt", "x");
    ASSERT_EQ(chmod((dir + "locked.txt").c_str(), 0444), 0);
    fs::create_directory(dir + "folder");

    // Mode 0 refuses a read-only file, mode 2 deletes it anyway; a missing file or a folder gives
    // 0 even when forced.
    EXPECT_NE(delete_file(dir + "plain.txt", 0), 0);
    EXPECT_FALSE(fs::exists(dir + "plain.txt"));
    EXPECT_EQ(delete_file(dir + "locked.txt", 0), 0);
    EXPECT_TRUE(fs::exists(dir + "locked.txt"));
    EXPECT_NE(delete_file(dir + "locked.txt", 2), 0);
    EXPECT_FALSE(fs::exists(dir + "locked.txt"));
    EXPECT_EQ(delete_file(dir + "locked.txt", 2), 0);
    EXPECT_EQ(delete_file(dir + "folder", 2), 0);
    EXPECT_TRUE(fs::exists(dir + "folder"));
}

TEST_F(FilesTest, HomeAndTempFolders) {
    const char* old_tmp = std::getenv("TMPDIR");
    std::string saved = old_tmp != nullptr ? old_tmp : "";
    // temp_folder takes TMPDIR and adds the "/", falling back to "/tmp/" when it is unset; TMPDIR
    // is put back only if it was set before.
    setenv("TMPDIR", dir.substr(0, dir.size() - 1).c_str(), 1);
    EXPECT_EQ(temp_folder(), dir);
    unsetenv("TMPDIR");
    EXPECT_EQ(temp_folder(), "/tmp/");
    if (old_tmp != nullptr) setenv("TMPDIR", saved.c_str(), 1);

    std::string home = home_folder();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.back(), '/');
    EXPECT_EQ(file_size(home), -2);
}

// Patterns match without letter case, with * for any run and ? for one character; folders match
// too, and results arrive in byte order with dot-files included. An empty pattern lists like "*",
// and a pattern may name a subfolder.
TEST_F(FilesTest, ListingsMatchPatterns) {
    for (const char* name : {"en_GB.language", "DE_de.LANGUAGE", "hu.language.bak", "readme.txt",
                             "a1.txt", "ab1.txt", ".hidden"})
        write(name, "x");
    fs::create_directory(dir + "pics.language");
    fs::create_directory(dir + "sub");
    write("sub/inner.language", "x");

    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"*.language", {"DE_de.LANGUAGE", "en_GB.language", "pics.language/"}},
        {"?1.txt", {"a1.txt"}},
        {"a*1.txt", {"a1.txt", "ab1.txt"}},
        {"*.*.*", {"hu.language.bak"}},
        {"*",
         {".hidden", "DE_de.LANGUAGE", "a1.txt", "ab1.txt", "en_GB.language", "hu.language.bak",
          "pics.language/", "readme.txt", "sub/"}},
        {"",
         {".hidden", "DE_de.LANGUAGE", "a1.txt", "ab1.txt", "en_GB.language", "hu.language.bak",
          "pics.language/", "readme.txt", "sub/"}},
        {"*.png", {}},
        {"sub/*.language", {"inner.language"}},
    };
    for (const Case& c : cases) EXPECT_EQ(listing(dir, c.pattern), c.names) << c.pattern;
    // The separator between folder and pattern is added when missing.
    EXPECT_EQ(listing(dir.substr(0, dir.size() - 1), "*.txt"),
              (std::vector<std::string>{"a1.txt", "ab1.txt", "readme.txt"}));
}

// An explicit number such as 3 is used as given; a missing folder gives 0. Before the first
// next_folder_entry the name is empty, and a step gives 1 per entry and 0 at the end.
TEST_F(FilesTest, ListingNumbers) {
    write("a.txt", "x");
    EXPECT_EQ(open_folder_listing(-1, dir + "missing", "*"), 0);
    EXPECT_EQ(open_folder_listing(3, dir + "missing", "*"), 0);
    EXPECT_NE(open_folder_listing(3, dir, "*"), 0);
    EXPECT_EQ(folder_entry_name(3), "");
    EXPECT_EQ(next_folder_entry(3), 1);
    EXPECT_EQ(folder_entry_name(3), "a.txt");
    EXPECT_EQ(next_folder_entry(3), 0);
    // Opening the same number again starts a new listing.
    EXPECT_NE(open_folder_listing(3, dir, "*.none"), 0);
    EXPECT_EQ(next_folder_entry(3), 0);
    // After closing, stepping gives 0, the name is empty, and a second close is accepted.
    close_folder_listing(3);
    EXPECT_EQ(next_folder_entry(3), 0);
    EXPECT_EQ(folder_entry_name(3), "");
    EXPECT_EQ(folder_entry_is_folder(3), 0);
    close_folder_listing(3);
    // A failed opening on a number that holds a listing leaves the number empty.
    ASSERT_NE(open_folder_listing(4, dir, "*"), 0);
    EXPECT_EQ(open_folder_listing(4, dir + "missing", "*"), 0);
    EXPECT_EQ(next_folder_entry(4), 0);
    EXPECT_EQ(folder_entry_name(4), "");
}

// Both "/" and "\" separate folders; the extension is what follows the last dot of the name, so
// dots in the folder don't count, "name." has an empty one and ".hidden" has no bare name.
TEST(Paths, Parts) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* bare;
        const char* extension;
    };
    const Case cases[] = {
        {"/opt/game/Quillora.prefs", "/opt/game/", "Quillora.prefs", "Quillora", "prefs"},
        {"C:\\Games\\Quillora\\Log 2016.log", "C:\\Games\\Quillora\\", "Log 2016.log", "Log 2016",
         "log"},
        {"mixed/dir\\file.tar.gz", "mixed/dir\\", "file.tar.gz", "file.tar", "gz"},
        {"/opt/my.game/README", "/opt/my.game/", "README", "README", ""},
        {"/opt/game/", "/opt/game/", "", "", ""},
        {"name.", "", "name.", "name", ""},
        {".hidden", "", ".hidden", "", "hidden"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_folder_part(c.path), c.folder) << c.path;
        EXPECT_EQ(file_name_part(c.path, 0), c.name) << c.path;
        // file_name_part with 1 drops the extension and its dot.
        EXPECT_EQ(file_name_part(c.path, 1), c.bare) << c.path;
        EXPECT_EQ(extension_part(c.path), c.extension) << c.path;
    }
}

TEST(Program, FileNameIsThisExecutable) {
    std::string self = program_file_name();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.front(), '/');
    // The test binary is named util_files_test, so the path names this program itself.
    EXPECT_EQ(file_name_part(self, 0), "util_files_test");
    EXPECT_GT(file_size(self), 0);
}

// Blanks and tabs separate parts; quotes group text and are dropped even mid-part, "" gives an
// empty part, and an unclosed quote runs to the end.
TEST(Program, SplitCommandLine) {
    struct Case {
        const char* line;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"Quillora.exe /LOG", {"Quillora.exe", "/LOG"}},
        {"  a \t b  ", {"a", "b"}},
        {"\"C:\\Program Files\\Q.exe\" /LOG", {"C:\\Program Files\\Q.exe", "/LOG"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"\"\" x", {"", "x"}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_command_line(c.line), c.parts) << c.line;
}

TEST(Program, ParametersCanBeSet) {
    // Set parameters pass through the same quote removal, so "say \"hi\"" reads back as "say hi";
    // past the last one the text is empty.
    set_program_parameters({"/LOG", "say \"hi\""});
    EXPECT_EQ(count_program_parameters(), 2);
    EXPECT_EQ(next_program_parameter(), "/LOG");
    EXPECT_EQ(next_program_parameter(), "say hi");
    EXPECT_EQ(next_program_parameter(), "");
    set_program_parameters({});
    EXPECT_EQ(count_program_parameters(), 0);
    EXPECT_EQ(next_program_parameter(), "");
}

// Run in a child started with known arguments: writes what the process sees to the file named
// by QUILLORA_PARAMETER_PROBE.
TEST(Program, ParametersProbe) {
    const char* out = std::getenv("QUILLORA_PARAMETER_PROBE");
    if (out == nullptr) GTEST_SKIP() << "only run as the child of ParametersComeFromTheProcess";
    std::ofstream file(out, std::ios::binary);
    int count = count_program_parameters();
    file << count << "\n";
    for (int i = 0; i < count; ++i) file << next_program_parameter() << "\n";
}

// The test runs its own binary with a filter so only ParametersProbe runs in the child, then reads
// back what it saw.
TEST_F(FilesTest, ParametersComeFromTheProcess) {
    std::string self = program_file_name();
    std::string out = dir + "probe.txt";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("QUILLORA_PARAMETER_PROBE", out.c_str(), 1);
        // The filter argument itself counts among the five parameters, the program name does not;
        // quotes are removed and the empty argument is kept.
        execl(self.c_str(), self.c_str(), "--gtest_filter=Program.ParametersProbe", "/LOG",
              "two words", "\"quoted\"", "", static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit leaves the child without running exit handlers on
        // the copied test state.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only a normal exit with status 0 means the probe ran and passed.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream file(out, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "5\n--gtest_filter=Program.ParametersProbe\n/LOG\ntwo words\nquoted\n\n");
}

} // namespace
