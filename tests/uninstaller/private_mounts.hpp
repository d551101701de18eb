// System places for the uninstaller tests: a child process with a private mount namespace, in
// which tmpfs stand-ins and bind mounts cover the real folders, which are never touched.
#pragma once

#include "tests/uninstaller/test_files.hpp"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Runs body in a child process with a private mount namespace; returns the child's complaints,
// or nothing with skipped set when the namespace cannot be made.
inline std::vector<std::string>
in_private_mounts(const std::string& report_file, bool& skipped,
                  const std::function<void(std::vector<std::string>&)>& body) {
    skipped = false;
    pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            _exit(77);
        }
        std::vector<std::string> complaints;
        body(complaints);
        std::ofstream out(report_file);
        for (const std::string& line : complaints) out << line << "\n";
        out.close();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        skipped = true;
        return {};
    }
    std::vector<std::string> complaints;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) complaints.push_back("the child failed");
    std::ifstream in(report_file);
    for (std::string line; std::getline(in, line);) complaints.push_back(line);
    return complaints;
}

// A tmpfs over folder (or over its parent, with folder made in it); false when neither exists.
inline bool stand_in(const std::string& folder) {
    if (mount("stand-in", folder.c_str(), "tmpfs", 0, "size=4m") == 0) return true;
    std::string parent = std::filesystem::path(folder).parent_path().string();
    return mount("stand-in", parent.c_str(), "tmpfs", 0, "size=4m") == 0 &&
           mkdir(folder.c_str(), 0755) == 0;
}
