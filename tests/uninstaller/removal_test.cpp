// The removal run in temporary folders: a home folder with its desktop, program menu and key
// store, an installation inside it, and a sentinel folder beside it that must always survive.
#include "tests/uninstaller/test_files.hpp"
#include "uninstaller/protected_places.hpp"
#include "uninstaller/ownership.hpp"
#include "uninstaller/removal.hpp"
#include "uninstaller/removal_summary.hpp"
#include "uninstaller/safe_remove.hpp"
#include "uninstaller/sha256.hpp"
#include "uninstaller/user_folders.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <chrono>
#include <thread>

namespace {

// Drives the uninstaller's removal against throwaway folders and checks where it refuses to act.
// Each Removal test starts from SetUp, which points HOME and the account-home lookup at the
// temporary home, clears the XDG variables, and asks desktop_folder, programs_folder and
// key_store_folder for their places before writing an installation, shortcuts, a key and a
// sentinel; tests that call SetUp again in a loop get the same layout back. run_removal takes
// UninstallData, an UninstallConfig, a RemovalSetup with optional callbacks and a RemovalGate, and
// returns the LeftList of what stayed. ProtectedTable checks place_refusal for a user whose paths
// are never created, and the summary test checks report text. key_text is the key in backslash
// form used by folder_mode_data and delete_key.
const char key_text[] = "HKEY_CURRENT_USER\\Software\\duskwend game studio\\Quillora";

// A desktop entry starting program, as an installer writes one.
std::string entry_for(const std::string& program) {
    // The Exec line quotes the program and appends /KEYS; game entries are built from install
    // paths, the Other entries from /usr/bin/other.
    return "[Desktop Entry]\nType=Application\nName=Q\nExec=\"" + program + "\" /KEYS\n";
}

// Every path field is filled by SetUp. desktop, programs and store are joined to names without a
// slash, so they must end in one.
class Removal : public ::testing::Test {
  protected:
    TempFolder temp;
    // key is the folder of key_text inside store. install lies two levels under home, while
    // sentinel sits beside home under temp, so any climb out of home can reach it.
    std::string home, install, sentinel, desktop, programs, store, key;

    void SetUp() override {
        home = temp / "home";
        install = home + "/games/Quillora";
        sentinel = temp / "sentinel";
        // HOME, the account lookup hook and the cleared XDG variables are all set before
        // desktop_folder and the others are asked, so those folders land inside the temporary
        // home.
        setenv("HOME", home.c_str(), 1);
        account_home_for_test = home;
        set_account_home_lookup(test_account_home);
        // XDG_RUNTIME_DIR is cleared too, so values from the surrounding environment do not decide
        // which folders count.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            unsetenv(name);
        }
        desktop = desktop_folder();
        programs = programs_folder();
        store = key_store_folder();
        // Mirrors key_text with each backslash turned into a slash. This is where the tests expect
        // delete_key to find the key under store.
        key = store + "HKEY_CURRENT_USER/Software/duskwend game studio/Quillora";
        write_file(sentinel + "/keep.txt", "keep");
        write_file(sentinel + "/inner/deep.txt", "keep");
        // The installation holds the program, its data, Uninstall.cfg, the uninstaller named by
        // setup() and a saves sub-folder. neighbour.txt sits beside it in games and must survive.
        write_file(install + "/Quillora", "game");
        write_file(install + "/QuilloraData.pack", "pack");
        write_file(install + "/Uninstall.cfg", "cfg");
        write_file(install + "/uninstaller", "uninstaller");
        write_file(install + "/saves/slot1", "save");
        write_file(home + "/games/neighbour.txt", "neighbour");
        // Game shortcuts go on the desktop, into the menu group and loose into the menu. The Other
        // entries and the loose Quillora.desktop are not named by the group data, so they must
        // stay.
        std::string game = entry_for(install + "/Quillora");
        std::string other = entry_for("/usr/bin/other");
        write_file(desktop + "Quillora.desktop", game);
        write_file(desktop + "Other.desktop", other);
        write_file(programs + "duskwend game studio/Quillora.desktop", game);
        write_file(programs + "duskwend game studio/Uninstall.desktop",
                   entry_for(install + "/uninstaller"));
        write_file(programs + "Quillora.desktop", game);
        write_file(programs + "Other.desktop", other);
        // InstallLocation carries a trailing slash, the same form config_for(install + "/") passes
        // in most tests.
        write_file(key + "/InstallLocation", install + "/");
        write_file(key + "/DisplayName", "Quillora");
    }

    // Folder-mode data: file_list_mode keeps its default, and the data names the menu group with
    // its two names, one desktop name and the key. texts[n] becomes "text n", so a status line can
    // be matched to its text index, such as text 11 to 13 in the first test.
    UninstallData folder_mode_data() {
        UninstallData data;
        for (int n = 0; n < text_count; ++n) data.texts[n] = "text " + std::to_string(n);
        data.menu_group = "duskwend game studio";
        data.menu_count = 2;
        data.menu_names = {"Quillora.desktop", "Uninstall.desktop"};
        data.desktop_count = 1;
        data.desktop_names = {"Quillora.desktop"};
        data.registry_key = key_text;
        return data;
    }

    // found and both shortcut flags are set, so only the folder varies between tests. Whether it
    // has a trailing slash matters in file-list mode.
    UninstallConfig config_for(const std::string& folder) {
        UninstallConfig config;
        config.found = true;
        config.installation_folder = folder;
        config.desktop_flag = true;
        config.menu_flag = true;
        return config;
    }

    // program is the uninstaller written into the installation. The callbacks stay unset here;
    // tests that count steps or statuses add them.
    RemovalSetup setup() {
        RemovalSetup s;
        s.program = install + "/uninstaller";
        s.desktop_folder = desktop;
        s.programs_folder = programs;
        s.key_store = store;
        return s;
    }

    // Checks the files outside the installation that no run may touch: both sentinel files and the
    // neighbour beside the installation folder.
    void expect_sentinel_intact() {
        EXPECT_EQ(read_file(sentinel + "/keep.txt"), "keep");
        EXPECT_EQ(read_file(sentinel + "/inner/deep.txt"), "keep");
        EXPECT_EQ(read_file(home + "/games/neighbour.txt"), "neighbour");
    }
};

// Folder mode removes the whole installation, including the read-only locked sub-folder. It
// removes the two links without following them into the sentinel.
TEST_F(Removal, FolderModeRemovesEverythingItOwns) {
    // A read-only sub-folder, and a link inside the installation pointing at the sentinel.
    write_file(install + "/locked/file", "x");
    // 0555 stops a normal user from removing files inside locked. The run is still expected to
    // empty it and remove it.
    chmod((install + "/locked").c_str(), 0555);
    ASSERT_EQ(symlink(sentinel.c_str(), (install + "/link-to-sentinel").c_str()), 0);
    ASSERT_EQ(symlink((sentinel + "/keep.txt").c_str(), (install + "/file-link").c_str()), 0);
    std::vector<std::pair<int, std::string>> statuses;
    int steps = 0;
    RemovalSetup s = setup();
    // set_status receives a line number and a text. Recording both lets the test compare the whole
    // sequence in order.
    s.set_status = [&](int line, const std::string& text) { statuses.emplace_back(line, text); };
    s.step = [&] { ++steps; };
    RemovalGate gate;
    run_removal(folder_mode_data(), config_for(install + "/"), s, gate);

    EXPECT_FALSE(exists_here(install));
    EXPECT_FALSE(exists_here(programs + "duskwend game studio"));
    EXPECT_TRUE(exists_here(programs + "Quillora.desktop")); // not in the group
    EXPECT_TRUE(exists_here(programs + "Other.desktop"));
    EXPECT_FALSE(exists_here(desktop + "Quillora.desktop"));
    EXPECT_TRUE(exists_here(desktop + "Other.desktop"));
    EXPECT_FALSE(exists_here(key));
    // Only the Quillora key goes; its parent key stays in the store.
    EXPECT_TRUE(exists_here(store + "HKEY_CURRENT_USER/Software/duskwend game studio"));
    expect_sentinel_intact();
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "text 11"}, {2, "text 12"}, {2, "text 12"}, {3, "text 13"}};
    EXPECT_EQ(statuses, expected);
    // Three steps match folder mode's menu, desktop and key steps. The stop test further down
    // relies on this order.
    EXPECT_EQ(steps, 3);
}

// Runs file-list mode twice, without and then with the second list, on a layout rebuilt for each
// pass.
TEST_F(Removal, FileListModeRemovesOnlyTheListedFiles) {
    write_file(home + "/shared/common.bin", "shared");
    write_file(home + "/shared/other.bin", "other");
    for (bool second_list : {false, true}) {
        SCOPED_TRACE(second_list ? "with the second list" : "without the second list");
        // SetUp is called again by hand to rewrite the installation, shortcuts and key that the
        // previous pass removed.
        SetUp();
        write_file(install + "/mine.txt", "user's own");
        UninstallData data = folder_mode_data();
        data.file_list_mode = 1;
        // absent names a file that does not exist. The run must go on past it, and the step count
        // below still matches step_total.
        data.file_names = {"Quillora", "saves/slot1", "absent"};
        data.file_count = 3;
        data.second_list = second_list ? 1 : 0;
        data.second_list_folder = home + "/shared";
        data.second_names = {"common.bin"};
        data.second_count = 1;
        // The installer recorded the second list's file beside Uninstall.cfg.
        write_file(install + "/Uninstall.proofs",
                   file_proof_line("common.bin", 6, sha256_hex("shared")));
        std::vector<int> lines;
        int steps = 0;
        RemovalSetup s = setup();
        s.set_status = [&](int line, const std::string&) { lines.push_back(line); };
        s.step = [&] { ++steps; };
        RemovalGate gate;
        run_removal(data, config_for(install + "/"), s, gate);

        // The listed files, Uninstall.cfg and Uninstall.proofs go; QuilloraData.pack and mine.txt
        // are not listed and stay. common.bin goes only when the second list is on and its proof
        // line matches: size 6 and the hash of "shared".
        EXPECT_FALSE(exists_here(install + "/Quillora"));
        EXPECT_FALSE(exists_here(install + "/saves/slot1"));
        EXPECT_FALSE(exists_here(install + "/Uninstall.cfg"));
        EXPECT_FALSE(exists_here(install + "/Uninstall.proofs"));
        EXPECT_TRUE(exists_here(install + "/QuilloraData.pack"));
        EXPECT_TRUE(exists_here(install + "/mine.txt"));
        EXPECT_EQ(exists_here(home + "/shared/common.bin"), !second_list);
        EXPECT_TRUE(exists_here(home + "/shared/other.bin"));
        EXPECT_FALSE(exists_here(key));
        EXPECT_EQ(lines, (std::vector<int>{1, 1, 1, 1}));
        // Every step of the bar is made: files, second list, menu, desktop, key.
        EXPECT_EQ(steps, step_total(data, config_for(install + "/")));
        expect_sentinel_intact();
        // Puts common.bin back after the pass that removed it, so the next pass starts with it.
        // other.bin is never listed.
        write_file(home + "/shared/common.bin", "shared");
    }
}

// With the folder given without its trailing slash, file-list mode joins no name onto it (see
// JoinedNames). So even Uninstall.cfg stays.
TEST_F(Removal, FolderTextWithoutSlashFindsNoListedFile) {
    UninstallData data = folder_mode_data();
    data.file_list_mode = 1;
    data.file_names = {"Quillora"};
    data.file_count = 1;
    RemovalGate gate;
    run_removal(data, config_for(install), setup(), gate);
    EXPECT_TRUE(exists_here(install + "/Quillora"));
    EXPECT_TRUE(exists_here(install + "/Uninstall.cfg"));
}

// A group folder holding a shortcut the data does not name keeps that shortcut and itself, while
// the two named shortcuts are removed.
TEST_F(Removal, AGroupShortcutOfAnotherProductKeepsTheGroup) {
    write_file(programs + "duskwend game studio/Other Game.desktop", "entry");
    RemovalGate gate;
    run_removal(folder_mode_data(), config_for(install + "/"), setup(), gate);
    EXPECT_FALSE(exists_here(programs + "duskwend game studio/Quillora.desktop"));
    EXPECT_FALSE(exists_here(programs + "duskwend game studio/Uninstall.desktop"));
    EXPECT_EQ(read_file(programs + "duskwend game studio/Other Game.desktop"), "entry");
}

// With an empty group, menu names are taken as files directly in the programs folder, so the
// grouped Quillora.desktop stays.
TEST_F(Removal, MenuShortcutsWithoutAGroupAreNamedFiles) {
    UninstallData data = folder_mode_data();
    data.menu_group = "";
    data.menu_names = {"Quillora.desktop"};
    data.menu_count = 1;
    RemovalGate gate;
    run_removal(data, config_for(install + "/"), setup(), gate);
    EXPECT_FALSE(exists_here(programs + "Quillora.desktop"));
    EXPECT_TRUE(exists_here(programs + "Other.desktop"));
    EXPECT_TRUE(exists_here(programs + "duskwend game studio/Quillora.desktop"));
}

// The desktop step runs only with the desktop flag and a positive count; the menu step runs only
// with the menu flag.
TEST_F(Removal, ShortcutFlagsAndCountsGateTheirSteps) {
    struct Case {
        const char* name;
        bool desktop_flag;
        bool menu_flag;
        int desktop_count;
        bool desktop_left;
        bool menu_left;
    };
    // The case name says -128 is how a count of 128 arrives. A negative count must skip the
    // desktop step even with the flag set, while the menu still goes.
    const Case cases[] = {
        {"both flags", true, true, 1, false, false},
        {"no desktop flag", false, true, 1, true, false},
        {"no menu flag", true, false, 1, false, true},
        {"desktop count 128 read as negative", true, true, -128, true, false},
    };
    for (const Case& c : cases) {
        // The layout is rebuilt for each case, since an earlier case may have removed both
        // shortcuts.
        SetUp();
        UninstallData data = folder_mode_data();
        data.desktop_count = c.desktop_count;
        UninstallConfig config = config_for(install + "/");
        config.desktop_flag = c.desktop_flag;
        config.menu_flag = c.menu_flag;
        RemovalGate gate;
        run_removal(data, config, setup(), gate);
        EXPECT_EQ(exists_here(desktop + "Quillora.desktop"), c.desktop_left) << c.name;
        EXPECT_EQ(exists_here(programs + "duskwend game studio"), c.menu_left) << c.name;
    }
}

// step_total adds file_count, adds second_count only when second_list is set, adds one each for
// the desktop and menu flags and one for a non-empty key, and negative counts add nothing. For
// "everything": 5 + 2 + 1 + 1 + 1 = 10. Without the second list it is 5 + 1 + 1 + 1 = 8. In the
// negative row only the desktop flag counts, giving 1.
TEST_F(Removal, StepTotal) {
    struct Case {
        const char* name;
        int file_count;
        int second_list;
        int second_count;
        bool desktop;
        bool menu;
        const char* key;
        int total;
    };
    const Case cases[] = {
        {"everything", 5, 1, 2, true, true, "K\\x", 10},
        {"second list not present", 5, 0, 2, true, true, "K\\x", 8},
        {"no shortcuts, no key", 5, 0, 0, false, false, "", 5},
        {"nothing at all", 0, 0, 0, false, false, "", 0},
        {"negative counts add nothing", -3, 1, -1, true, false, "", 1},
    };
    for (const Case& c : cases) {
        UninstallData data;
        data.file_count = c.file_count;
        data.second_list = c.second_list;
        data.second_count = c.second_count;
        data.registry_key = c.key;
        UninstallConfig config;
        config.desktop_flag = c.desktop;
        config.menu_flag = c.menu;
        EXPECT_EQ(step_total(data, config), c.total) << c.name;
    }
}

// step_total counts the desktop step by its flag alone, so 1 file + menu + desktop + key = 4. The
// run makes no desktop step without names, so the bar ends one step short.
TEST_F(Removal, DesktopFlagWithoutNamesEndsOneShort) {
    UninstallData data = folder_mode_data();
    data.file_list_mode = 1;
    data.file_names = {"Quillora"};
    data.file_count = 1;
    data.desktop_count = 0;
    data.desktop_names.clear();
    UninstallConfig config = config_for(install + "/");
    int steps = 0;
    RemovalSetup s = setup();
    s.step = [&] { ++steps; };
    RemovalGate gate;
    run_removal(data, config, s, gate);
    EXPECT_EQ(step_total(data, config), 4);
    EXPECT_EQ(steps, 3);
}

// Stopping at the first step leaves the installation folder and menu group gone. The later desktop
// shortcut and key steps are skipped, so both stay.
TEST_F(Removal, StoppingBeforeTheDesktopStepLeavesTheDesktopShortcuts) {
    RemovalGate gate;
    RemovalSetup s = setup();
    // The program-menu step is the first step of the folder mode; stopping is confirmed there.
    s.step = [&gate] {
        // Hold and release run in the same thread, so the stop answer is already there when the
        // run checks the gate.
        hold_removal(gate);
        release_removal(gate, true);
    };
    run_removal(folder_mode_data(), config_for(install + "/"), s, gate);
    EXPECT_FALSE(exists_here(install));
    EXPECT_FALSE(exists_here(programs + "duskwend game studio"));
    EXPECT_TRUE(exists_here(desktop + "Quillora.desktop"));
    EXPECT_TRUE(exists_here(key));
}

// The first step marks the gate held from the worker thread. The run must then block before the
// second file until release_removal answers.
TEST_F(Removal, AHeldRunWaitsAndAStopSkipsTheRest) {
    UninstallData data = folder_mode_data();
    data.file_list_mode = 1;
    data.file_names = {"Quillora", "QuilloraData.pack"};
    data.file_count = 2;
    RemovalGate gate;
    int steps = 0;
    RemovalSetup s = setup();
    s.step = [&] {
        if (++steps == 1) hold_removal(gate);
    };
    std::thread worker([&] { run_removal(data, config_for(install + "/"), s, gate); });
    // The worker stops at its check before the second file until the question is answered.
    while (true) {
        std::lock_guard lock(gate.mutex);
        if (gate.held) break;
    }
    // Gives a run that failed to wait time to remove the second file, so the check below can catch
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(exists_here(install + "/QuilloraData.pack"));
    // Releasing with true stops the run. The second file, Uninstall.cfg, the desktop shortcut and
    // the key all stay, and no further step is counted.
    release_removal(gate, true);
    worker.join();
    EXPECT_FALSE(exists_here(install + "/Quillora"));
    EXPECT_TRUE(exists_here(install + "/QuilloraData.pack"));
    EXPECT_TRUE(exists_here(install + "/Uninstall.cfg"));
    EXPECT_TRUE(exists_here(desktop + "Quillora.desktop"));
    EXPECT_TRUE(exists_here(key));
    EXPECT_EQ(steps, 1);
}

// delete_key refuses a key with no backslash, an unknown root, a bare root, or any part that is
// empty, a dot, a climb or holds a slash; one trailing backslash is accepted. It also leaves a key
// that has a sub-key, and it never removes the parent.
TEST_F(Removal, KeyStore) {
    struct Case {
        const char* name;
        std::string key;
        bool sub_key;
        bool removed;
    };
    const Case cases[] = {
        {"key with values", key_text, false, true},
        {"trailing backslash", std::string(key_text) + "\\", false, true},
        {"key with a sub-key stays", key_text, true, false},
        {"no backslash", "HKEY_CURRENT_USER", false, false},
        {"unknown root", "HKEY_SOMEWHERE\\Software\\duskwend game studio\\Quillora", false, false},
        {"root only", "HKEY_CURRENT_USER\\", false, false},
        {"empty part", "HKEY_CURRENT_USER\\Software\\\\duskwend game studio\\Quillora", false,
         false},
        {"dot part", "HKEY_CURRENT_USER\\Software\\.\\duskwend game studio\\Quillora", false,
         false},
        {"climbing part",
         "HKEY_CURRENT_USER\\Software\\..\\Software\\duskwend game studio\\Quillora", false, false},
        {"slash inside a part", "HKEY_CURRENT_USER\\Software/duskwend game studio\\Quillora", false,
         false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh key holding its two values.
        SetUp();
        if (c.sub_key) write_file(key + "/Settings/Value", "1");
        EXPECT_EQ(delete_key(c.key, store), c.removed) << c.name;
        EXPECT_EQ(exists_here(key), !c.removed) << c.name;
        EXPECT_EQ(exists_here(key + "/DisplayName"), !c.removed) << c.name;
        EXPECT_TRUE(exists_here(store + "HKEY_CURRENT_USER/Software/duskwend game studio"))
            << c.name;
    }
    // A key folder replaced by a link is not followed.
    SetUp();
    // With the key folder replaced by a link to the sentinel, delete_key returns false and the
    // sentinel's files stay.
    std::filesystem::remove_all(key);
    ASSERT_EQ(symlink(sentinel.c_str(), key.c_str()), 0);
    EXPECT_FALSE(delete_key(key_text, store));
    expect_sentinel_intact();
}

// folder_removal_refusal rejects empty, root, relative and dotted paths, home and anything above
// it, XDG and user folders, a link to home, and paths that reach other places through .. or a dot.
// The real installation passes with or without its trailing slash.
TEST_F(Removal, RefusedInstallationFolders) {
    // XDG_CONFIG_HOME points into home so that .config counts as the config base folder here.
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    std::filesystem::create_directories(home + "/.config");
    // home-alias is a link to home; naming home through it must be refused as well.
    ASSERT_EQ(symlink(home.c_str(), (temp / "home-alias").c_str()), 0);
    const std::string refused[] = {
        "",
        "/",
        "//",
        "games/Quillora/",
        "./games",
        home,
        home + "/",
        temp.path.string(),
        home + "/.local/share/",
        home + "/.local",
        home + "/.config",
        home + "/Desktop/",
        home + "/.local/share/applications",
        temp / "home-alias",
        install + "/../../games/Quillora",
        install + "/./",
        sentinel + "/..",
    };
    for (const std::string& folder : refused) {
        EXPECT_NE(folder_removal_refusal(folder), "") << "'" << folder << "'";
    }
    EXPECT_EQ(folder_removal_refusal(install + "/"), "");
    EXPECT_EQ(folder_removal_refusal(install), "");
    // Going through the whole run, refused folders that lie inside the test's own folder (so a
    // mistake could only harm the test) remove no file, and nothing outside is touched.
    for (const std::string& folder : {home, temp.path.string(), sentinel + "/..", install + "/./",
                                      std::string("games/Quillora/"), std::string()}) {
        // Shortcuts and key are turned off, so only the folder step could touch anything.
        UninstallData data = folder_mode_data();
        data.menu_count = 0;
        data.desktop_count = 0;
        data.registry_key.clear();
        RemovalGate gate;
        run_removal(data, config_for(folder), setup(), gate);
        // install/Quillora still being there shows no refused folder led the run into the
        // installation or anywhere above it.
        EXPECT_TRUE(exists_here(install + "/Quillora")) << folder;
        EXPECT_TRUE(exists_here(desktop + "Other.desktop")) << folder;
        expect_sentinel_intact();
    }
}

TEST_F(Removal, LinksAndClimbingNamesNeverReachTheSentinel) {
    // The installation folder itself a link to the sentinel: both stay, and the link is reported
    // as left in place.
    std::string linked = home + "/games/Linked";
    // linked is a link to the sentinel. run_removal must list it first, in the form given with its
    // slash, and follow it nowhere.
    ASSERT_EQ(symlink(sentinel.c_str(), linked.c_str()), 0);
    RemovalGate gate;
    UninstallData data = folder_mode_data();
    LeftList left = run_removal(data, config_for(linked + "/"), setup(), gate);
    EXPECT_TRUE(exists_here(linked));
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front().path, linked + "/");
    EXPECT_EQ(left.front().reason, "it is a symbolic link");
    expect_sentinel_intact();

    // Listed names that climb out, start at the root or pass through a link inside the folder.
    SetUp();
    // sub is a link inside the installation. Names through it, names climbing with .., an absolute
    // name, a climbing second-list folder, the desktop names and the menu group all aim at the
    // sentinel.
    ASSERT_EQ(symlink(sentinel.c_str(), (install + "/sub").c_str()), 0);
    data = folder_mode_data();
    data.file_list_mode = 1;
    data.file_names = {"../../../sentinel/keep.txt", sentinel + "/keep.txt", "sub/keep.txt",
                       "sub/inner/deep.txt", "saves/../../../../sentinel/keep.txt"};
    data.file_count = static_cast<int32_t>(data.file_names.size());
    data.second_list = 1;
    data.second_list_folder = install + "/../../../sentinel";
    data.second_names = {"keep.txt"};
    data.second_count = 1;
    data.desktop_names = {"../../sentinel/keep.txt", sentinel + "/keep.txt"};
    data.desktop_count = 2;
    data.menu_group = "../../../../sentinel";
    // The run still does its own work: Uninstall.cfg goes, while the link sub stays.
    run_removal(data, config_for(install + "/"), setup(), gate);
    expect_sentinel_intact();
    EXPECT_TRUE(exists_here(install + "/sub"));
    EXPECT_FALSE(exists_here(install + "/Uninstall.cfg"));

    // A desktop shortcut that is a link (here to the sentinel's file) is no shortcut the
    // installation made: link and target stay, and the link is listed.
    SetUp();
    // Link.desktop is a link to the sentinel's file and is the only desktop name in this run.
    ASSERT_EQ(symlink((sentinel + "/keep.txt").c_str(), (desktop + "Link.desktop").c_str()), 0);
    data = folder_mode_data();
    data.desktop_names = {"Link.desktop"};
    LeftList kept = run_removal(data, config_for(install + "/"), setup(), gate);
    EXPECT_TRUE(exists_here(desktop + "Link.desktop"));
    // Exactly one item is left, so nothing else in this run may be reported.
    ASSERT_EQ(kept.size(), 1u) << left_in_place_report(kept);
    EXPECT_EQ(kept.front().path, desktop + "Link.desktop");
    expect_sentinel_intact();

    // A group folder replaced by a link to the sentinel is neither followed nor emptied.
    SetUp();
    // The group folder becomes a link to the sentinel, which is given a Quillora.desktop with the
    // same name as a group shortcut.
    std::filesystem::remove_all(programs + "duskwend game studio");
    write_file(sentinel + "/Quillora.desktop", "keep");
    ASSERT_EQ(symlink(sentinel.c_str(), (programs + "duskwend game studio").c_str()), 0);
    run_removal(folder_mode_data(), config_for(install + "/"), setup(), gate);
    EXPECT_EQ(read_file(sentinel + "/Quillora.desktop"), "keep");
    EXPECT_TRUE(exists_here(programs + "duskwend game studio"));
    expect_sentinel_intact();
}

} // namespace

namespace {

// The table as strings, for a user "alice" whose folders are named but never touched.
class ProtectedTable : public ::testing::Test {
  protected:
    // temp gives the user-dirs test a real config folder to read; the other tests need no files.
    TempFolder temp;
    // HOME and the account lookup name /home/alice and the XDG variables are cleared.
    // XDG_RUNTIME_DIR is set to /run/user/1000 so the table can show that folder refused.
    void SetUp() override {
        setenv("HOME", "/home/alice", 1);
        account_home_for_test = "/home/alice";
        set_account_home_lookup(test_account_home);
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            unsetenv(name);
        }
        setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    }
    // Unsets the variables these tests set; the next SetUp of either fixture clears the rest.
    void TearDown() override {
        for (const char* name :
             {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"}) {
            unsetenv(name);
        }
    }
    // alice's home by the account database; $HOME names the same folder.
    std::string reason(const std::string& folder) {
        // plain_folder turns the text into the form place_refusal checks. The list gives alice's
        // home as the account lookup reports it.
        return place_refusal(plain_folder(folder), {{"/home/alice", true}});
    }
};

// Each refusal is matched by a part of its reason, so the wording around it may change, and an
// empty reason_part demands no refusal. /opt, /usr/local/games and /home/alice/Games-style parents
// show the line at depth: the place itself may be refused while a named folder inside it is not.
// Hidden parts under home and shared places such as applications, keyrings, Trash and packwright
// stay refused deeper down.
TEST_F(ProtectedTable, EveryProtectedPlaceIsRefusedAndInstallationsAreNot) {
    struct Case {
        const char* folder;
        const char* reason_part; // "" when the folder may be removed
    };
    const char* system = "system folder";
    const char* drives = "where drives are mounted";
    const char* hidden = "hidden folder of the home folder";
    const char* own = "user's own folders";
    const char* above_home = "home folder or a folder above it";
    const char* base = "XDG base folder";
    const char* shared = "programs share";
    const char* nowhere = "not in a place programs are installed in";
    const Case cases[] = {
        {"/", "root folder"},
        {"//", "root folder"},
        {"/bin", system},
        {"/boot", system},
        {"/boot/grub", system},
        {"/dev", system},
        {"/etc/", system},
        {"/etc/ssh/sshd_config.d", system},
        {"/home", above_home},
        {"/home/bob", "another user's home"},
        {"/home/bob/Games/Quillora", "another user's home"},
        {"/lib", system},
        {"/lib/x86_64-linux-gnu", system},
        {"/lib64", system},
        {"/libx32", system},
        {"/media", drives},
        {"/media/usb-stick/Quillora", drives},
        {"/mnt/backup", drives},
        {"/opt", system},
        {"/opt/.hidden", shared},
        {"/proc/1", system},
        {"/root", "administrator's home"},
        {"/root/.ssh", "administrator's home"},
        {"/run", base},
        {"/run/media/alice/USB", drives},
        {"/run/user/1000", base},
        {"/sbin", system},
        {"/srv", system},
        {"/srv/www", system},
        {"/sys", system},
        {"/tmp", nowhere},
        {"/tmp/x/keys", nowhere},
        {"/data/Quillora", nowhere},
        {"/usr/", system},
        {"/usr/share", system},
        {"/usr/share/applications", system},
        {"/usr/share/games/quillora", system},
        {"/usr/bin", system},
        {"/usr/lib/x86_64-linux-gnu", system},
        {"/usr/local", system},
        {"/usr/local/bin", system},
        {"/usr/local/share", system},
        {"/usr/local/share/applications", shared},
        {"/usr/local/share/icons/hicolor", shared},
        {"/usr/local/games", system},
        {"/var/lib", system},
        {"/var/lib/dpkg", system},
        {"/home/alice", above_home},
        {"/home/alice/", above_home},
        {"/home/alice/.ssh", hidden},
        {"/home/alice/.gnupg/private-keys-v1.d", hidden},
        {"/home/alice/.config", hidden},
        {"/home/alice/.config/autostart", hidden},
        {"/home/alice/.local", hidden},
        {"/home/alice/.var/app/org.example.Game", hidden},
        {"/home/alice/Games/.cache", hidden},
        {"/home/alice/.local/share", hidden},
        {"/home/alice/.local/share/.hidden", hidden},
        {"/home/alice/.local/share/Quillora/.saves", hidden},
        {"/home/alice/.local/state/Quillora", hidden},
        {"/home/alice/.local/share/keyrings", shared},
        {"/home/alice/.local/share/Trash/files/Quillora", shared},
        {"/home/alice/.local/share/applications", shared},
        {"/home/alice/.local/share/packwright", shared},
        {"/home/alice/.local/share/packwright/registry/HKEY_CURRENT_USER/Software/Other", shared},
        {"/home/alice/Desktop", own},
        {"/home/alice/Documents/", own},
        {"/home/alice/Downloads", own},
        {"/home/alice/Music", own},
        {"/home/alice/Pictures", own},
        {"/home/alice/Videos", own},
        {"/home/alice/Templates", own},
        {"/home/alice/Public", own},
        {"/opt/Quillora", ""},
        {"/opt/Quillora/", ""},
        {"/opt/vendor/Quillora", ""},
        {"/usr/local/games/Quillora", ""},
        {"/usr/local/share/Quillora", ""},
        {"/home/alice/.local/share/Quillora", ""},
        {"/home/alice/.local/share/duskwend game studio", ""},
        {"/home/alice/Games/Quillora", ""},
        {"/home/alice/Games", ""},
        {"/home/alice/Documents/Quillora", ""},
    };
    // *c.reason_part is false only for the empty string, which marks a folder that must be
    // allowed.
    for (const Case& c : cases) {
        std::string got = reason(c.folder);
        if (*c.reason_part) {
            EXPECT_NE(got.find(c.reason_part), std::string::npos) << c.folder << ": " << got;
        } else {
            EXPECT_EQ(got, "") << c.folder;
        }
    }
}

// user-dirs.dirs is read from XDG_CONFIG_HOME, with $HOME expanded to /home/alice. The data home,
// every folder above it and each XDG_DATA_DIRS entry are refused.
TEST_F(ProtectedTable, FoldersNamedByTheEnvironmentAndUserDirsAreProtected) {
    write_file(temp / "config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                               "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                               "XDG_MUSIC_DIR=\"/data/alice/Musik\"\n");
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", "/data/alice/share", 1);
    setenv("XDG_DATA_DIRS", "/usr/share:/opt/shared-data", 1);
    const char* refused[] = {"/home/alice/Dokumente",
                             "/data/alice/Musik",
                             "/home/alice/Documents",
                             "/data/alice/share",
                             "/data/alice",
                             "/data",
                             "/data/alice/share/applications",
                             "/data/alice/share/packwright",
                             "/opt/shared-data"};
    for (const char* folder : refused) EXPECT_NE(reason(folder), "") << folder;
    // The config home itself and the temporary folder above it are refused too.
    EXPECT_NE(reason(temp / "config"), "");
    EXPECT_NE(reason(temp.path.string()), "");
    // A data home outside the home folder is no install place; a user folder's inside is.
    EXPECT_NE(reason("/data/alice/share/Quillora"), "");
    EXPECT_EQ(reason("/home/alice/Dokumente/Quillora"), "");
}

// removal_refusal quotes the folder and gives the reason after a colon, with the same text in both
// modes.
TEST_F(ProtectedTable, RefusalNamesTheFolderAndTheReason) {
    UninstallData data;
    UninstallConfig config;
    config.installation_folder = "/home/alice/.ssh/";
    for (int mode : {0, 1}) {
        data.file_list_mode = mode;
        EXPECT_EQ(removal_refusal(data, config, "/proc/self/exe"),
                  "The installation folder \"/home/alice/.ssh/\" cannot be removed: it is a "
                  "hidden folder of the home folder or lies in one.");
    }
    // In both modes the folder must be there and hold the program.
    config.installation_folder = "/opt/Quillora/";
    for (int mode : {0, 1}) {
        data.file_list_mode = mode;
        EXPECT_EQ(removal_refusal(data, config, "/proc/self/exe"),
                  "The installation folder \"/opt/Quillora/\" cannot be removed: it is not there.");
    }
}

// The second-list folder is checked only when file-list mode and second_list are both set, and the
// message names it as the folder of the second file list.
TEST_F(Removal, RefusalNamesTheSecondListFolderAndTheReason) {
    UninstallData data;
    data.file_list_mode = 1;
    UninstallConfig config = config_for(install + "/");
    // With no second list set, the real installation passes.
    EXPECT_EQ(removal_refusal(data, config, setup().program), "");
    data.second_list = 1;
    data.second_list_folder = "/usr/lib";
    EXPECT_EQ(removal_refusal(data, config, setup().program),
              "The folder of the second file list \"/usr/lib\" cannot be worked in: it is a "
              "system folder or lies in one.");
    data.second_list_folder = home + "/shared";
    EXPECT_EQ(removal_refusal(data, config, setup().program), "");
    // In folder mode the second list is not read.
    data.file_list_mode = 0;
    data.second_list_folder = "/usr/lib";
    EXPECT_EQ(removal_refusal(data, config, setup().program), "");
}

// joined_inside gives a path only when the folder is absolute, is not the root, has no .., and
// ends in a slash, and the name is non-empty, relative and does not climb. Anything else gives an
// empty string, so /x/M/inst + secret.txt never becomes a file beside the folder.
TEST(JoinedNames, OnlyNamesInsideTheFolder) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    const Case cases[] = {
        {"/x/M/inst/", "a.txt", "/x/M/inst/a.txt"},
        {"/x/M/inst/", "sub/a.txt", "/x/M/inst/sub/a.txt"},
        {"/x/M/inst", "secret.txt", ""},
        {"/x/M/inst", "2/x.txt", ""},
        {"/x/M/inst", "Uninstall.cfg", ""},
        {"/x/M/inst/", "../a.txt", ""},
        {"/x/M/inst/", "/etc/passwd", ""},
        {"/x/M/inst/", "", ""},
        {"/", "a.txt", ""},
        {"relative/", "a.txt", ""},
        {"/x/../inst/", "a.txt", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joined_inside(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    }
}

// In each mode, protected or outside targets are refused and left whole, while install places
// under home are removed. The key store and its registry sub-folder count as protected.
TEST_F(Removal, TargetsWithSentinelsInBothModes) {
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    struct Case {
        const char* name;
        std::string folder;
        bool removable;
    };
    // Each target folder holds the listed files; a sentinel beside it must always survive.
    for (int mode : {0, 1}) {
        const Case cases[] = {
            {"documents", home + "/Documents/", false},
            {"ssh", home + "/.ssh/", false},
            {"user-dirs music", home + "/Musik/", false},
            {"key store", home + "/.local/share/packwright/", false},
            {"key store registry", home + "/.local/share/packwright/registry/", false},
            {"home", home + "/", false},
            {"home without slash", home, false},
            {"local share", home + "/.local/share/Quillora/", true},
            {"games", home + "/Games/Quillora/", true},
            {"outside any install place", temp / "opt/Quillora/", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (mode == 1 ? " in file-list mode" : " in folder mode"));
            SetUp();
            // SetUp cleared XDG_CONFIG_HOME, so it is set again before writing the user-dirs file
            // that names Musik as the music folder.
            setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            write_file(home + "/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
            std::string plain =
                c.folder.back() == '/' ? c.folder.substr(0, c.folder.size() - 1) : c.folder;
            write_file(plain + "/Quillora", "game");
            write_file(plain + "/Uninstall.cfg", "cfg");
            write_file(plain + "/victim.txt", "victim");
            write_file(plain + "/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
            // There is no slash before secret.txt, so this file lies beside the target with the
            // target's name as its prefix. It must survive every case.
            write_file(plain + "secret.txt", "beside");
            write_file(plain + "/uninstaller", "uninstaller");
            // The shortcuts and the key name the target as their installation folder.
            for (const std::string& entry :
                 {desktop + "Quillora.desktop", programs + "duskwend game studio/Quillora.desktop",
                  programs + "duskwend game studio/Uninstall.desktop"}) {
                write_file(entry, entry_for(plain + "/Quillora"));
            }
            // The key names the target exactly as given, with or without its slash.
            write_file(key + "/InstallLocation", c.folder);
            RemovalSetup s = setup();
            s.program = plain + "/uninstaller";
            UninstallData data = folder_mode_data();
            data.file_list_mode = mode;
            data.file_names = {"Quillora", "victim.txt", ".config/user-dirs.dirs"};
            data.file_count = 3;
            UninstallConfig config = config_for(c.folder);
            // removal_refusal, asked before the run, must agree with what the run then does.
            EXPECT_EQ(removal_refusal(data, config, s.program).empty(), c.removable);
            RemovalGate gate;
            LeftList left = run_removal(data, config, s, gate);
            // A refused folder is reported first, with the reason; nothing then proves to be the
            // installation's, so the shortcuts and the key naming it stay and are listed too.
            ASSERT_EQ(left.size(), c.removable ? 0u : 5u) << left_in_place_report(left);
            if (!c.removable) {
                EXPECT_EQ(left.front().path, c.folder);
                for (const LeftInPlace& item : left) EXPECT_NE(item.reason, "") << item.path;
            }
            EXPECT_EQ(exists_here(desktop + "Quillora.desktop"), !c.removable);
            EXPECT_EQ(exists_here(key), !c.removable);
            EXPECT_EQ(exists_here(plain + "/Quillora"), !c.removable);
            EXPECT_EQ(exists_here(plain + "/victim.txt"), !c.removable);
            EXPECT_EQ(exists_here(plain + "/Uninstall.cfg"), !c.removable);
            // In file-list mode only the listed files and Uninstall.cfg go, so the folder itself
            // stays even when removable. In folder mode it goes.
            EXPECT_EQ(exists_here(plain), !c.removable || mode == 1);
            EXPECT_EQ(read_file(plain + "secret.txt"), "beside");
            expect_sentinel_intact();
        }
    }
}

// The folder has no trailing slash, so no first-list name joins onto it, and every file inside or
// beside it stays.
TEST_F(Removal, FileListNamesBesideAFolderWithoutSlashStay) {
    const std::string parent = home + "/x/M";
    write_file(parent + "/inst/secret.txt", "inside");
    write_file(parent + "/instsecret.txt", "beside");
    write_file(parent + "/inst2/x.txt", "beside");
    write_file(parent + "/instUninstall.cfg", "beside");
    write_file(parent + "/inst/uninstaller", "uninstaller");
    write_file(parent + "/inst/Uninstall.cfg", "cfg");
    UninstallData data = folder_mode_data();
    data.file_list_mode = 1;
    data.file_names = {"secret.txt", "2/x.txt", "/secret.txt"};
    data.file_count = 3;
    data.second_list = 1;
    // The second list does join with a slash, so its climbing name is reported as
    // parent/inst/../instsecret.txt rather than removed.
    data.second_list_folder = parent + "/inst";
    data.second_names = {"../instsecret.txt"};
    data.second_count = 1;
    data.menu_count = 0;
    data.desktop_count = 0;
    data.registry_key.clear();
    RemovalSetup s = setup();
    s.program = parent + "/inst/uninstaller";
    RemovalGate gate;
    LeftList left = run_removal(data, config_for(parent + "/inst"), s, gate);
    // Only the climbing second-list name is noted; the first list finds nothing to name.
    ASSERT_EQ(left.size(), 1u) << left_in_place_report(left);
    EXPECT_EQ(left.front().path, parent + "/inst/../instsecret.txt");
    EXPECT_EQ(read_file(parent + "/instsecret.txt"), "beside");
    EXPECT_EQ(read_file(parent + "/inst2/x.txt"), "beside");
    EXPECT_EQ(read_file(parent + "/instUninstall.cfg"), "beside");
    EXPECT_EQ(read_file(parent + "/inst/secret.txt"), "inside");
}

// A second list pointed at .ssh, at home or at a relative folder is refused before any removal,
// even with matching proof lines. Pointed at a plain folder under home, its proved file goes.
TEST_F(Removal, SecondListInAProtectedFolderIsNotTouched) {
    write_file(home + "/.ssh/id_ed25519", "key");
    write_file(home + "/shared/common.bin", "shared");
    UninstallData data = folder_mode_data();
    data.file_list_mode = 1;
    data.file_names = {"Quillora"};
    data.file_count = 1;
    data.second_list = 1;
    data.second_names = {"id_ed25519", "common.bin"};
    data.second_count = 2;
    // Even a true proof does not open a protected folder.
    write_file(install + "/Uninstall.proofs",
               file_proof_line("id_ed25519", 3, sha256_hex("key")) +
                   file_proof_line("common.bin", 6, sha256_hex("shared")));
    for (const std::string& folder : {home + "/.ssh", home, std::string("relative")}) {
        data.second_list_folder = folder;
        EXPECT_NE(removal_refusal(data, config_for(install + "/"), setup().program), "") << folder;
        RemovalGate gate;
        run_removal(data, config_for(install + "/"), setup(), gate);
        EXPECT_EQ(read_file(home + "/.ssh/id_ed25519"), "key") << folder;
    }
    data.second_list_folder = home + "/shared";
    // The layout is rebuilt before the allowed run, and the proofs file is rewritten with
    // common.bin's line only.
    SetUp();
    write_file(install + "/Uninstall.proofs",
               file_proof_line("common.bin", 6, sha256_hex("shared")));
    RemovalGate gate;
    run_removal(data, config_for(install + "/"), setup(), gate);
    EXPECT_FALSE(exists_here(home + "/shared/common.bin"));
}

TEST_F(Removal, WhatCannotBeRemovedIsReportedWithItsReason) {
    // Root removes mode 000 folders too; an immutable file stays for everyone. A normal user
    // cannot set that flag, but cannot enter a folder of mode 000 either.
    write_file(install + "/saves/locked/slot2", "save");
    // stuck is the path expected first in the left list: the immutable file when the flag could be
    // set, otherwise the folder made unenterable below.
    std::string stuck = install + "/saves/locked/slot2";
    ImmutableFile immutable(stuck);
    // Without the flag, a normal user falls back to a mode 000 folder, which blocks entry with
    // EACCES. Root would still get in, so root without the flag skips the test.
    bool unprivileged = geteuid() != 0;
    if (!immutable.set && unprivileged) {
        stuck = install + "/saves/locked";
        chmod(stuck.c_str(), 0);
    }
    if (!immutable.set && !unprivileged) {
        GTEST_SKIP() << "no way to keep a file from root here (immutable flag refused)";
    }
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 1 ? "file-list mode" : "folder mode");
        UninstallData data = folder_mode_data();
        data.file_list_mode = mode;
        data.file_names = {"Quillora", "saves/locked/slot2"};
        data.file_count = 2;
        RemovalGate gate;
        LeftList left = run_removal(data, config_for(install + "/"), setup(), gate);
        ASSERT_FALSE(left.empty());
        // The listed file stays; the walk of the folder mode meets the folder it cannot enter.
        std::string first = mode == 1 ? install + "/saves/locked/slot2" : stuck;
        EXPECT_EQ(left.front().path, first);
        // EPERM comes from the immutable flag, EACCES from the folder that cannot be entered.
        EXPECT_EQ(left.front().error, immutable.set ? EPERM : EACCES);
        if (mode == 0) {
            // The folders holding it stay as well, and say so.
            std::vector<std::string> paths;
            for (const LeftInPlace& item : left) paths.push_back(item.path);
            EXPECT_NE(std::find(paths.begin(), paths.end(), install), paths.end());
        } else {
            // File-list mode reports only the listed file; it removes no folder, so no folder is
            // listed.
            EXPECT_EQ(left.size(), 1u);
        }
        // Everything else still goes: the rest of the installation, the desktop shortcut and the
        // key.
        EXPECT_FALSE(exists_here(install + "/Quillora"));
        EXPECT_FALSE(exists_here(desktop + "Quillora.desktop"));
        EXPECT_FALSE(exists_here(key));
        std::string report = left_in_place_report(left);
        // Each report line is "uninstaller: could not remove", the path, a colon, and strerror of
        // the stored error.
        EXPECT_NE(report.find("uninstaller: could not remove " + first + ": " +
                              std::strerror(left.front().error) + "\n"),
                  std::string::npos);
        // The files removed in this pass are written back before SetUp, so the next mode starts
        // from the same installation.
        write_file(install + "/Quillora", "game");
        write_file(install + "/uninstaller", "uninstaller");
        write_file(install + "/Uninstall.cfg", "cfg");
        SetUp();
    }
    // A complete removal leaves nothing to report.
    if (immutable.set) immutable.change(false);
    immutable.set = false;
    // Restores entry to the locked folder so the final folder-mode run can remove all of it and
    // return an empty list.
    chmod((install + "/saves/locked").c_str(), 0755);
    RemovalGate gate;
    EXPECT_TRUE(run_removal(folder_mode_data(), config_for(install + "/"), setup(), gate).empty());
    EXPECT_FALSE(exists_here(install));
}

// left_in_place_line picks the language by number: 9 gives English, 7 German and 14 Hungarian,
// with singular wording for one item, and 12 and 0 fall back to English. The path passed in is
// shown as the example.
TEST(RemovalSummary, TheExtraLineInThreeLanguages) {
    struct Case {
        int language;
        size_t count;
        const char* line;
    };
    const Case cases[] = {
        {9, 3, "3 items were left in place, for example /opt/Q/a"},
        {9, 1, "1 item was left in place, for example /opt/Q/a"},
        {7, 3, "3 Elemente wurden nicht entfernt, zum Beispiel /opt/Q/a"},
        {7, 1, "1 Element wurde nicht entfernt, zum Beispiel /opt/Q/a"},
        {14, 2, "2 elem a helyén maradt, például /opt/Q/a"},
        {12, 2, "2 items were left in place, for example /opt/Q/a"},
        {0, 2, "2 items were left in place, for example /opt/Q/a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(left_in_place_line(c.language, c.count, "/opt/Q/a"), c.line) << c.language;
    }
    // An empty list gives an empty report. Otherwise there is one line per item, in list order,
    // each ending in a newline.
    EXPECT_EQ(left_in_place_report({}), "");
    EXPECT_EQ(left_in_place_report({{"/opt/Q/a", EPERM, ""}, {"/opt/Q", ENOTEMPTY, ""}}),
              "uninstaller: could not remove /opt/Q/a: " + std::string(std::strerror(EPERM)) +
                  "\nuninstaller: could not remove /opt/Q: " + std::strerror(ENOTEMPTY) + "\n");
}

} // namespace
