// Installation folders an attacker or an unlucky user could name, each in a throwaway home with
// sentinel files that must survive, and the installations that must still go. System folders are
// stood in for by tmpfs and bind mounts in a private mount namespace of a child process, so the
// real ones are never touched; those cases are skipped where that namespace cannot be made.
#include "tests/uninstaller/private_mounts.hpp"
#include "tests/uninstaller/test_files.hpp"
#include "uninstaller/protected_places.hpp"
#include "uninstaller/removal.hpp"
#include "uninstaller/removal_summary.hpp"
#include "uninstaller/user_folders.hpp"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

namespace {

const char key_text[] = "HKEY_CURRENT_USER\\Software\\duskwend game studio\\Quillora";

// Every path below folder, folders included, as the file system has it now.
std::set<std::string> entries_below(const std::string& folder) {
    std::set<std::string> paths;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        paths.insert(it->path().string());
    }
    return paths;
}

class HostileFolders : public ::testing::Test {
  protected:
    TempFolder temp;
    std::string home, store;
    // Files that no removal of these tests may touch.
    std::vector<std::string> sentinels;

    void SetUp() override {
        home = temp / "home";
        setenv("HOME", home.c_str(), 1);
        account_home_for_test = home;
        set_account_home_lookup(test_account_home);
        for (const char* name :
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
              "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            unsetenv(name);
        }
        store = home + "/.local/share/packwright/registry/";
        sentinels = {home + "/.ssh/id_test",
                     home + "/Documents/letter.txt",
                     home + "/.gnupg/private-keys-v1.d/secret.key",
                     home + "/.local/share/keyrings/login.keyring",
                     home + "/.config/autostart/agent.desktop",
                     store + "HKEY_CURRENT_USER/Software/Other Maker/Tool/DisplayName",
                     home + "/Games/neighbour.txt"};
        for (const std::string& file : sentinels) write_file(file, "sentinel");
    }

    void TearDown() override { set_account_home_lookup(nullptr); }

    void expect_sentinels_intact() {
        for (const std::string& file : sentinels) {
            EXPECT_EQ(read_file(file), "sentinel") << file;
        }
    }

    // An installation's files, its own uninstaller among them, in folder.
    void fill_installation(const std::string& folder) {
        write_file(folder + "/Quillora", "game");
        write_file(folder + "/uninstaller", "uninstaller");
        write_file(folder + "/Uninstall.cfg", "cfg");
        write_file(folder + "/saves/slot1", "save");
    }

    // The product's key, recording folder as its installation folder, as the installer writes it.
    void record_key(const std::string& folder) {
        std::string key = store + "HKEY_CURRENT_USER/Software/duskwend game studio/Quillora";
        write_file(key + "/DisplayName", "Quillora");
        write_file(key + "/InstallLocation", folder + "/");
    }

    UninstallData data_for(int mode) {
        UninstallData data;
        for (int n = 0; n < text_count; ++n) data.texts[n] = "text " + std::to_string(n);
        data.file_list_mode = mode;
        // In file-list mode the listed names are what a protected folder holds.
        data.file_names = {"id_test",          "letter.txt",    "secret.key",
                           "DisplayName",      "login.keyring", "agent.desktop",
                           "Tool/DisplayName", "uninstaller",   "Quillora"};
        data.file_count = static_cast<int32_t>(data.file_names.size());
        data.registry_key = key_text;
        return data;
    }

    UninstallConfig config_for(const std::string& folder) {
        UninstallConfig config;
        config.found = true;
        config.installation_folder = folder;
        return config;
    }

    RemovalSetup setup_for(const std::string& program) {
        RemovalSetup s;
        s.program = program;
        s.desktop_folder = home + "/Desktop/";
        s.programs_folder = home + "/.local/share/applications/";
        s.key_store = store;
        return s;
    }

    // Refused before anything is touched, and left in place by the run itself, in both modes,
    // even with an uninstaller put into the folder.
    void expect_refused(const std::string& folder, const std::string& reason_part) {
        std::string plain = plain_folder(folder);
        if (!plain.empty()) write_file(plain + "/uninstaller", "planted");
        for (int mode : {0, 1}) {
            SCOPED_TRACE(folder + (mode == 1 ? " in file-list mode" : " in folder mode"));
            RemovalSetup s = setup_for(plain + "/uninstaller");
            std::string refusal = removal_refusal(data_for(mode), config_for(folder), s.program);
            EXPECT_NE(refusal.find(reason_part), std::string::npos) << refusal;
            RemovalGate gate;
            LeftList left = run_removal(data_for(mode), config_for(folder), s, gate);
            ASSERT_FALSE(left.empty());
            EXPECT_EQ(left.front().path, folder);
            EXPECT_NE(left.front().reason, "");
            expect_sentinels_intact();
            if (!plain.empty()) {
                EXPECT_TRUE(exists_here(plain + "/uninstaller"));
            }
        }
    }
};

TEST_F(HostileFolders, RefusedInHomes) {
    struct Case {
        const char* name;
        const char* home_variable; // nullptr: HOME unset; "@": HOME as the fixture has it
        std::string account;       // the account database's home
        std::string folder;
        const char* reason_part;
    };
    const std::string elsewhere = temp / "other-account";
    const Case cases[] = {
        {"HOME spelled with ..", "", elsewhere, home + "/", "home folder or a folder above"},
        {"HOME spelled with .., folder without slash", "", elsewhere, home, "home folder"},
        {"HOME unset, the account's key folder", nullptr, home, home + "/.ssh/", "hidden"},
        {"HOME relative, the account's key folder", "home", home, home + "/.ssh/", "hidden"},
        {"HOME elsewhere, the account's documents", "@other", home, home + "/Documents/",
         "user's own folders"},
        {"private keys", "@", home, home + "/.gnupg/private-keys-v1.d/", "hidden"},
        {"key rings", "@", home, home + "/.local/share/keyrings/", "programs share"},
        {"autostart", "@", home, home + "/.config/autostart/", "hidden"},
        {"another maker's key in the key store", "@", home,
         store + "HKEY_CURRENT_USER/Software/Other Maker/", "programs share"},
        {"the key store", "@", home, home + "/.local/share/packwright/", "programs share"},
        {"a folder above the home", "@", home, temp.path.string() + "/", "above"},
        {"outside any install place", "@", home, temp / "elsewhere/", "not in a place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        account_home_for_test = c.account;
        if (!c.home_variable) {
            unsetenv("HOME");
        } else if (std::string(c.home_variable) == "@") {
            setenv("HOME", home.c_str(), 1);
        } else if (std::string(c.home_variable) == "@other") {
            setenv("HOME", elsewhere.c_str(), 1);
        } else if (*c.home_variable) {
            setenv("HOME", c.home_variable, 1);
        } else {
            setenv("HOME", (temp / "bin/../home").c_str(), 1);
        }
        expect_refused(c.folder, c.reason_part);
    }
}

TEST_F(HostileFolders, LinkedAndSwappedInstallationFoldersAreLeftAndSaidSo) {
    // A link named as the folder is refused before the window opens.
    std::string linked = home + "/Games/Linked";
    std::filesystem::create_directories(home + "/Games");
    ASSERT_EQ(symlink((home + "/.ssh").c_str(), linked.c_str()), 0);
    expect_refused(linked + "/", "symbolic link");
    EXPECT_TRUE(exists_here(linked));

    // A folder that passed and was swapped for a link while the confirmation page was open.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 1 ? "file-list mode" : "folder mode");
        std::string install = home + "/Games/Quillora";
        fill_installation(install);
        RemovalSetup s = setup_for(install + "/uninstaller");
        ASSERT_EQ(removal_refusal(data_for(mode), config_for(install + "/"), s.program), "");
        std::filesystem::rename(install, home + "/Games/Quillora.moved");
        ASSERT_EQ(symlink((home + "/.ssh").c_str(), install.c_str()), 0);
        RemovalGate gate;
        LeftList left = run_removal(data_for(mode), config_for(install + "/"), s, gate);
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(left.front().path, install + "/");
        EXPECT_EQ(left.front().reason, "it is a symbolic link");
        expect_sentinels_intact();
        EXPECT_TRUE(exists_here(home + "/Games/Quillora.moved/Quillora"));
        std::filesystem::remove(install);
        std::filesystem::remove_all(home + "/Games/Quillora.moved");
    }
}

TEST_F(HostileFolders, InstallationsThatMustStillGo) {
    const std::string cases[] = {home + "/.local/share/Quillora", home + "/Games/Quillora",
                                 home + "/Documents/Games/Quillora"};
    for (const std::string& install : cases) {
        SCOPED_TRACE(install);
        // A second installation beside the first stays.
        fill_installation(install + "2");
        fill_installation(install);
        record_key(install);
        RemovalSetup s = setup_for(install + "/uninstaller");
        EXPECT_EQ(removal_refusal(data_for(0), config_for(install + "/"), s.program), "");
        RemovalGate gate;
        LeftList left = run_removal(data_for(0), config_for(install + "/"), s, gate);
        EXPECT_TRUE(left.empty()) << left_in_place_report(left);
        EXPECT_FALSE(exists_here(install));
        EXPECT_EQ(entries_below(install + "2").size(), 5u);
        // This uninstaller cannot remove the second one whole: it does not lie there.
        EXPECT_NE(removal_refusal(data_for(0), config_for(install + "2/"), s.program)
                      .find("does not hold this uninstaller"),
                  std::string::npos);
        left = run_removal(data_for(0), config_for(install + "2/"), s, gate);
        EXPECT_EQ(entries_below(install + "2").size(), 5u);
        expect_sentinels_intact();
    }
}

TEST_F(HostileFolders, AStopEndsTheWalkAndEverythingLeftIsCounted) {
    std::string install = home + "/Games/Quillora";
    fill_installation(install);
    for (int n = 0; n < 20; ++n) write_file(install + "/cards/" + std::to_string(n), "card");
    write_file(home + "/Desktop/Quillora.desktop", "entry");
    std::string key = store + "HKEY_CURRENT_USER/Software/duskwend game studio/Quillora";
    write_file(key + "/DisplayName", "Quillora");
    UninstallData data = data_for(0);
    data.desktop_count = 1;
    data.desktop_names = {"Quillora.desktop"};
    UninstallConfig config = config_for(install + "/");
    config.desktop_flag = true;
    RemovalSetup s = setup_for(install + "/uninstaller");
    RemovalGate gate;
    // The files step announces itself; the stop question is asked right then, so the walk is held
    // at its first entry and told to stop there.
    std::thread asker;
    s.set_status = [&](int, const std::string& text) {
        if (text != "text 11") return;
        hold_removal(gate);
        asker = std::thread([&gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            release_removal(gate, true);
        });
    };
    size_t removed_before = removed_entries();
    LeftList left = run_removal(data, config, s, gate);
    asker.join();
    EXPECT_EQ(removed_entries(), removed_before);
    std::set<std::string> remaining = entries_below(install);
    remaining.insert(install);
    remaining.insert(home + "/Desktop/Quillora.desktop");
    remaining.insert(key);
    std::set<std::string> noted;
    for (const LeftInPlace& item : left) {
        EXPECT_EQ(item.error, ECANCELED) << item.path;
        noted.insert(item.path);
    }
    // Nothing went after the stop, and every entry still there is counted, folders included.
    EXPECT_EQ(remaining.size(), 1u + 5u + 1u + 20u + 1u + 1u);
    EXPECT_EQ(read_file(key + "/DisplayName"), "Quillora");
    EXPECT_EQ(noted, remaining);
    EXPECT_EQ(left.size(), remaining.size());
    EXPECT_TRUE(exists_here(store + "HKEY_CURRENT_USER/Software/Other Maker/Tool/DisplayName"));
    EXPECT_NE(left_in_place_report(left).find("uninstaller: left in place (the removal was "
                                              "stopped): " +
                                              install + "\n"),
              std::string::npos);
}

TEST_F(HostileFolders, AStopBeforeTheFilesStepCountsTheWholeFolder) {
    std::string install = home + "/Games/Quillora";
    fill_installation(install);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 1 ? "file-list mode" : "folder mode");
        RemovalGate gate;
        hold_removal(gate);
        release_removal(gate, true);
        LeftList left = run_removal(data_for(mode), config_for(install + "/"),
                                    setup_for(install + "/uninstaller"), gate);
        std::set<std::string> noted;
        for (const LeftInPlace& item : left) noted.insert(item.path);
        std::set<std::string> expected = entries_below(install);
        if (mode == 0) {
            expected.insert(install);
        } else {
            // The listed files that are there, and the configuration file.
            expected = {install + "/uninstaller", install + "/Quillora",
                        install + "/Uninstall.cfg"};
        }
        EXPECT_EQ(noted, expected);
        EXPECT_EQ(entries_below(install).size(), 5u);
    }
}

TEST_F(HostileFolders, ARootOwnedSubtreeLeftByAUserIsCountedWhole) {
    if (geteuid() != 0) GTEST_SKIP() << "making files another user cannot remove needs root";
    const uid_t user = 65534;
    std::string install = home + "/Games/Quillora";
    fill_installation(install);
    record_key(install);
    std::filesystem::permissions(temp.path, std::filesystem::perms::owner_all |
                                                std::filesystem::perms::group_exec |
                                                std::filesystem::perms::others_exec);
    for (auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (lchown(entry.path().c_str(), user, user) != 0) GTEST_SKIP() << "chown refused";
    }
    if (lchown(home.c_str(), user, user) != 0) GTEST_SKIP() << "chown refused";
    // Left by root: a folder the user may not write in, with two files.
    write_file(install + "/system/a", "root's");
    write_file(install + "/system/b", "root's");
    std::string report = home + "/left.txt";
    pid_t child = fork();
    if (child == 0) {
        if (setgid(user) != 0 || setuid(user) != 0) _exit(3);
        RemovalGate gate;
        LeftList left = run_removal(data_for(0), config_for(install + "/"),
                                    setup_for(install + "/uninstaller"), gate);
        std::ofstream out(report);
        for (const LeftInPlace& item : left) out << item.path << "\n";
        out.close();
        _exit(out ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::set<std::string> noted;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) noted.insert(line);
    std::set<std::string> remaining = entries_below(install);
    remaining.insert(install);
    EXPECT_EQ(remaining, (std::set<std::string>{install, install + "/system", install + "/system/a",
                                                install + "/system/b"}));
    EXPECT_EQ(noted, remaining);
    expect_sentinels_intact();
}

TEST(StoppedLine, SaysWhatWentAndWhatIsLeftInThreeLanguages) {
    struct Case {
        int language;
        size_t removed;
        size_t count;
        const char* line;
    };
    const Case cases[] = {
        {9, 4, 3, "The removal was stopped: 4 items removed, 3 left in place, for example /opt/Q"},
        {9, 1, 1, "The removal was stopped: 1 item removed, 1 left in place, for example /opt/Q"},
        {9, 0, 0, "The removal was stopped: 0 items removed, 0 left in place."},
        {7, 5, 2, "Die Entfernung wurde angehalten: 5 entfernt, 2 bleiben, zum Beispiel /opt/Q"},
        {14, 5, 2, "Az eltávolítás leállt: 5 elem eltávolítva, 2 maradt, például /opt/Q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stopped_line(c.language, c.removed, c.count, "/opt/Q"), c.line) << c.language;
    }
}

TEST(UserDirsLines, ReadAsTheXdgToolsReadThem) {
    struct Case {
        std::string line;
        const char* value;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\" # desktop", "/home/alice/Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"", "/home/alice/Schreibtisch"},
        {"  XDG_DESKTOP_DIR = \"$HOME/My Desk/\"", "/home/alice/My Desk"},
        {"XDG_DESKTOP_DIR=\"$HOME\"", "/home/alice"},
        {"XDG_DESKTOP_DIR=\"/srv/desk\"", "/srv/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME/a \\\"quoted\\\" name\"", "/home/alice/a \"quoted\" name"},
        {"XDG_DESKTOP_DIR=\"$HOMEWORK/x\"", ""},
        {"XDG_DESKTOP_DIR=\"relative/x\"", ""},
        {"XDG_DESKTOP_DIR=$HOME/unquoted", ""},
        {"XDG_DESKTOP_DIR=\"$HOME/unclosed", ""},
        {"# XDG_DESKTOP_DIR=\"$HOME/commented\"", ""},
        {"", ""},
        {"XDG_DESKTOP_DIRECTORY=\"$HOME/other\"", ""},
        // The system would read the path only up to the NUL: another folder or a user's file.
        {"XDG_DESKTOP_DIR=\"$HOME/Desk\0top\""s, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(user_dirs_line_value(c.line, "XDG_DESKTOP_DIR", "/home/alice"), c.value)
            << c.line;
    }
}

TEST_F(HostileFolders, SystemFoldersAndMountsThroughStandIns) {
    if (geteuid() != 0) GTEST_SKIP() << "mount namespaces need root here";
    std::string home_copy = home;
    bool skipped = false;
    std::vector<std::string> complaints = in_private_mounts(
        temp / "report", skipped, [&, home_copy](std::vector<std::string>& complain) {
            auto check = [&](bool ok, const std::string& what) {
                if (!ok) complain.push_back(what);
            };
            auto refused = [&](const std::string& folder, const std::string& sentinel) {
                for (int mode : {0, 1}) {
                    RemovalSetup s = setup_for(plain_folder(folder) + "/uninstaller");
                    std::string reason =
                        removal_refusal(data_for(mode), config_for(folder), s.program);
                    check(!reason.empty(), folder + " was not refused");
                    RemovalGate gate;
                    LeftList left = run_removal(data_for(mode), config_for(folder), s, gate);
                    check(!left.empty() && left.front().path == folder,
                          folder + " was not reported as left in place");
                    check(read_file(sentinel) == "sentinel", sentinel + " did not survive");
                }
            };
            const char* system_rows[] = {"/usr/lib/x86_64-linux-gnu/",
                                         "/lib/x86_64-linux-gnu/",
                                         "/var/lib/dpkg/",
                                         "/boot/grub/",
                                         "/usr/share/applications/",
                                         "/etc/ssh/sshd_config.d/",
                                         "/srv/www/"};
            for (const char* row : system_rows) {
                std::string folder = plain_folder(row);
                if (!stand_in(folder)) {
                    complain.push_back(std::string("no stand-in could be made for ") + row);
                    continue;
                }
                write_file(folder + "/keep", "sentinel");
                write_file(folder + "/uninstaller", "planted");
                refused(row, folder + "/keep");
            }
            // Another user's home, as root.
            if (stand_in("/home")) {
                write_file("/home/alice/.ssh/id_test", "sentinel");
                write_file("/home/alice/Documents/letter.txt", "sentinel");
                refused("/home/alice/.ssh/", "/home/alice/.ssh/id_test");
                refused("/home/alice/Documents/", "/home/alice/Documents/letter.txt");
                fill_installation("/home/alice/Games/Quillora");
                refused("/home/alice/Games/Quillora/", "/home/alice/.ssh/id_test");
            }
            // The key folder under a second name: a bind mount outside and inside the home.
            std::string keys_outside = temp / "x/keys";
            std::string keys_inside = home_copy + "/Games/keys";
            std::filesystem::create_directories(keys_outside);
            std::filesystem::create_directories(keys_inside);
            check(mount((home_copy + "/.ssh").c_str(), keys_outside.c_str(), nullptr, MS_BIND,
                        nullptr) == 0,
                  "bind mount outside");
            check(mount((home_copy + "/.ssh").c_str(), keys_inside.c_str(), nullptr, MS_BIND,
                        nullptr) == 0,
                  "bind mount inside");
            refused(keys_outside + "/", home_copy + "/.ssh/id_test");
            refused(keys_inside + "/", home_copy + "/.ssh/id_test");
            // A bind mount inside a real installation is neither entered nor removed.
            std::string install = home_copy + "/Games/Quillora";
            fill_installation(install);
            std::filesystem::create_directories(install + "/data");
            check(mount((home_copy + "/.ssh").c_str(), (install + "/data").c_str(), nullptr,
                        MS_BIND, nullptr) == 0,
                  "bind mount in the installation");
            RemovalGate gate;
            LeftList left = run_removal(data_for(0), config_for(install + "/"),
                                        setup_for(install + "/uninstaller"), gate);
            check(read_file(home_copy + "/.ssh/id_test") == "sentinel",
                  "the key went through a bind mount inside the installation");
            check(!left.empty() && left.front().path == install + "/data" &&
                      left.front().error == EXDEV,
                  "the bind mount inside the installation was not reported");
            umount((install + "/data").c_str());
            // The positive case of the system side: an installation in /opt.
            if (stand_in("/opt")) {
                fill_installation("/opt/quillora");
                fill_installation("/opt/quillora-two");
                record_key("/opt/quillora");
                RemovalSetup s = setup_for("/opt/quillora/uninstaller");
                check(removal_refusal(data_for(0), config_for("/opt/quillora/"), s.program).empty(),
                      "/opt/quillora was refused");
                RemovalGate opt_gate;
                LeftList opt_left =
                    run_removal(data_for(0), config_for("/opt/quillora/"), s, opt_gate);
                check(opt_left.empty() && !exists_here("/opt/quillora"),
                      "/opt/quillora was not removed");
                check(exists_here("/opt/quillora-two/uninstaller"),
                      "the second installation in /opt went too");
            }
        });
    if (skipped) GTEST_SKIP() << "no private mount namespace here (unshare refused)";
    for (const std::string& complaint : complaints) ADD_FAILURE() << complaint;
    expect_sentinels_intact();
}

} // namespace
