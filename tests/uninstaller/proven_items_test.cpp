// Uninstall data that names what is not the installation's, as a buggy installer or a hand-edited
// Uninstall.cfg would, in throwaway homes full of sentinel files: parents of the installation,
// file lists outside it, shortcut and key names of other programs, folders moved away during a
// pause, items sought where HOME or XDG_DATA_HOME no longer point. Every sentinel must survive,
// and every item left is reported. System places are stand-ins in a private mount namespace.
#include "tests/uninstaller/private_mounts.hpp"
#include "tests/uninstaller/test_files.hpp"
#include "tools/stamp/file_proofs.hpp"
#include "uninstaller/ownership.hpp"
#include "uninstaller/protected_places.hpp"
#include "uninstaller/removal.hpp"
#include "uninstaller/removal_summary.hpp"
#include "uninstaller/sha256.hpp"
#include "uninstaller/user_folders.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <map>

namespace {

// The installation's key as the uninstall data names it. The fixture's key member spells the same
// key as a folder below the key store, with each backslash becoming one folder level.
const char key_text[] = "HKEY_CURRENT_USER\\Software\\duskwend game studio\\Quillora";

// Builds a minimal desktop entry whose quoted Exec line starts program. It is used both for the
// installation's own shortcuts and for shortcuts of other programs, such as the firefox sentinel.
std::string entry_for(const std::string& program) {
    return "[Desktop Entry]\nType=Application\nName=Quillora\nExec=\"" + program + "\"\n";
}

// Counts only the entries directly in folder, not recursively. Errors are ignored through the
// error_code overloads, so a missing or unreadable folder counts as 0 instead of throwing, even
// while folders are being renamed around it.
size_t entry_count(const std::string& folder) {
    std::error_code ignored;
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, ignored);
         it != std::filesystem::directory_iterator(); it.increment(ignored)) {
        ++count;
    }
    return count;
}

// The reason noted for path, or "(not noted)".
std::string noted_reason(const LeftList& left, const std::string& path) {
    // Only the first item noted at path counts. An item carrying an errno reports its strerror
    // text in place of its reason, which is how the stuck-value case can match "Operation not
    // permitted" exactly.
    for (const LeftInPlace& item : left) {
        if (item.path == path) return item.error != 0 ? std::strerror(item.error) : item.reason;
    }
    // Callers compare with this fixed text to assert that a path was noted at all.
    return "(not noted)";
}

// Fixture giving each test a throwaway home holding sentinel files and one filled installation of
// Quillora under Games, with its shortcuts and key. Its helpers build matching uninstall data,
// config and folder setup, run a removal and check what survived.
class ProvenItems : public ::testing::Test {
  protected:
    TempFolder temp;
    // store, programs and desktop end with a slash so names are appended directly, while install
    // has none. key is the store folder for key_text. A test may reassign desktop before refilling
    // the installation to move its shortcut.
    std::string home, store, install, key, programs, desktop;
    // Files no run may touch, with their contents.
    std::map<std::string, std::string> sentinels;

    void SetUp() override {
        home = temp / "home";
        // HOME and the account-home lookup both point at the throwaway home before any file is
        // written.
        setenv("HOME", home.c_str(), 1);
        account_home_for_test = home;
        set_account_home_lookup(test_account_home);
        // Every XDG variable that could redirect a folder lookup is unset, so none inherited from
        // the test's environment can take a run outside the throwaway home.
        for (const char* name :
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
              "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            unsetenv(name);
        }
        store = home + "/.local/share/packwright/registry/";
        programs = home + "/.local/share/applications/";
        desktop = home + "/Desktop/";
        install = home + "/Games/Quillora";
        key = store + "HKEY_CURRENT_USER/Software/duskwend game studio/Quillora";
        // Each sentinel lies beside or above something a faulty uninstall data might name: another
        // game next to the installation, a game library, documents, dot files, another program's
        // shortcut, the MIME list and another maker's key.
        sentinels = {
            {home + "/Games/Other/save.dat", "another game's save"},
            {home + "/.local/share/Steam/userdata/1/save.vdf", "steam user data"},
            {home + "/.local/share/Steam/steamapps/common/Other/game.bin", "a game"},
            {home + "/Documents/Work/thesis.odt", "thesis"},
            {home + "/Documents/letter.txt", "letter"},
            {home + "/.bashrc", "shell"},
            {home + "/.ssh/id_test", "key"},
            {programs + "firefox.desktop", entry_for("/usr/bin/firefox")},
            {programs + "mimeapps.list", "[Default Applications]\n"},
            {store + "HKEY_CURRENT_USER/Software/Other Maker/Tool/DisplayName", "Tool"},
        };
        // Sentinels are written first and the installation second, so both exist before every test
        // body starts.
        for (const auto& [path, bytes] : sentinels) write_file(path, bytes);
        fill_installation(install);
    }

    // Restores the default account-home lookup so later tests do not see this fixture's home.
    void TearDown() override { set_account_home_lookup(nullptr); }

    void expect_sentinels_intact() {
        // The map may have been extended by the test itself; each path is streamed so a failure
        // names the file.
        for (const auto& [path, bytes] : sentinels) EXPECT_EQ(read_file(path), bytes) << path;
    }

    // An installation as install.sh makes it: its files, its shortcuts, its key.
    void fill_installation(const std::string& folder) {
        // Writing these files again restores an installation removed by an earlier run, which is
        // why loop bodies call this at the start of each case.
        write_file(folder + "/Quillora", "game");
        write_file(folder + "/uninstaller", "uninstaller");
        // Uninstall.cfg uses CRLF line ends and names folder with a trailing slash; that folder
        // line is what ties the uninstall data to this installation.
        write_file(folder + "/Uninstall.cfg",
                   "Packwright\r\nQuillora\r\nstudio\r\n" + folder + "/\r\n9\r\nICON\r\nICON\r\n");
        write_file(folder + "/saves/slot1", "save");
        // Both shortcuts start folder + "/Quillora", and the desktop one goes to the current
        // desktop member, so calling this for a second folder rewrites both shortcuts and the key
        // to name that folder.
        write_file(desktop + "Quillora.desktop", entry_for(folder + "/Quillora"));
        write_file(programs + "duskwend game studio/Quillora.desktop",
                   entry_for(folder + "/Quillora"));
        // The key is stored as a folder of value files, and InstallLocation records folder with a
        // trailing slash.
        write_file(key + "/DisplayName", "Quillora");
        write_file(key + "/InstallLocation", folder + "/");
    }

    UninstallData data_for(int mode) {
        UninstallData data;
        // Every text slot gets a distinct placeholder. Each count is set to the size of its list,
        // so a test that changes a list must change the count too.
        for (int n = 0; n < text_count; ++n) data.texts[n] = "text " + std::to_string(n);
        // 0 is folder mode and 1 file-list mode, as the test traces label them.
        data.file_list_mode = mode;
        data.file_names = {"Quillora", "uninstaller", "saves/slot1"};
        data.file_count = 3;
        data.menu_group = "duskwend game studio";
        data.menu_names = {"Quillora.desktop"};
        data.menu_count = 1;
        data.desktop_names = {"Quillora.desktop"};
        data.desktop_count = 1;
        data.registry_key = key_text;
        return data;
    }

    UninstallConfig config_for(const std::string& folder) {
        // A config as if Uninstall.cfg had been found in folder, with both the desktop and menu
        // flags set so shortcut removal is requested.
        UninstallConfig config;
        config.found = true;
        config.installation_folder = folder;
        config.desktop_flag = true;
        config.menu_flag = true;
        return config;
    }

    // The folders as the uninstaller finds them from the environment and the account database.
    RemovalSetup setup_for(const std::string& program) {
        RemovalSetup s;
        s.program = program;
        // The lookups run at call time, so environment and account-home changes made before
        // calling setup_for decide which folders the run searches.
        s.desktop_folder = desktop_folder();
        s.programs_folder = programs_folder();
        s.key_store = key_store_folder();
        s.other_desktop_folders = other_desktop_folders();
        s.other_programs_folders = other_programs_folders();
        s.other_key_stores = other_key_stores();
        return s;
    }

    LeftList run(const UninstallData& data, const UninstallConfig& config, const RemovalSetup& s) {
        // Each run gets a fresh gate. The result lists the items left in place and is empty when
        // everything went.
        RemovalGate gate;
        return run_removal(data, config, s, gate);
    }

    void expect_installation_intact() {
        // A sample only: one file, one shortcut and the key's InstallLocation value, not the whole
        // installation.
        EXPECT_EQ(read_file(install + "/Quillora"), "game");
        EXPECT_TRUE(exists_here(desktop + "Quillora.desktop"));
        EXPECT_TRUE(exists_here(key + "/InstallLocation"));
    }
};

// Each case names a folder that does not directly hold the program. In both modes removal_refusal
// must give the reason, the run must list that folder first and leave everything, and the same
// folder must be refused for a new installation.
TEST_F(ProvenItems, FoldersThatDoNotHoldTheUninstallerDirectlyAreRefused) {
    // A second installation inside a Steam-like library gives the library case a real uninstaller
    // below the refused folder.
    std::string steam_game = home + "/.local/share/Steam/steamapps/common/Quillora";
    fill_installation(steam_game);
    // Filling install again rewrites the shortcuts and key, which the previous call had pointed at
    // the library copy.
    fill_installation(install);
    struct Case {
        const char* name;
        std::string folder;
        std::string program;
        const char* reason_part;
    };
    const Case cases[] = {
        {"a parent of the installation", home + "/Games/", install + "/uninstaller",
         "does not hold this uninstaller directly"},
        {"the game library above the installation", home + "/.local/share/Steam/",
         steam_game + "/uninstaller", "does not hold this uninstaller directly"},
        {"a folder of documents", home + "/Documents/Work/", install + "/uninstaller",
         "does not hold this uninstaller directly"},
        {"another game's folder", home + "/Games/Other/", install + "/uninstaller",
         "does not hold this uninstaller directly"},
    };
    for (const Case& c : cases) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (mode == 1 ? ", file-list mode" : ", folder mode"));
            UninstallData data = data_for(mode);
            // The file list names what the folder holds; the second list another game's save.
            data.file_names = {"Other/save.dat", "thesis.odt", "userdata/1/save.vdf", "save.dat"};
            data.file_count = 4;
            // The second list points straight at another game's save, a second way to reach a
            // sentinel.
            data.second_list = 1;
            data.second_list_folder = home + "/Games/Other";
            data.second_names = {"save.dat"};
            data.second_count = 1;
            // The refusal is checked on its own first, then the full run must agree with it.
            std::string refusal = removal_refusal(data, config_for(c.folder), c.program);
            EXPECT_NE(refusal.find(c.reason_part), std::string::npos) << refusal;
            LeftList left = run(data, config_for(c.folder), setup_for(c.program));
            ASSERT_FALSE(left.empty());
            EXPECT_EQ(left.front().path, c.folder);
            expect_sentinels_intact();
            expect_installation_intact();
            // The library's own installation survives as well as the one under Games.
            EXPECT_TRUE(exists_here(steam_game + "/Quillora"));
        }
        // Nor may an installer put a new installation there.
        EXPECT_NE(new_installation_refusal(c.folder), "") << c.name;
    }
}

TEST_F(ProvenItems, SecondListFilesGoOnlyWithTheirRecordedSizeAndChecksum) {
    // other ends with a slash so file names append to it; the second-list folder is built from it
    // without the slash.
    const std::string other = home + "/Games/Other/";
    // Games/Shared holds no sentinels, so the one case that must remove a file there does not trip
    // expect_sentinels_intact.
    write_file(home + "/Games/Shared/common.bin", "shared data");
    write_file(home + "/Games/Shared/grown.bin", "grown");
    // link.dat points at .bashrc, and its proof records .bashrc's 5 bytes and checksum, so a check
    // that followed the link would match.
    ASSERT_EQ(symlink((home + "/.bashrc").c_str(), (other + "link.dat").c_str()), 0);
    struct Case {
        const char* name;
        std::string folder;
        std::string file;
        std::string proofs;
        const char* reason_part; // "" when the file must go
    };
    // 'x' repeated to the save's length, 19 bytes for "another game's save", so its size matches
    // the real file while its checksum does not.
    const std::string same_size = std::string(sentinels[other + "save.dat"].size(), 'x');
    // Each proof line is file_proof_line(name, size, checksum). "another file's proof" has the
    // right 19 bytes and checksum but under other.dat, so save.dat has none; "a file that grew"
    // records 4 bytes of "grow" while the file holds 5 bytes of "grown".
    const Case cases[] = {
        {"no proof recorded", other, "save.dat", "", "no size and checksum"},
        {"another file's proof", other, "save.dat",
         file_proof_line("other.dat", 19, sha256_hex("another game's save")),
         "no size and checksum"},
        {"same size, other content", other, "save.dat",
         file_proof_line("save.dat", same_size.size(), sha256_hex(same_size)),
         "not the file that was installed"},
        {"same content recorded, other size", other, "save.dat",
         file_proof_line("save.dat", 3, sha256_hex("another game's save")),
         "not the file that was installed"},
        {"a link with its target's proof", other, "link.dat",
         file_proof_line("link.dat", 5, sha256_hex("shell")), "not a regular file"},
        {"a file that grew since", home + "/Games/Shared/", "grown.bin",
         file_proof_line("grown.bin", 4, sha256_hex("grow")), "not the file that was installed"},
        {"the installed file", home + "/Games/Shared/", "common.bin",
         file_proof_line("common.bin", 11, sha256_hex("shared data")), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case refills the installation and writes its own Uninstall.proofs before a
        // file-list run with a one-file second list.
        fill_installation(install);
        write_file(install + "/Uninstall.proofs", c.proofs);
        UninstallData data = data_for(1);
        data.second_list = 1;
        // Drops the trailing slash, so home/Games/Other/ becomes home/Games/Other.
        data.second_list_folder = c.folder.substr(0, c.folder.size() - 1);
        data.second_names = {c.file};
        data.second_count = 1;
        // The installation folder holds the uninstaller directly, so the removal is allowed and
        // the proofs alone decide each file.
        ASSERT_EQ(removal_refusal(data, config_for(install + "/"), install + "/uninstaller"), "");
        LeftList left = run(data, config_for(install + "/"), setup_for(install + "/uninstaller"));
        // An empty reason_part means the file must go with nothing listed.
        if (*c.reason_part) {
            EXPECT_NE(noted_reason(left, c.folder + c.file).find(c.reason_part), std::string::npos)
                << left_in_place_report(left);
            EXPECT_TRUE(exists_here(c.folder + c.file));
        } else {
            EXPECT_TRUE(left.empty()) << left_in_place_report(left);
            EXPECT_FALSE(exists_here(c.folder + c.file));
        }
        // The proofs file lies inside the installation, so it goes in every case.
        EXPECT_FALSE(exists_here(install + "/Uninstall.proofs"));
        expect_sentinels_intact();
    }
}

TEST_F(ProvenItems, ProofsRecordedByTheInstallerLetOnlyUnchangedFilesGo) {
    const std::string shared = home + "/Games/Shared";
    // The description mirrors a file-list installation with a two-name second list;
    // write_file_proofs records size and checksum for each second-list file.
    StampDescription description;
    description.file_list_mode = true;
    description.second_list = true;
    description.second_list_folder = shared;
    description.second_names = {"common.bin", "sub/level.dat"};
    std::string error;
    // Nothing is written while a file is missing or a link.
    write_file(shared + "/common.bin", "common");
    EXPECT_FALSE(write_file_proofs(description, install + "/Uninstall.proofs", error));
    EXPECT_NE(error.find("sub/level.dat"), std::string::npos) << error;
    std::filesystem::create_directories(shared + "/sub");
    // The path now exists only as a link to .bashrc; this must fail too, and no proofs file may be
    // left behind.
    ASSERT_EQ(symlink((home + "/.bashrc").c_str(), (shared + "/sub/level.dat").c_str()), 0);
    EXPECT_FALSE(write_file_proofs(description, install + "/Uninstall.proofs", error));
    EXPECT_FALSE(exists_here(install + "/Uninstall.proofs"));
    // The link is removed so the loop can write a regular file at that path.
    std::filesystem::remove(shared + "/sub/level.dat");
    for (bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "a file changed after installation" : "as installed");
        fill_installation(install);
        write_file(shared + "/common.bin", "common");
        write_file(shared + "/sub/level.dat", "level");
        ASSERT_TRUE(write_file_proofs(description, install + "/Uninstall.proofs", error)) << error;
        // "LEVEL" has the same 5 bytes as "level" but another checksum, so only the content check
        // can keep it.
        if (changed) write_file(shared + "/sub/level.dat", "LEVEL");
        UninstallData data = data_for(1);
        data.second_list = 1;
        data.second_list_folder = shared;
        data.second_names = description.second_names;
        data.second_count = 2;
        LeftList left = run(data, config_for(install + "/"), setup_for(install + "/uninstaller"));
        EXPECT_FALSE(exists_here(shared + "/common.bin"));
        EXPECT_EQ(exists_here(shared + "/sub/level.dat"), changed);
        // Only the changed file is listed; common.bin, unchanged, goes in both cases.
        EXPECT_EQ(left.size(), changed ? 1u : 0u) << left_in_place_report(left);
        expect_sentinels_intact();
    }
}

TEST_F(ProvenItems, ShortcutAndKeyNamesOfOtherProgramsAreKeptAndListed) {
    // The desktop is the home itself, as some users set it.
    write_file(home + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME\"\n");
    // Reassigned before refilling so the installation's desktop shortcut lands in the home itself,
    // beside dot files and documents.
    desktop = home + "/";
    fill_installation(install);
    ASSERT_EQ(symlink((home + "/.bashrc").c_str(), (home + "/Linked.desktop").c_str()), 0);
    write_file(home + "/Documents/Other.desktop", entry_for(install + "/Quillora"));
    UninstallData data = data_for(0);
    // Names that reach dot files, a file in a subfolder, a link, a hidden shortcut and a shortcut
    // in Documents, plus the installation's own shortcut, the only one that may go.
    data.desktop_names = {".bashrc",         ".ssh/id_test",    "Documents/letter.txt",
                          "Linked.desktop",  ".hidden.desktop", "Documents/Other.desktop",
                          "Quillora.desktop"};
    // Seven names; the count must follow the list.
    data.desktop_count = static_cast<int>(data.desktop_names.size());
    // With no menu group, the menu names are sought straight in the applications folder, next to
    // the firefox and mimeapps.list sentinels.
    data.menu_group = "";
    data.menu_names = {"firefox.desktop", "mimeapps.list"};
    data.menu_count = 2;
    // Both of these shortcuts start the game, so only their names keep them; adding them as
    // sentinels proves they stayed.
    write_file(home + "/.hidden.desktop", entry_for(install + "/Quillora"));
    sentinels[home + "/.hidden.desktop"] = entry_for(install + "/Quillora");
    sentinels[home + "/Documents/Other.desktop"] = entry_for(install + "/Quillora");
    RemovalSetup s = setup_for(install + "/uninstaller");
    // Confirms the desktop came from user-dirs.dirs before the run relies on it.
    ASSERT_EQ(s.desktop_folder, home + "/");
    LeftList left = run(data, config_for(install + "/"), s);
    // firefox.desktop has a plain shortcut name, so its Exec line naming /usr/bin/firefox is what
    // keeps it.
    const std::pair<std::string, const char*> kept[] = {
        {home + "/.bashrc", "not a plain shortcut name"},
        {home + "/.ssh/id_test", "not a plain shortcut name"},
        {home + "/Documents/letter.txt", "not a plain shortcut name"},
        {home + "/.hidden.desktop", "not a plain shortcut name"},
        {home + "/Documents/Other.desktop", "not a plain shortcut name"},
        {home + "/Linked.desktop", "not a regular file"},
        {programs + "firefox.desktop", "starts no program inside the installation folder"},
        {programs + "mimeapps.list", "not a plain shortcut name"},
    };
    for (const auto& [path, reason] : kept) {
        EXPECT_NE(noted_reason(left, path).find(reason), std::string::npos)
            << path << ": " << noted_reason(left, path);
    }
    // Exactly these eight are listed, so the installation's own shortcut went without a note.
    EXPECT_EQ(left.size(), std::size(kept)) << left_in_place_report(left);
    // The link itself survives, not only its target.
    EXPECT_TRUE(exists_here(home + "/Linked.desktop"));
    // What is the installation's still goes.
    EXPECT_FALSE(exists_here(install));
    EXPECT_FALSE(exists_here(home + "/Quillora.desktop"));
    EXPECT_FALSE(exists_here(key));
    expect_sentinels_intact();
}

TEST_F(ProvenItems, OnlyTheKeyRecordingThisFolderGoes) {
    struct Case {
        const char* name;
        std::string key;
        std::string recorded; // InstallLocation written into the product's key; "-" none
        bool sub_key;
        const char* reason_part; // "" when the key must go
    };
    const std::string own = install + "/";
    // The dotted case records home//Games/./Quillora without a trailing slash and must still match
    // this folder.
    const Case cases[] = {
        {"another maker's key", "HKEY_CURRENT_USER\\Software\\Other Maker\\Tool", own, false,
         "does not record this installation folder"},
        {"the machine's keys", "HKEY_LOCAL_MACHINE\\Software\\duskwend game studio\\Quillora", own,
         false, "not a key below HKEY_CURRENT_USER\\Software\\"},
        {"all of Software", "HKEY_CURRENT_USER\\Software", own, false,
         "not a key below HKEY_CURRENT_USER\\Software\\"},
        {"outside Software", "HKEY_CURRENT_USER\\Environment\\Quillora", own, false,
         "not a key below HKEY_CURRENT_USER\\Software\\"},
        {"the key of a second installation", key_text, home + "/Games/Quillora2/", false,
         "does not record this installation folder"},
        {"no folder recorded", key_text, "-", false, "does not record this installation folder"},
        {"a sub-key below it", key_text, own, true, "sub-keys"},
        {"a value that cannot be removed", key_text, own, false, "Operation not permitted"},
        {"the installation's own key", key_text, own, false, ""},
        {"spelled with dots and doubled slashes", key_text, home + "//Games/./Quillora", false, ""},
    };
    // Keys outside HKEY_CURRENT_USER\Software that record this very folder, so only their place
    // can refuse them; they must stay through every case.
    write_file(store + "HKEY_LOCAL_MACHINE/Software/duskwend game studio/Quillora/InstallLocation",
               own);
    write_file(store + "HKEY_CURRENT_USER/Environment/Quillora/InstallLocation", own);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_installation(install);
        // fill_installation recorded the folder; removing it first lets each case write its own
        // value, or none for "-".
        std::filesystem::remove(key + "/InstallLocation");
        if (c.recorded != "-") write_file(key + "/InstallLocation", c.recorded);
        if (c.sub_key) write_file(key + "/Settings/Volume", "5");
        // Only the case expecting "Operation not permitted" makes DisplayName immutable. Where the
        // flag cannot be set, that case is skipped with a message instead of failing.
        bool stuck_value = std::string(c.reason_part) == "Operation not permitted";
        ImmutableFile stuck(stuck_value ? key + "/DisplayName" : "");
        if (stuck_value && !stuck.set) {
            std::cout << "skipped \"" << c.name << "\": the immutable flag is refused here\n";
            continue;
        }
        UninstallData data = data_for(0);
        data.registry_key = c.key;
        LeftList left = run(data, config_for(install + "/"), setup_for(install + "/uninstaller"));
        if (stuck_value) {
            // The value stays, and so does the key holding it: both are listed.
            EXPECT_EQ(noted_reason(left, key + "/DisplayName"), c.reason_part);
            EXPECT_NE(noted_reason(left, key), "(not noted)") << left_in_place_report(left);
        } else if (*c.reason_part) {
            // A refused key yields exactly one listed item.
            ASSERT_EQ(left.size(), 1u) << left_in_place_report(left);
            EXPECT_NE(left.front().reason.find(c.reason_part), std::string::npos)
                << left.front().reason;
        } else {
            EXPECT_TRUE(left.empty()) << left_in_place_report(left);
        }
        bool own_key = c.key == key_text;
        // The product key survives whenever the case names another key or expects a reason.
        EXPECT_EQ(exists_here(key), !own_key || *c.reason_part) << c.name;
        // The machine and Environment keys and the maker's folder above the product key survive
        // every case.
        EXPECT_TRUE(
            exists_here(store + "HKEY_LOCAL_MACHINE/Software/duskwend game studio/Quillora"));
        EXPECT_TRUE(exists_here(store + "HKEY_CURRENT_USER/Environment/Quillora"));
        EXPECT_TRUE(exists_here(store + "HKEY_CURRENT_USER/Software/duskwend game studio"));
        expect_sentinels_intact();
        // Clears the immutable flag so the key can be deleted; set stays true only if clearing
        // fails.
        if (stuck.set) stuck.set = !stuck.change(false);
        // Removes whatever the case left, so the next case begins without a key until
        // fill_installation writes one.
        std::filesystem::remove_all(key);
    }
}

TEST_F(ProvenItems, ItemsAreSoughtUnderTheAccountHomeAndListedWhenNotFound) {
    struct Case {
        const char* name;
        const char* home;          // nullptr: HOME unset
        const char* xdg_data_home; // nullptr: unset
        bool account_is_home;      // else the account database names another home
        bool items_there;
    };
    // A second home inside temp that holds no installation items.
    const std::string elsewhere = temp / "elsewhere";
    const Case cases[] = {
        {"HOME unset", nullptr, nullptr, true, true},
        {"HOME another folder", elsewhere.c_str(), nullptr, true, true},
        {"another XDG_DATA_HOME", home.c_str(), elsewhere.c_str(), true, true},
        {"another XDG_DATA_HOME, HOME not the account's", home.c_str(), elsewhere.c_str(), false,
         true},
        {"HOME unset, items gone", nullptr, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_installation(install);
        // For the last case the three items are deleted beforehand: the whole desktop folder, the
        // menu group and the key.
        if (!c.items_there) {
            std::filesystem::remove_all(desktop);
            std::filesystem::remove_all(programs + "duskwend game studio");
            std::filesystem::remove_all(key);
        }
        if (c.home) {
            setenv("HOME", c.home, 1);
        } else {
            unsetenv("HOME");
        }
        if (c.xdg_data_home) {
            setenv("XDG_DATA_HOME", c.xdg_data_home, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        // The desktop is then named by HOME's user-dirs.dirs as the installer read it.
        account_home_for_test = c.account_is_home ? home : elsewhere;
        // setup_for runs inside this call, after the environment is set, so the case's HOME and
        // XDG_DATA_HOME decide the folders it reads.
        LeftList left =
            run(data_for(0), config_for(install + "/"), setup_for(install + "/uninstaller"));
        // Restored before checking, so the checks and the next case use the real throwaway paths.
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        account_home_for_test = home;
        // Whatever HOME and XDG_DATA_HOME said, every item under the account's home went.
        EXPECT_FALSE(exists_here(install));
        EXPECT_FALSE(exists_here(desktop + "Quillora.desktop"));
        EXPECT_FALSE(exists_here(programs + "duskwend game studio"));
        EXPECT_FALSE(exists_here(key));
        if (c.items_there) {
            EXPECT_TRUE(left.empty()) << left_in_place_report(left);
        } else {
            // Not found anywhere: each is listed, so the run does not claim to be complete.
            ASSERT_EQ(left.size(), 3u) << left_in_place_report(left);
            for (const LeftInPlace& item : left) {
                EXPECT_NE(item.reason.find("was not found in"), std::string::npos) << item.reason;
            }
        }
        expect_sentinels_intact();
    }
}

TEST_F(ProvenItems, AFolderMovedDuringAPauseIsLeftWhereItNowLies) {
    struct Case {
        const char* name;
        std::string moved;      // moved away while the walk is inside saves/
        std::string saves_then; // where the saves lie afterwards, below the rescue folder
        std::string noted;      // what is reported as moved
    };
    // Every moved folder is renamed to this one path, so saves_then says where the saves lie
    // inside it.
    const std::string rescued = home + "/Documents/rescued";
    const Case cases[] = {
        {"the saves", install + "/saves", "", install + "/saves"},
        {"the installation folder", install, "/saves", install},
        {"the folder above the installation", home + "/Games", "/Quillora/saves", install},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_installation(install);
        // 40 more saves make saves/ hold 41 entries with slot1, so the walk's first removal inside
        // it can be seen.
        for (int n = 0; n < 40; ++n) write_file(install + "/saves/s" + std::to_string(n), "save");
        std::string saves_now = rescued + c.saves_then;
        size_t left_in_saves = 0;
        bool moved = false;
        // The stop question is open (the walk held) once the walk is inside saves/; the folder is
        // moved away meanwhile and "No" answered.
        auto between = [&] {
            // Fires once, at the first call after saves/ drops below 41 entries. The count taken
            // right after the move is what the moved saves must still hold afterwards.
            if (!moved && exists_here(install + "/saves") && entry_count(install + "/saves") < 41) {
                std::filesystem::rename(c.moved, rescued);
                moved = true;
                left_in_saves = entry_count(saves_now);
            }
            // Always true, standing for the answer "No", so the walk carries on after the move.
            return true;
        };
        LeftList left;
        // Removes Quillora below home/Games/, calling between as the walk goes and collecting what
        // stays in left.
        remove_tree_beneath(home + "/Games/", "Quillora", true, between, &left);
        ASSERT_TRUE(moved);
        // Nothing in the moved folder went after the move, and nothing is named at the old path.
        EXPECT_EQ(entry_count(saves_now), left_in_saves);
        // The move comes right after the first removal in saves/, so about 40 remain, for example
        // 40 when one went; more than 30 shows the walk did not continue in the moved folder.
        EXPECT_GT(left_in_saves, 30u);
        ASSERT_EQ(left.size(), 1u) << left_in_place_report(left);
        // The note names the installation-side path that moved: saves itself, or the installation
        // when it or its parent moved.
        EXPECT_EQ(left.front().path, c.noted);
        EXPECT_NE(left.front().reason.find("now lies at " + rescued), std::string::npos)
            << left.front().reason;
        EXPECT_FALSE(exists_here(install));
        // When Games itself was moved, the Games/Other sentinel lies inside rescued, so Games is
        // moved back before rescued is cleared and the sentinels checked.
        if (c.moved == home + "/Games") std::filesystem::rename(rescued, home + "/Games");
        std::filesystem::remove_all(rescued);
        expect_sentinels_intact();
    }
}

TEST_F(ProvenItems, ADeepTreeLeftInPlaceMakesThePagePartial) {
    std::string deep = install + "/saves";
    // 250 nested "d" folders below saves, with one file at the bottom.
    for (int n = 0; n < 250; ++n) deep += "/d";
    std::filesystem::create_directories(deep);
    write_file(deep + "/bottom.txt", "deep");
    LeftList left =
        run(data_for(0), config_for(install + "/"), setup_for(install + "/uninstaller"));
    EXPECT_FALSE(left.empty());
    // The installation folder itself is listed, and the bottom file stays in place.
    EXPECT_NE(noted_reason(left, install), "(not noted)");
    EXPECT_TRUE(exists_here(deep + "/bottom.txt"));
    expect_sentinels_intact();
}

TEST(FinalPage, APartialRemovalSaysSoInThreeLanguages) {
    struct Case {
        int language;
        const char* heading;
        const char* text;
    };
    // Languages 9 and 0 both expect the English texts.
    const Case cases[] = {
        {9, "The uninstallation is incomplete", "Not everything was removed from your computer."},
        {0, "The uninstallation is incomplete", "Not everything was removed from your computer."},
        {7, "Die Deinstallation ist unvollständig",
         "Nicht alles wurde von Ihrem Computer entfernt."},
        {14, "Az eltávolítás nem teljes", "Nem minden lett eltávolítva a számítógépről."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(partial_heading(c.language), c.heading);
        EXPECT_EQ(partial_text(c.language), c.text);
    }
}

TEST_F(ProvenItems, AnInstallerInstallsOnlyIntoANewFolderOrAnEarlierInstallation) {
    // An existing but empty folder.
    std::filesystem::create_directories(home + "/Games/Empty");
    // A folder holding an uninstaller whose Uninstall.cfg names Games/Other, not itself.
    write_file(home + "/Games/Foreign/uninstaller", "uninstaller");
    write_file(home + "/Games/Foreign/Uninstall.cfg",
               "a\r\nb\r\nc\r\n" + home + "/Games/Other/\r\n");
    struct Case {
        std::string folder;
        const char* reason_part; // "" when allowed
    };
    // Existing folders are refused even when empty or holding an uninstaller; the installation
    // whose Uninstall.cfg names it passes, as do new folders with or without a trailing slash,
    // while a path below a hidden folder is refused for that reason.
    const Case cases[] = {
        {home + "/Games/", "already exists"},
        {home + "/Games/Empty/", "already exists"},
        {home + "/Games/Foreign/", "already exists"},
        {home + "/Games/Other/", "already exists"},
        {install + "/", ""},
        {home + "/Games/New/Quillora/", ""},
        {home + "/NewGames/Quillora", ""},
        {home + "/.ssh/Quillora/", "hidden"},
    };
    for (const Case& c : cases) {
        std::string reason = new_installation_refusal(c.folder);
        if (*c.reason_part) {
            EXPECT_NE(reason.find(c.reason_part), std::string::npos) << c.folder << ": " << reason;
        } else {
            EXPECT_EQ(reason, "") << c.folder;
        }
    }
}

TEST_F(ProvenItems, SystemPlacesAndMountsThroughStandIns) {
    // Mounting needs root, so the test is skipped for any other user.
    if (geteuid() != 0) GTEST_SKIP() << "mount namespaces need root here";
    // A copy of home is captured by value for the body, which runs in the forked child.
    std::string home_copy = home;
    bool skipped = false;
    std::vector<std::string> complaints = in_private_mounts(
        temp / "report", skipped, [&, home_copy](std::vector<std::string>& complain) {
            auto check = [&](bool ok, const std::string& what) {
                if (!ok) complain.push_back(what);
            };
            // As root: a vendor folder in /opt naming itself while the program lies below it.
            if (stand_in("/opt")) {
                write_file("/opt/vendor/neighbour/bin/tool", "neighbour");
                write_file("/opt/vendor/Quillora/uninstaller", "uninstaller");
                write_file("/opt/vendor/Quillora/Uninstall.cfg", "cfg");
                for (int mode : {0, 1}) {
                    UninstallData data = data_for(mode);
                    // Relative to /opt/vendor/ this name reaches the neighbour's tool.
                    data.file_names = {"neighbour/bin/tool"};
                    data.file_count = 1;
                    std::string program = "/opt/vendor/Quillora/uninstaller";
                    check(removal_refusal(data, config_for("/opt/vendor/"), program)
                                  .find("does not hold this uninstaller directly") !=
                              std::string::npos,
                          "/opt/vendor/ was not refused");
                    RemovalGate gate;
                    run_removal(data, config_for("/opt/vendor/"), setup_for(program), gate);
                    check(read_file("/opt/vendor/neighbour/bin/tool") == "neighbour",
                          "the neighbour program in /opt/vendor went");
                }
            } else {
                complain.push_back("no stand-in for /opt");
            }
            // A folder not there yet, below a mount point of its install place: its uninstaller
            // would refuse to remove it, so it is refused now.
            std::string mounted = home_copy + "/Mounted";
            std::filesystem::create_directories(mounted);
            // A tmpfs mounted on Mounted makes it a mount point below the home.
            check(mount("stand-in", mounted.c_str(), "tmpfs", 0, "size=1m") == 0, "tmpfs mount");
            std::string reason = new_installation_refusal(mounted + "/Quillora/");
            check(reason.find("would lie below a mount point (" + mounted + ")") !=
                      std::string::npos,
                  "a new folder below a mount point was not refused: " + reason);
            reason = new_installation_refusal(mounted + "/deeper/Quillora/");
            check(reason.find("would lie below a mount point") != std::string::npos,
                  "a new folder two levels below a mount point was not refused: " + reason);
            // Once unmounted, the same new folder must no longer be refused.
            umount(mounted.c_str());
            check(new_installation_refusal(mounted + "/Quillora/").empty(),
                  "a new folder without a mount above it was refused");
        });
    // The child exits with 77 when the namespace cannot be made, which sets skipped.
    if (skipped) GTEST_SKIP() << "no private mount namespace here (unshare refused)";
    // Each line the child reported becomes one test failure.
    for (const std::string& complaint : complaints) ADD_FAILURE() << complaint;
    // The sentinels are checked in the parent, whose mounts the child never changed.
    expect_sentinels_intact();
}

} // namespace
