// The per-user data folder and the folder-tree maker used for it at start-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>

#include "game/flow/start_up.h"
#include "platform/util/files.h"
#include "temp_folder.h"

namespace {

// Sets or unsets one environment variable for the lifetime of the object.
struct ScopedEnv {
    std::string name;
    // This is empty when the variable was unset before, so the destructor then unsets it again.
    std::optional<std::string> saved;
    // A null value unsets the variable instead of setting it to an empty string.
    ScopedEnv(const char* n, const char* value) : name(n) {
        if (const char* old = std::getenv(n)) saved = old;
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    // The earlier value is restored, or the variable removed, so one case's environment never
    // reaches the next case or another test.
    ~ScopedEnv() {
        if (saved)
            setenv(name.c_str(), saved->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// An absolute XDG_DATA_HOME is used directly, with a trailing slash collapsed. An unset, empty or
// relative value falls back to HOME plus .local/share. When HOME is also unset, empty or relative,
// the home folder comes from the account database.
TEST(UserDataFolder, FollowsTheDataHomeRules) {
    struct Case {
        const char* data_home;
        const char* home;
        std::string want;
    };
    // Without a usable HOME the account database names the home folder.
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    std::string account_home = account->pw_dir;
    while (!account_home.empty() && account_home.back() == '/') account_home.pop_back();
    const std::string from_account = account_home + "/.local/share/duskwend game studio/Quillora/";
    const Case cases[] = {
        {"/data", "/home/u", "/data/duskwend game studio/Quillora/"},
        {"/data/", "/home/u", "/data/duskwend game studio/Quillora/"},
        {nullptr, "/home/u", "/home/u/.local/share/duskwend game studio/Quillora/"},
        {"", "/home/u/", "/home/u/.local/share/duskwend game studio/Quillora/"},
        {"relative/data", "/home/u", "/home/u/.local/share/duskwend game studio/Quillora/"},
        {nullptr, nullptr, from_account},
        {nullptr, "", from_account},
        {"relative/data", "relative/home", from_account},
        {"/data", nullptr, "/data/duskwend game studio/Quillora/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data_home ? c.data_home : "(unset)") + " / " +
                     (c.home ? c.home : "(unset)"));
        // Both objects are destroyed at the end of each round, in reverse order, so the next case
        // starts from the original environment.
        ScopedEnv data_home("XDG_DATA_HOME", c.data_home);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(user_data_folder("duskwend game studio/Quillora"), c.want);
    }
}

TEST(MakeFolderTree, CreatesEveryMissingLevel) {
    TempFolder temp;
    const std::string deep = temp.folder() + "a/b c/d";
    EXPECT_TRUE(make_folder_tree(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    // Existing paths, with or without the trailing separator, are left as they are.
    EXPECT_TRUE(make_folder_tree(deep + "/"));
    EXPECT_TRUE(make_folder_tree(temp.folder()));
}

TEST(MakeFolderTree, ReportsALevelThatCannotBeMade) {
    TempFolder temp;
    // A regular file where a folder level should be makes the level below it impossible, and an
    // empty path fails too.
    write_bytes(temp.path / "file", "x");
    EXPECT_FALSE(make_folder_tree(temp.folder() + "file/sub"));
    EXPECT_FALSE(std::filesystem::exists(temp.path / "file/sub"));
    EXPECT_FALSE(make_folder_tree(""));
}

} // namespace
