// The diagnostic log: when the command line switches it on, the header it writes, the exact
// line form, and what happens when the file goes away or is held by another run.
#include "game/config/diagnostic_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "game/program_state.h"
#include "platform/util/files.h"
#include "temp_folder.h"

namespace {

// True when text has the shape of pattern, each '9' in the pattern standing for one digit.
bool has_shape(const std::string& text, const std::string& pattern) {
    // The lengths must match first, so a shorter text never passes; for example "12-3" fits
    // "99-9", while "1a-3" and "12-34" do not.
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '9' in the pattern accepts any one digit, and every other pattern character must
        // appear unchanged, so a literal 9 cannot be required in a given place.
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

// Each test starts from a reset program state with fixed paths and settings, and with save_dir
// pointing at a fresh temporary folder, so any log file a test makes is found there. TearDown
// closes the log and clears the parameters so the next test does not inherit an open log or the
// switch.
class DiagnosticLog : public ::testing::Test {
  protected:
    TempFolder temp;
    void SetUp() override {
        // The reset runs before the assignments below, so values left by an earlier test cannot
        // reach the header.
        reset_program_state();
        game_dir = "/opt/game/";
        user_dir = "/home/u/.local/share/duskwend game studio/Quillora/";
        save_dir = temp.folder();
        current_language = "hu_HU";
        current_display_mode = DisplayMode::Windowed;
        current_music = 0;
        current_resolution = "1280x720";
    }
    void TearDown() override {
        close_log();
        set_program_parameters({});
    }
    // Lists every entry in the temporary folder; the tests use it to check that no log file or
    // exactly one was made.
    std::vector<std::filesystem::path> log_files() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(temp.path))
            found.push_back(entry.path());
        return found;
    }
};

// Splits a file at CR LF; a bare LF or a CR without LF shows up inside a line.
std::vector<std::string> crlf_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each CR LF found ends one line, and start moves past both bytes; for example "a\r\nb\r\n"
    // gives {"a", "b"} and leaves start at 6, the size.
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    // Text after the last CR LF is not returned as a line; it fails here, so an unended last line
    // cannot go unnoticed.
    EXPECT_EQ(start, bytes.size()) << "text after the last line end";
    return lines;
}

TEST_F(DiagnosticLog, OnlyAnExactFirstParameterSwitchesItOn) {
    // Lower or mixed case, the switch in second place, extra characters after it, another prefix
    // and a leading blank must each leave the log off.
    const std::vector<std::vector<std::string>> no_log = {
        {}, {"/log"}, {"/Log"}, {"x", "/LOG"}, {"/LOG2"}, {"-LOG"}, {" /LOG"}};
    for (const auto& parameters : no_log) {
        SCOPED_TRACE(parameters.empty() ? "(none)" : parameters.back());
        set_program_parameters(parameters);
        // Cleared on each round so that the stamp check below sees only what this call set.
        log_stamp.clear();
        EXPECT_FALSE(start_log_from_command_line());
        EXPECT_FALSE(log_on);
        EXPECT_TRUE(log_files().empty());
        // Any parameter at all stamps the run, even one that is not the switch.
        EXPECT_EQ(log_stamp.empty(), parameters.empty());
    }
}

TEST_F(DiagnosticLog, QuotesAroundTheSwitchDoNotMatter) {
    // With its three quote characters removed the parameter reads /LOG, and that is enough to
    // switch the log on.
    set_program_parameters({"\"/LO\"G\""});
    EXPECT_TRUE(start_log_from_command_line());
    EXPECT_TRUE(log_on);
}

TEST_F(DiagnosticLog, HeaderLinesInOrder) {
    set_program_parameters({"/LOG"});
    ASSERT_TRUE(start_log_from_command_line());
    log_remaining_settings();
    close_log();

    // Four digits, two and two, then three pairs of digits, each part joined by a hyphen; the same
    // stamp names the file and forms the header's second line.
    ASSERT_TRUE(has_shape(log_stamp, "9999-99-99--99-99-99")) << log_stamp;
    const auto files = log_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string(), "Log " + log_stamp + ".log");

    const std::vector<std::string> lines = crlf_lines(read_bytes(files[0]));
    // Value lines are checked by label, with any value; fixed values are checked whole.
    const std::vector<std::string> expected = {
        "Quillora",
        log_stamp,
        "",
        "[SYSTEM DETAILS]",
        "CPU Name:\t\t*",
        "Total CPU cores:\t\t#",
        "Available CPU cores:\t\t#",
        "Total physical memory:\t\t#",
        "Free physical memory:\t\t#",
        "Number of desktops:\t\t#",
        "Operating system:\t\t200",
        "",
        "[GAME DETAILS]",
        "Title:\t\tQuillora",
        "Family:\t\tTessel Games",
        "Version:\t\t1.0",
        "Directory:\t\tduskwend game studio/Quillora",
        sizeof(void*) == 8 ? "Bit:\t\t(x64)" : "Bit:\t\t(x86)",
        "",
        "[CODE SUBSYSTEMS]",
        "Language:\t\t2.0",
        "Cursor: \t\t0.1",
        "Log:\t\t1.2",
        "",
        "[PATHS]",
        "GameDir:\t\t/opt/game/",
        "UserDir:\t\t/home/u/.local/share/duskwend game studio/Quillora/",
        "SaveTo:\t\t" + temp.folder(),
        "",
        "[INITIAL SETTINGS]",
        "Language:\t\thu_HU",
        "GameScreen:\t\tWindowed",
        "Music:\t\tOff",
        "ScreenMode:\t\t1280x720",
        "",
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        const std::string& want = expected[i];
        // An expected line ending in '*' accepts any value without a tab after its label; '#' also
        // demands digits only, so "Total CPU cores:\t\t8" passes.
        if (!want.empty() && (want.back() == '*' || want.back() == '#')) {
            const std::string label = want.substr(0, want.size() - 1);
            ASSERT_EQ(lines[i].substr(0, label.size()), label);
            const std::string value = lines[i].substr(label.size());
            // A tab inside the value would mean the label was followed by more separators than the
            // expected text holds.
            EXPECT_EQ(value.find('\t'), std::string::npos);
            if (want.back() == '#') {
                // An all-'9' pattern of the value's own length accepts only digits; the non-empty
                // check is needed because an empty value would fit an empty pattern.
                EXPECT_TRUE(!value.empty() && has_shape(value, std::string(value.size(), '9')))
                    << value;
            }
        } else {
            EXPECT_EQ(lines[i], want);
        }
    }
}

TEST_F(DiagnosticLog, SettingsLinesPerValue) {
    struct Case {
        DisplayMode mode;
        int music;
        std::vector<std::string> lines;
    };
    // Any non-zero music value writes On, and a display mode outside the named ones writes no
    // GameScreen line at all.
    const Case cases[] = {
        {DisplayMode::Fullscreen, 1, {"GameScreen:\t\tFullscreen", "Music:\t\tOn"}},
        {DisplayMode::Borderless, 5, {"GameScreen:\t\tBorderless", "Music:\t\tOn"}},
        {static_cast<DisplayMode>(5), 0, {"Music:\t\tOff"}},
    };
    for (const Case& c : cases) {
        // Every case reuses one path, so its expected lines hold only if open_log starts the file
        // afresh.
        const std::string path = temp.folder() + "settings.log";
        // The second argument becomes the file's first line, which is why each expected list
        // begins with "Quillora".
        ASSERT_TRUE(open_log(path, "Quillora"));
        start_logging();
        current_display_mode = c.mode;
        current_music = c.music;
        log_remaining_settings();
        close_log();
        std::vector<std::string> want = {"Quillora"};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        // ScreenMode is always written, and a blank line closes the settings.
        want.push_back("ScreenMode:\t\t1280x720");
        want.push_back("");
        EXPECT_EQ(crlf_lines(read_bytes(path)), want);
    }
}

TEST_F(DiagnosticLog, NothingIsWrittenWhileOffAndAClosedFileSwitchesItOff) {
    const std::string path = temp.folder() + "a.log";
    ASSERT_TRUE(open_log(path, "first"));
    // The file is open but logging has not been started, so this line is dropped, while the first
    // line given to open_log is still written.
    log_line("not yet on");
    start_logging();
    log_line("on");
    // The argument is the number of tabs returned; zero gives an empty string.
    EXPECT_EQ(log_indent(2), "\t\t");
    EXPECT_EQ(log_indent(0), "");
    close_log();
    // Closing switches logging off, so this line reaches no file.
    log_line("after close");
    EXPECT_FALSE(log_on);
    EXPECT_EQ(read_bytes(path), "first\r\non\r\n");
}

TEST_F(DiagnosticLog, MissingFolderMeansNoLog) {
    // open_log fails when the parent folder does not exist, and start_logging then leaves the log
    // off.
    EXPECT_FALSE(open_log(temp.folder() + "missing/x.log", "Quillora"));
    start_logging();
    EXPECT_FALSE(log_on);
    // With no save folder, even an exact /LOG cannot start the log.
    save_dir.clear();
    set_program_parameters({"/LOG"});
    EXPECT_FALSE(start_log_from_command_line());
    EXPECT_FALSE(log_on);
}

// A program that dies (no exit handlers run) leaves its log up to the last line that ended a
// step: a result or a blank line; later lines may still sit in the buffer.
TEST_F(DiagnosticLog, ADyingProgramLeavesTheLogUpToItsLastStep) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string on_disk;
    };
    // Expected lines are built with log_value itself, so the cases depend on which lines end a
    // step, not on the exact label form.
    const std::string ok = log_value("InitSprite:", "OK");
    const std::string failed = log_value("Load asset (music.ogg):", "FAILED");
    const std::string value = log_value("Screenwidth:", "1280");
    const Case cases[] = {
        {"a step's result", {"[STARTING GAME]", ok}, "[STARTING GAME]\r\n" + ok + "\r\n"},
        {"a failure, then a value", {failed, value}, failed + "\r\n"},
        {"a section's blank line", {"[PATHS]", value, ""}, "[PATHS]\r\n" + value + "\r\n\r\n"},
        {"no step ended", {"[PATHS]", value}, ""},
        {"OK inside a label is no result", {"OKAY", log_value("Label OK:", "1")}, ""},
    };
    for (const Case& c : cases) {
        const std::string path = temp.folder() + "dying.log";
        // The previous case's file is removed so that a child which cannot open the log leaves
        // nothing old to read.
        std::filesystem::remove(path);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Exit code 2 reports a failed open; it is a normal exit, so the signal check below
            // fails for it.
            if (!open_log(path, "Quillora")) _exit(2);
            start_logging();
            for (const std::string& line : c.lines) log_line(line);
            // abort ends the child by a signal without exit handlers, so only what the log had
            // already written reaches the disk.
            std::abort();
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
        // The header line is on disk in every case, even when no step ended, so open_log writes it
        // out at once.
        EXPECT_EQ(read_bytes(path), "Quillora\r\n" + c.on_disk) << c.name;
    }
}

TEST_F(DiagnosticLog, AFileHeldByAnotherRunCannotBeOpened) {
    const std::string path = temp.folder() + "held.log";
    ASSERT_TRUE(open_log(path, "Quillora"));
    start_logging();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child exits 1 when create_text_file returns non-zero on the path the parent holds, which
    // the expectation below treats as the second run having opened the log.
    if (child == 0) _exit(create_text_file(-1, path) != 0 ? 1 : 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "second run opened the log";
    // The parent's log keeps working after the child's attempt, and the file holds only the
    // parent's lines.
    log_line("still mine");
    close_log();
    EXPECT_EQ(read_bytes(path), "Quillora\r\nstill mine\r\n");
}

} // namespace
