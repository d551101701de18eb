// Preferences files: the reading syntax over a table of small files, writing and its exact
// bytes, and the atomic rewrite.
#include "platform/util/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../child_process.h"

namespace fs = std::filesystem;

namespace {

// The three bytes of the UTF-8 byte-order mark, which written files start with and which marks a
// read file as UTF-8.
constexpr const char* Bom = "\xEF\xBB\xBF";

class PreferencesTest : public ::testing::Test {
  protected:
    // Each test works in a new mkdtemp folder holding one preferences path.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quillora_prefs_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
        path = dir + "Quillora.prefs";
    }
    void TearDown() override {
        // release_preferences first, so a test that stopped midway leaves no open preferences for
        // the next.
        release_preferences();
        fs::remove_all(dir);
    }

    void write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    std::string read() {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Counting entries shows whether a rewrite left any temporary file behind.
    int files_in_folder() {
        int count = 0;
        for ([[maybe_unused]] auto& entry : fs::directory_iterator(dir)) ++count;
        return count;
    }

    std::string dir;
    std::string path;
};

// What the game writes at its normal end.
void save_settings(const std::string& path, const std::string& language) {
    // ASSERT_NE inside this void helper returns only from the helper; the calling test goes on.
    ASSERT_NE(create_preferences(path), 0);
    add_preference_comment("Quillora 1.0 Preferences");
    select_preference_group("Settings");
    write_preference_text("Language", language);
    write_preference_integer("Music", 1);
    write_preference_integer("GameScreen", 2);
    write_preference_text("ScreenMode", "1280x720");
    ASSERT_NE(close_preferences(), 0);
}

// The exact bytes of save_settings: the mark, an empty line, CRLF endings, a "; " comment and "Key
// = value" with a blank each side of "=".
const std::string SevenLines = std::string(Bom) + "\r\n"
                                                  "; Quillora 1.0 Preferences\r\n"
                                                  "[Settings]\r\n"
                                                  "Language = en_GB\r\n"
                                                  "Music = 1\r\n"
                                                  "GameScreen = 2\r\n"
                                                  "ScreenMode = 1280x720\r\n";

// Each case writes a small file, opens it, selects a group and reads one key as text and integer.
// Names ignore ASCII letter case only; bytes above 0x7F are Latin-1 unless the mark is present;
// the first of duplicate groups and keys wins; keys before any header belong to group "".
TEST_F(PreferencesTest, ReadingSyntax) {
    struct Case {
        const char* name;
        std::string file;
        const char* group;
        const char* key;
        const char* text; // "<default>" when the key is missing
        int32_t integer;  // -99 when the key is missing
    };
    const Case cases[] = {
        {"lower-case names", "[settings]\r\nlanguage = de_DE\r\n", "Settings", "LANGUAGE", "de_DE",
         0},
        {"Latin-1 byte E9", "[Settings]\r\nLanguage = caf\xE9\r\n", "Settings", "Language",
         "caf\u00e9", 0},
        {"UTF-8 without mark is Latin-1", "[S]\nName = \xC3\xA9\n", "S", "Name", "\u00c3\u00a9", 0},
        {"byte-order mark", std::string(Bom) + "[Settings]\r\nLanguage = caf\xC3\xA9\r\n",
         "Settings", "Language", "caf\u00e9", 0},
        {"missing group", "[Other]\r\nLanguage = en_GB\r\n", "Settings", "Language", "<default>",
         -99},
        {"missing key", "[Settings]\r\nMusic = 0\r\n", "Settings", "Language", "<default>", -99},
        {"no file content", "", "Settings", "Music", "<default>", -99},
        {"blanks and tabs around value", "[Settings]\r\n \t Music \t=\t  7 \t \r\n", "Settings",
         "Music", "7", 7},
        {"blanks inside value kept", "[S]\nTitle =  two  words \n", "S", "Title", "two  words", 0},
        {"duplicate group, first counts", "[Settings]\nMusic=0\n[Settings]\nMusic=1\n", "Settings",
         "Music", "0", 0},
        {"keys of a later duplicate group are not seen", "[S]\nA=1\n[s]\nB=2\n", "S", "B",
         "<default>", -99},
        {"duplicate key, first counts", "[S]\nMusic=5\nmusic=7\n", "S", "MUSIC", "5", 5},
        {"line without equals is no key", "[S]\nMusic\nMusic = 3\n", "S", "Music", "3", 3},
        {"only a line without equals", "[S]\nMusic\n", "S", "Music", "<default>", -99},
        {"keys before the first header", "Top = 4\n[S]\nTop = 5\n", "", "Top", "4", 4},
        {"header-less keys are not in a group", "Top = 4\n[S]\n", "S", "Top", "<default>", -99},
        {"comment is no key", "[S]\n; Music = 1\n  ;Music=2\nMusic = 3\n", "S", "Music", "3", 3},
        {"semicolon inside a value", "[S]\nName = a;b\n", "S", "Name", "a;b", 0},
        {"header without closing bracket", "[Settings\nMusic = 6\n", "Settings", "Music", "6", 6},
        {"text after the bracket is ignored", "[Settings] ; note\nMusic = 6\n", "Settings", "Music",
         "6", 6},
        {"indented header", "  \t[Settings]\nMusic = 8\n", "Settings", "Music", "8", 8},
        {"only A-Z ignore case", "[Gr\xC3\xA9]\nA = 1\n", "GR\xC3\x89", "A", "<default>", -99},
        {"CR alone ends lines", "[S]\rMusic = 9\rOther = 1\r", "S", "Music", "9", 9},
        {"LF CR and blank lines", "[S]\n\r\n\n\r  \t \nMusic = 9\n", "S", "Music", "9", 9},
        {"last line without line end", "[S]\nMusic = 11", "S", "Music", "11", 11},
        {"equals inside the value", "[S]\nA = b=c\n", "S", "A", "b=c", 0},
        {"trailing blanks of key removed", "[S]\nKey \t = v\n", "S", "Key", "v", 0},
        {"empty value", "[S]\nA =\n", "S", "A", "", 0},
        {"integer with letters", "[S]\nA = -12abc\n", "S", "A", "-12abc", -12},
        {"integer with plus sign", "[S]\nA = +42\n", "S", "A", "+42", 42},
        {"integer without digits", "[S]\nA = abc\n", "S", "A", "abc", 0},
        {"integer sign alone", "[S]\nA = -\n", "S", "A", "-", 0},
        {"integer wraps to 32 bits", "[S]\nA = 4294967297\n", "S", "A", "4294967297", 1},
        {"integer minimum", "[S]\nA = -2147483648\n", "S", "A", "-2147483648", INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.file);
        // Each open replaces the previous file in memory, and a close after reading only returns
        // nonzero.
        ASSERT_NE(open_preferences(path), 0);
        select_preference_group(c.group);
        EXPECT_EQ(read_preference_text(c.key, "<default>"), c.text);
        // The integer is read from an optional sign and the digits after it, stopping at the first
        // other character, and wraps to 32 bits: 4294967297 is 2^32 + 1, so 1. Without digits it
        // is 0.
        EXPECT_EQ(read_preference_integer(c.key, -99), c.integer);
        EXPECT_NE(close_preferences(), 0);
    }
}

// Group "" holds the keys before the first header; selecting a missing group gives 0, and
// afterwards reads, even of Loose, give their defaults.
TEST_F(PreferencesTest, SelectingGroups) {
    write("Loose = 1\n[Settings]\nA = 1\n[Other]\n");
    ASSERT_NE(open_preferences(path), 0);
    EXPECT_EQ(select_preference_group("SETTINGS"), 1);
    EXPECT_EQ(select_preference_group("other"), 1);
    EXPECT_EQ(select_preference_group(""), 1);
    EXPECT_EQ(read_preference_text("Loose", "-"), "1");
    EXPECT_EQ(select_preference_group("Missing"), 0);
    EXPECT_EQ(read_preference_text("A", "-"), "-");
    EXPECT_EQ(read_preference_text("Loose", "-"), "-");
    close_preferences();
}

// A create replaces the whole old content.
TEST_F(PreferencesTest, WritingGivesExactlyTheSevenLines) {
    save_settings(path, "en_GB");
    EXPECT_EQ(read(), SevenLines);

    // Whatever the file held before is replaced.
    write("; old comment\r\n[Extra]\r\nA = 1\r\n[Settings]\r\nMusic = 0\r\nOther = x\r\n");
    save_settings(path, "en_GB");
    EXPECT_EQ(read(), SevenLines);
    EXPECT_EQ(files_in_folder(), 1);

    ASSERT_NE(open_preferences(path), 0);
    EXPECT_EQ(select_preference_group("Settings"), 1);
    EXPECT_EQ(read_preference_text("Language", ""), "en_GB");
    EXPECT_EQ(read_preference_integer("Music", 0), 1);
    EXPECT_EQ(read_preference_integer("GameScreen", 0), 2);
    EXPECT_EQ(read_preference_text("ScreenMode", ""), "1280x720");
    EXPECT_NE(close_preferences(), 0);
    // Reading only never rewrites the file.
    EXPECT_EQ(read(), SevenLines);
}

// Writes stay in memory until close_preferences; release_preferences drops them and the file keeps
// its old bytes.
TEST_F(PreferencesTest, NothingReachesTheFileBeforeClose) {
    write("[Settings]\nMusic = 0\n");
    ASSERT_NE(create_preferences(path), 0);
    select_preference_group("Settings");
    write_preference_integer("Music", 1);
    EXPECT_EQ(read(), "[Settings]\nMusic = 0\n");
    release_preferences();
    EXPECT_EQ(read(), "[Settings]\nMusic = 0\n");
    EXPECT_EQ(files_in_folder(), 1);

    // Created and closed without writing: an empty file.
    ASSERT_NE(create_preferences(path), 0);
    // Closing a created set with nothing written leaves an empty file, without mark or line ends.
    EXPECT_NE(close_preferences(), 0);
    EXPECT_EQ(read(), "");
    EXPECT_EQ(files_in_folder(), 1);
}

// The opened file is rewritten as a whole: the mark and an empty line go first, line ends become
// CRLF, blank lines of the old file are dropped, and comments and lines without "=" are kept.
TEST_F(PreferencesTest, WritingIntoAnOpenedFile) {
    write("; top\n[Settings]\nmusic = 0\n\n[Other]\nX = 1\nloose line\n");
    ASSERT_NE(open_preferences(path), 0);
    EXPECT_EQ(select_preference_group("settings"), 1);
    // An existing key takes the new letter case; a new key goes to the end of its group.
    write_preference_integer("Music", 1);
    write_preference_text("Language", "hu_HU");
    add_preference_comment("after language");
    // Reads see written values before close, with the key found in any letter case.
    EXPECT_EQ(read_preference_integer("MUSIC", -1), 1);
    // A missing group is made at the end at the first write.
    EXPECT_EQ(select_preference_group("New"), 0);
    EXPECT_EQ(read_preference_text("K", "-"), "-");
    // Each CR and LF in a written value becomes a blank, so the value stays on one line; the
    // integer writer takes the full 64-bit range.
    write_preference_text("K", "line\r\nbreak");
    write_preference_integer("Min", INT64_MIN);
    EXPECT_EQ(read_preference_text("K", "-"), "line  break");
    EXPECT_NE(close_preferences(), 0);
    EXPECT_EQ(read(), std::string(Bom) +
                          "\r\n; top\r\n[Settings]\r\nMusic = 1\r\nLanguage = hu_HU\r\n"
                          "; after language\r\n[Other]\r\nX = 1\r\nloose line\r\n[New]\r\n"
                          "K = line  break\r\nMin = -9223372036854775808\r\n");
}

// Latin-1 bytes read from an unmarked file are converted, so the rewrite holds their UTF-8 form
// after the mark.
TEST_F(PreferencesTest, ALatin1FileIsRewrittenAsUtf8) {
    write("[S]\nName = Gr\xFC\xDF"
          "e\n");
    ASSERT_NE(open_preferences(path), 0);
    select_preference_group("S");
    write_preference_text("Extra", "\u00e9");
    EXPECT_NE(close_preferences(), 0);
    EXPECT_EQ(read(), std::string(Bom) + "\r\n[S]\r\nName = Gr\u00fc\u00df"
                                         "e\r\nExtra = \u00e9\r\n");
    ASSERT_NE(open_preferences(path), 0);
    select_preference_group("S");
    EXPECT_EQ(read_preference_text("Name", ""), "Gr\u00fc\u00df"
                                                "e");
    close_preferences();
}

// After a failed open, reads give their defaults, selecting gives 0 and writes have no effect;
// nothing is created in the folder.
TEST_F(PreferencesTest, FailuresKeepTheOldFile) {
    EXPECT_EQ(open_preferences(dir + "missing.prefs"), 0);
    EXPECT_EQ(read_preference_text("Language", "en_GB"), "en_GB");
    EXPECT_EQ(read_preference_integer("Music", 1), 1);
    EXPECT_EQ(select_preference_group("Settings"), 0);
    write_preference_text("Language", "x");
    EXPECT_EQ(create_preferences(dir + "missing/Quillora.prefs"), 0);
    // A folder path is neither a file to create nor one to open.
    EXPECT_EQ(create_preferences(dir), 0);
    EXPECT_EQ(open_preferences(dir), 0);
    EXPECT_EQ(files_in_folder(), 0);
    // A pipe would block a reader and a huge file is no preferences file.
    ASSERT_EQ(mkfifo((dir + "pipe.prefs").c_str(), 0600), 0);
    EXPECT_EQ(open_preferences(dir + "pipe.prefs"), 0);
    std::ofstream(dir + "huge.prefs") << "[Settings]\nMusic = 0\n";
    // A file of 65 MiB is refused although it starts with valid lines.
    fs::resize_file(dir + "huge.prefs", 65 << 20);
    EXPECT_EQ(open_preferences(dir + "huge.prefs"), 0);
    fs::remove(dir + "pipe.prefs");
    fs::remove(dir + "huge.prefs");

    // The target turns into a folder before the rewrite: close fails, nothing is left over.
    write("[Settings]\nMusic = 0\n");
    ASSERT_NE(open_preferences(path), 0);
    select_preference_group("Settings");
    write_preference_integer("Music", 1);
    // The file is moved aside and a folder with content is put at its path; close must fail and
    // leave the folder, its content and kept.prefs as they were: two entries, no temporary file.
    fs::rename(path, dir + "kept.prefs");
    fs::create_directory(path);
    std::ofstream(path + "/inside") << "x";
    EXPECT_EQ(close_preferences(), 0);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::exists(path + "/inside"));
    EXPECT_EQ(files_in_folder(), 2);
}

// A failed save says why, in the system's words: a create that finds no folder or a folder in
// the file's place, and a close whose target turned into a folder meanwhile.
TEST_F(PreferencesTest, FailuresSayWhy) {
    // A link into a folder that does not exist; create must fail without making the folder and
    // leave the link.
    fs::create_symlink(dir + "gone/Quillora.prefs", dir + "link.prefs");
    fs::create_directory(dir + "folder.prefs");
    const struct {
        std::string path;
        const char* reason;
    } creates[] = {
        {dir + "missing/Quillora.prefs", "No such file or directory"},
        {dir + "link.prefs", "No such file or directory"},
        {dir + "folder.prefs", "Is a directory"},
    };
    for (const auto& c : creates) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(create_preferences(c.path), 0);
        // preferences_failure gives the system's message for the last failure.
        EXPECT_EQ(preferences_failure(), c.reason);
    }
    EXPECT_TRUE(fs::is_symlink(dir + "link.prefs"));
    EXPECT_FALSE(fs::exists(dir + "gone"));

    write("[Settings]\nMusic = 0\n");
    ASSERT_NE(create_preferences(path), 0);
    select_preference_group("Settings");
    write_preference_integer("Music", 1);
    // The target becomes a folder between create and close, so the rewrite itself fails.
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_EQ(close_preferences(), 0);
    EXPECT_EQ(preferences_failure(), "Is a directory");
}

// Opened through a link, the rewrite lands in the linked file: the link stays a link, the mode
// stays 0640, and the folder still holds only the file and the link.
TEST_F(PreferencesTest, RewriteKeepsPermissionsAndLinks) {
    write("[S]\nA = 1\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    fs::create_symlink(path, dir + "link.prefs");
    ASSERT_NE(open_preferences(dir + "link.prefs"), 0);
    select_preference_group("S");
    write_preference_integer("A", 2);
    ASSERT_NE(close_preferences(), 0);
    EXPECT_TRUE(fs::is_symlink(dir + "link.prefs"));
    EXPECT_EQ(read(), std::string(Bom) + "\r\n[S]\r\nA = 2\r\n");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(files_in_folder(), 2);
}

// A link to a file that does not exist yet is written through: the file it names is made and
// the link stays, for a relative link and an absolute one, also through a chain of links.
TEST_F(PreferencesTest, LinkToAMissingFileMakesThatFile) {
    fs::create_directory(dir + "real");
    const struct {
        const char* link;
        std::string target; // as written into the link
        const char* made;   // the file that must appear, relative to dir
    } cases[] = {
        {"relative.prefs", "real/a.prefs", "real/a.prefs"},
        {"absolute.prefs", dir + "real/b.prefs", "real/b.prefs"},
        {"chain.prefs", "relative2.prefs", "real/c.prefs"},
    };
    // chain.prefs leads to relative2.prefs, which names real/c.prefs; relative targets resolve
    // from the folder of the link.
    fs::create_symlink("real/c.prefs", dir + "relative2.prefs");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(c.target, dir + c.link);
        // Saving through the link must create the file it names and leave the link in place.
        save_settings(dir + c.link, "hu_HU");
        EXPECT_TRUE(fs::is_symlink(dir + c.link));
        std::ifstream made(dir + c.made, std::ios::binary);
        std::stringstream text;
        text << made.rdbuf();
        EXPECT_NE(text.str().find("Language = hu_HU"), std::string::npos);
        // Reading back through the link finds the saved language.
        ASSERT_NE(open_preferences(dir + c.link), 0);
        select_preference_group("Settings");
        EXPECT_EQ(read_preference_text("Language", ""), "hu_HU");
        // release_preferences between cases so the next save starts with nothing open.
        release_preferences();
    }
    // A link into a folder that does not exist makes no folder and fails.
    fs::create_symlink("nowhere/d.prefs", dir + "dangling.prefs");
    EXPECT_EQ(create_preferences(dir + "dangling.prefs"), 0);
    EXPECT_FALSE(fs::exists(dir + "nowhere"));
    // A loop of links is no file to write.
    fs::create_symlink("loop2.prefs", dir + "loop1.prefs");
    fs::create_symlink("loop1.prefs", dir + "loop2.prefs");
    // Two links naming each other; create fails and loop1.prefs stays a link.
    EXPECT_EQ(create_preferences(dir + "loop1.prefs"), 0);
    EXPECT_TRUE(fs::is_symlink(dir + "loop1.prefs"));
}

// The rename route keeps the file's owner and group, so other members of a shared group keep
// their settings. Changing a file's owner needs root.
TEST_F(PreferencesTest, RewriteKeepsOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file another owner";
    write("[Settings]\nLanguage = de_DE\n");
    // Gives the file another owner and group, and mode 0660, before the save.
    ASSERT_EQ(chown(path.c_str(), 65534, 100), 0);
    ASSERT_EQ(chmod(path.c_str(), 0660), 0);
    save_settings(path, "sv_SE");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 100u);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    // The expected bytes are SevenLines with en_GB replaced by sv_SE.
    EXPECT_EQ(read(), SevenLines.substr(0, SevenLines.find("en_GB")) + "sv_SE" +
                          SevenLines.substr(SevenLines.find("en_GB") + 5));
}

// A writable file in a folder the player may not write (a shared program folder): the file is
// rewritten in place; when the new bytes cannot all be written, the old ones are put back.
class InPlacePreferencesTest : public PreferencesTest {
  protected:
    // Runs body in a child that may write the file but not its folder: as "nobody" when the
    // test runs as root, else with the folder made read-only. The child's exit status.
    int as_player(const std::function<int()>& body) {
        // As root the folder is left readable by all and the child drops to user and group 65534
        // ("nobody"); otherwise the folder loses its write bit. Either way the child cannot make
        // files beside the prefs file.
        bool root = geteuid() == 0;
        if (root) {
            if (chmod(dir.c_str(), 0755) != 0) return -2;
        } else if (chmod(dir.c_str(), 0555) != 0) {
            return -2;
        }
        int status = run_in_child([&] {
            // Exit 90 marks a failed drop of privileges, apart from the body's own codes.
            if (root && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                return 90;
            return body();
        });
        // Write access comes back so TearDown can remove the folder.
        chmod(dir.c_str(), 0700);
        return status;
    }
};

TEST_F(InPlacePreferencesTest, FileInAFolderThePlayerMayNotWrite) {
    write("; kept comment\n[Settings]\nLanguage = de_DE\nMusic = 0\n");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_EQ(as_player([&] {
                  if (!open_preferences(path)) return 1;
                  select_preference_group("Settings");
                  write_preference_text("Language", "pl_PL");
                  return close_preferences() ? 0 : 2;
              }),
              0);
    EXPECT_EQ(read(), std::string(Bom) +
                          "\r\n; kept comment\r\n[Settings]\r\nLanguage = pl_PL\r\nMusic = 0\r\n");
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The same inode shows the file was rewritten in place, not replaced by a new one; owner and
    // mode stay as well.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, rewritten";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    EXPECT_EQ(files_in_folder(), 1);

    // The game's own save, which creates the file afresh.
    EXPECT_EQ(as_player([&] {
                  if (!create_preferences(path)) return 1;
                  select_preference_group("Settings");
                  write_preference_text("Language", "en_GB");
                  return close_preferences() ? 0 : 2;
              }),
              0);
    // create_preferences also rewrites in place, and the old comment and Music key are gone.
    EXPECT_EQ(read(), std::string(Bom) + "\r\n[Settings]\r\nLanguage = en_GB\r\n");

    // A file the player may not write, or none at all, is still refused.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    // With mode 0644 the create must fail in the child, and so must a create of a new file in the
    // unwritable folder.
    EXPECT_EQ(as_player([&] { return create_preferences(path) ? 1 : 0; }), 0);
    EXPECT_EQ(as_player([&] { return create_preferences(dir + "new.prefs") ? 1 : 0; }), 0);
    EXPECT_EQ(files_in_folder(), 1);
}

TEST_F(InPlacePreferencesTest, ShortWritePutsTheOldBytesBack) {
    const std::string old_bytes = "[Settings]\nLanguage = de_DE\n";
    write(old_bytes);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    // A file size limit between the old and the new length makes the rewrite fall short.
    EXPECT_EQ(as_player([&] {
                  // Ignoring SIGXFSZ turns writing past the limit into a failed write instead of
                  // the child's death. The old file is 28 bytes and the new content over 200, so
                  // the 64-byte limit lands in between.
                  std::signal(SIGXFSZ, SIG_IGN);
                  rlimit limit{64, 64};
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
                  if (!open_preferences(path)) return 1;
                  select_preference_group("Settings");
                  write_preference_text("Language", std::string(200, 'x'));
                  return close_preferences() ? 2 : 0;
              }),
              0);
    // The failed close put the old 28 bytes back exactly.
    EXPECT_EQ(read(), old_bytes);
}

// Examining visits groups in file order, including both "Menu" and "menu", and skips the
// header-less keys, comments and lines without "="; values lose surrounding blanks.
TEST_F(PreferencesTest, VisitingEveryGroupAndKey) {
    write("Before = 0\n[LANGUAGE FILE]\ntLangFileNAME = English\n; note\n[Menu]\ntMenuSTART = "
          "Start \nmenu line\ntMenuQUIT=Quit\n[Empty]\n[menu]\ntMenuSTART = Again\n");
    ASSERT_NE(open_preferences(path), 0);
    std::string seen;
    ASSERT_NE(examine_preference_groups(), 0);
    EXPECT_EQ(preference_group_name(), "");
    while (next_preference_group()) {
        seen.append("[").append(preference_group_name()).append("]");
        ASSERT_NE(examine_preference_keys(), 0);
        while (next_preference_key())
            seen += preference_key_name() + "=" + preference_key_value() + ";";
        // The stepped group is the selected one.
        EXPECT_EQ(read_preference_text("tMenuSTART", "-"),
                  preference_group_name() == "Menu"   ? "Start"
                  : preference_group_name() == "menu" ? "Again"
                                                      : "-");
    }
    EXPECT_EQ(seen, "[LANGUAGE FILE]tLangFileNAME=English;[Menu]tMenuSTART=Start;tMenuQUIT=Quit;"
                    "[Empty][menu]tMenuSTART=Again;");
    // After the last group, stepping gives 0 and no key name remains.
    EXPECT_EQ(next_preference_group(), 0);
    EXPECT_EQ(preference_key_name(), "");

    // The keys before the first header, on their own.
    select_preference_group("");
    examine_preference_keys();
    ASSERT_EQ(next_preference_key(), 1);
    EXPECT_EQ(preference_key_name(), "Before");
    EXPECT_EQ(next_preference_key(), 0);
    close_preferences();
    // Once closed, nothing is left to examine.
    EXPECT_EQ(examine_preference_groups(), 0);
    EXPECT_EQ(next_preference_key(), 0);
}

// open_preferences_bytes reads text held in memory by the same rules as a file, converting the
// unmarked Latin-1 ç to its UTF-8 bytes and trimming the value.
TEST_F(PreferencesTest, BytesInMemoryReadLikeAFileAndAreNeverWritten) {
    // Latin-1 without a mark, as a language file in a pack may be.
    ASSERT_NE(open_preferences_bytes("[LANGUAGE FILE]\r\ntLangFileNAME = Fran\xE7"
                                     "ais \r\n"),
              0);
    select_preference_group("language file");
    EXPECT_EQ(read_preference_text("tLangFileNAME", ""), "Fran\xC3\xA7"
                                                         "ais");
    write_preference_text("tLangFileNAME", "x");
    const fs::path working = fs::current_path();
    // Working from the temporary folder, the folder count after close shows the failed close made
    // no file there.
    fs::current_path(dir);
    EXPECT_EQ(close_preferences(), 0) << "there is no file to write back to";
    fs::current_path(working);
    EXPECT_EQ(files_in_folder(), 0);

    // An empty byte string opens as a file with no groups.
    EXPECT_NE(open_preferences_bytes(""), 0);
    EXPECT_EQ(read_preference_text("A", "none"), "none");
    // With no write, close has nothing to save and succeeds; more than 64 MiB of bytes is refused.
    EXPECT_NE(close_preferences(), 0) << "nothing written, nothing to do";
    EXPECT_EQ(open_preferences_bytes(std::string((64 << 20) + 1, ' ')), 0);
}

} // namespace
