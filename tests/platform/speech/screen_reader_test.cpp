// Screen reader check against a real session bus (a private dbus-daemon) and the real
// accessibility bus launcher, with the property flipped by gdbus as a screen reader would.
#include "platform/speech/screen_reader.h"
#include "tests/platform/speech/silent_bus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* launcher = "/usr/libexec/at-spi-bus-launcher";

// A child process killed and reaped when the object goes.
struct Child {
    pid_t pid = -1;
    ~Child() { stop(); }
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

// Runs a command through the shell with the test's session bus; its exit status.
int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string a11y_call(const std::string& method, const std::string& arguments) {
    return "gdbus call --session --timeout 5 --dest org.a11y.Bus --object-path /org/a11y/bus "
           "--method org.freedesktop.DBus.Properties." +
           method + " org.a11y.Status ScreenReaderEnabled " + arguments + " >/dev/null 2>&1";
}

// Whether some process owns the accessibility bus's name on the session bus.
bool a11y_bus_owned() {
    return shell("gdbus call --session --timeout 5 --dest org.freedesktop.DBus --object-path "
                 "/org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner org.a11y.Bus "
                 "2>/dev/null | grep -q true") == 0;
}

class ScreenReader : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access(launcher, X_OK) != 0) GTEST_SKIP() << launcher << " is not installed";
        if (const char* h = std::getenv("HOME")) home = h;
        char name[] = "/tmp/screen_reader_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        // The bus listens where a systemd session puts it, $XDG_RUNTIME_DIR/bus.
        socket = folder + "/bus";
        // The launcher keeps the property in the desktop settings; an in-memory store keeps the
        // user's own settings untouched, and any service the bus starts writes only here.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
        bus.pid = fork();
        ASSERT_GE(bus.pid, 0);
        if (bus.pid == 0) {
            const std::string address = "--address=unix:path=" + socket;
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", address.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(std::filesystem::exists(socket)) << "dbus-daemon did not start";
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
        unsetenv("DISPLAY");
    }
    void TearDown() override {
        reader.stop();
        bus.stop();
        if (!folder.empty()) std::filesystem::remove_all(folder);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (!home.empty()) setenv("HOME", home.c_str(), 1);
    }
    void start_launcher() {
        reader.pid = fork();
        ASSERT_GE(reader.pid, 0);
        if (reader.pid == 0) {
            execl(launcher, launcher, static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && !a11y_bus_owned(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(a11y_bus_owned()) << "the accessibility bus launcher did not start";
    }
    std::string folder, socket, home;
    Child bus, reader;
};

TEST_F(ScreenReader, FollowsTheAccessibilityBusProperty) {
    start_launcher();
    EXPECT_EQ(screen_reader_enabled(), 0) << "a fresh session has no screen reader";
    ASSERT_EQ(shell(a11y_call("Set", "'<true>'")), 0);
    EXPECT_EQ(screen_reader_enabled(), 1);
    ASSERT_EQ(shell(a11y_call("Set", "'<false>'")), 0);
    EXPECT_EQ(screen_reader_enabled(), 0);
    ASSERT_EQ(shell(a11y_call("Set", "'<true>'")), 0);
    // The session bus found through the runtime folder alone, as under systemd.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    EXPECT_EQ(screen_reader_enabled(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
    // The launcher gone: no accessibility bus, no screen reader.
    reader.stop();
    EXPECT_EQ(screen_reader_enabled(), 0);
}

TEST_F(ScreenReader, OffWithoutBusesAndStartsNoService) {
    // A session bus without the launcher: the check must not have the bus start it.
    EXPECT_EQ(screen_reader_enabled(), 0);
    EXPECT_FALSE(a11y_bus_owned());
    struct Case {
        const char* address; // nullptr: unset
        const char* runtime; // nullptr: unset
    };
    const std::string missing = folder + "/none";
    const Case cases[] = {
        {nullptr, nullptr},
        {"", nullptr},
        {("unix:path=" + missing).c_str(), nullptr},
        {"not an address", nullptr},
        {nullptr, missing.c_str()},
        {nullptr, "/"}, // a runtime folder without a bus socket
    };
    for (const Case& c : cases) {
        if (c.address)
            setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (c.runtime)
            setenv("XDG_RUNTIME_DIR", c.runtime, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(screen_reader_enabled(), 0)
            << (c.address ? c.address : "(unset)") << " " << (c.runtime ? c.runtime : "(unset)");
    }
    unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(ScreenReader, ABusThatNeverAnswersDoesNotHoldTheCaller) {
    // A socket that takes connections (into its backlog) and never says a word.
    const std::string silent = folder + "/silent";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::snprintf(where.sun_path, sizeof where.sun_path, "%s", silent.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + silent).c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(screen_reader_enabled(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    close(listener);
}

// A bus that authenticates and then answers nothing, not even the Hello: the check gives up
// after its time limits instead of GDBus's 25 s, and started beside the caller it returns at
// once, its answer coming later.
TEST(ScreenReaderSilentBus, GivesUpAndRunsBesideTheCaller) {
    char name[] = "/tmp/screen_reader_test_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    {
        SilentBus bus(folder + "/bus");
        ASSERT_TRUE(bus.listening());
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/bus").c_str(), 1);
        using Clock = std::chrono::steady_clock;
        auto start = Clock::now();
        EXPECT_EQ(screen_reader_enabled(), 0);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        EXPECT_GE(bus.authenticated(), 1) << "the check did not get past authentication";

        start = Clock::now();
        start_screen_reader_check();
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
        EXPECT_EQ(screen_reader_answer(), -1);
        for (int i = 0; i < 100 && screen_reader_answer() < 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(screen_reader_answer(), 0) << "no answer within 5 s";
        EXPECT_GE(bus.authenticated(), 2);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    std::filesystem::remove_all(folder);
}

} // namespace
