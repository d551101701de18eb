// The preferences file: what a saved file holds byte for byte, and how hand-edited or foreign
// files are read back into the four settings.
#include "game/config/preferences_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/config/diagnostic_log.h"
#include "game/program_state.h"
#include "temp_folder.h"

namespace {

class PreferencesFile : public ::testing::Test {
  protected:
    TempFolder temp;
    void SetUp() override { reset_program_state(); }
    std::filesystem::path file() const { return temp.path / "Quillora.prefs"; }
};

TEST_F(PreferencesFile, SavedFileHoldsExactlyTheSevenLines) {
    // Whatever the file held before, a save leaves only the game's own seven lines.
    write_bytes(file(),
                "; old\r\n[Other]\r\nx = 1\r\n[Settings]\r\nExtra = 5\r\nLanguage = de_DE\r\n");
    current_language = "en_GB";
    current_music = 1;
    current_display_mode = DisplayMode::Borderless;
    current_resolution = "1280x720";
    ASSERT_TRUE(save_preferences(temp.folder()));
    EXPECT_EQ(read_bytes(file()), "\xEF\xBB\xBF\r\n"
                                  "; Quillora 1.0 Preferences\r\n"
                                  "[Settings]\r\n"
                                  "Language = en_GB\r\n"
                                  "Music = 1\r\n"
                                  "GameScreen = 2\r\n"
                                  "ScreenMode = 1280x720\r\n");
}

TEST_F(PreferencesFile, SaveThenLoadGivesTheSameSettings) {
    current_language = "hu_HU";
    current_music = 0;
    current_display_mode = static_cast<DisplayMode>(-7);
    current_resolution = "1920x1080";
    ASSERT_TRUE(save_preferences(temp.folder()));
    reset_program_state();
    ASSERT_TRUE(load_preferences(temp.folder()));
    EXPECT_EQ(current_language, "hu_HU");
    EXPECT_EQ(current_music, 0);
    EXPECT_EQ(current_display_mode, static_cast<DisplayMode>(-7));
    EXPECT_EQ(current_resolution, "1920x1080");
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::string language;
    int music;
    DisplayMode mode;
    std::string resolution;
};

TEST_F(PreferencesFile, ReadsFilesWrittenByHand) {
    const ReadCase cases[] = {
        {"lower-case group and keys",
         "[settings]\nlanguage = de_DE\nmusic = 0\ngamescreen = 1\nscreenmode = 1024x768\n",
         "de_DE", 0, DisplayMode::Windowed, "1024x768"},
        {"Latin-1 without byte-order mark", "[Settings]\r\nLanguage = caf\xE9\r\n", "caf\xC3\xA9",
         1, DisplayMode::Borderless, "1280x720"},
        {"no Settings group", "[Other]\nLanguage = de_DE\nMusic = 0\n", "", 1,
         DisplayMode::Borderless, "1280x720"},
        {"blanks and tabs around values",
         "[Settings]\n  Language =\t en_GB \t\nMusic = 0  \nScreenMode =  800x600\t\n", "en_GB", 0,
         DisplayMode::Borderless, "800x600"},
        {"leading number of an integer", "[Settings]\nMusic = 7abc\nGameScreen = x\n", "", 7,
         DisplayMode::Fullscreen, "1280x720"},
        {"first of repeated keys counts", "[Settings]\nMusic = 0\nMusic = 1\n", "", 0,
         DisplayMode::Borderless, "1280x720"},
        {"empty file", "", "", 1, DisplayMode::Borderless, "1280x720"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_program_state();
        write_bytes(file(), c.bytes);
        ASSERT_TRUE(load_preferences(temp.folder()));
        EXPECT_EQ(current_language, c.language);
        EXPECT_EQ(current_music, c.music);
        EXPECT_EQ(current_display_mode, c.mode);
        EXPECT_EQ(current_resolution, c.resolution);
    }
}

TEST_F(PreferencesFile, MissingDisplayModeKeepsTheValueBeforeTheCall) {
    write_bytes(file(), "[Settings]\nLanguage = en_GB\n");
    current_display_mode = DisplayMode::Windowed;
    ASSERT_TRUE(load_preferences(temp.folder()));
    EXPECT_EQ(current_display_mode, DisplayMode::Windowed);
}

TEST_F(PreferencesFile, MissingFileChangesNothing) {
    current_language = "de_DE";
    current_music = 0;
    EXPECT_FALSE(load_preferences(temp.folder()));
    EXPECT_EQ(current_language, "de_DE");
    EXPECT_EQ(current_music, 0);
}

TEST_F(PreferencesFile, UnwritableOrMissingFolderFailsWithoutATrace) {
    EXPECT_FALSE(save_preferences(temp.folder() + "missing/"));
    EXPECT_FALSE(std::filesystem::exists(temp.path / "missing"));
    // An empty folder must not fall back to the working folder.
    EXPECT_FALSE(save_preferences(""));
    EXPECT_FALSE(load_preferences(""));
    if (geteuid() != 0) {
        std::filesystem::permissions(temp.path, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
        EXPECT_FALSE(save_preferences(temp.folder()));
    }
}

// A save that cannot be made says so once on standard error and in the log, naming the file and
// the reason; the link it would have written through stays as it was.
TEST_F(PreferencesFile, AFailedSaveNamesTheFileAndTheReason) {
    const std::string folder = temp.folder();
    std::filesystem::create_symlink(temp.path / "gone" / "Quillora.prefs", file());
    ASSERT_TRUE(open_log(folder + "save.log", "Quillora"));
    start_logging();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save_preferences(folder));
    const std::string said = ::testing::internal::GetCapturedStderr();
    close_log();
    const std::string line =
        "could not save the settings to " + folder + "Quillora.prefs: No such file or directory";
    EXPECT_EQ(said, "Quillora: " + line + "\n");
    EXPECT_EQ(read_bytes(folder + "save.log"), "Quillora\r\nSave preferences:\t\t" + line + "\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_FALSE(std::filesystem::exists(temp.path / "gone"));
}

// Saves as a user who does not own the file: this test's own user when it is not root (the file's
// mode then decides), else a child process that has become nobody, for whom root's files are as
// foreign as they would be to a player. 1 saved, 0 refused, -1 when no such user can be taken on.
int save_as_plain_user(const std::string& folder) {
    if (geteuid() != 0) return save_preferences(folder) ? 1 : 0;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
        _exit(save_preferences(folder) ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(PreferencesFile, AFileTheUserCannotWriteIsNotReplaced) {
    const std::string before = "\xEF\xBB\xBF\r\n[Settings]\r\nLanguage = de_DE\r\n";
    struct Case {
        const char* what;
        std::filesystem::perms mode;
        int saved;
    };
    using std::filesystem::perms;
    const Case cases[] = {
        {"read-only for everyone", perms::owner_read | perms::group_read | perms::others_read, 0},
        {"writable for everyone",
         perms::all & ~(perms::owner_exec | perms::group_exec | perms::others_exec), 1},
    };
    // The folder itself stays writable, which is what let a rename replace the file.
    std::filesystem::permissions(temp.path, perms::all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(file(), before);
        std::filesystem::permissions(file(), c.mode);
        const int saved = save_as_plain_user(temp.folder());
        if (saved < 0) GTEST_SKIP() << "no unprivileged user to save as";
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(read_bytes(file()) == before, c.saved == 0);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path),
                                std::filesystem::directory_iterator()),
                  1)
            << "no temporary file is left beside it";
        std::filesystem::remove(file());
    }
}

} // namespace
