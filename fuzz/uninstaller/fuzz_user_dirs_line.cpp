// Fuzzes the reading of one user-dirs.dirs line, a file the user or any desktop tool may have
// written: whatever the line, the folder given is empty or an absolute path with no ".", ".."
// or empty part, no trailing "/" and no NUL (which would end it early for the system), so that
// it can never lead outside what it spells.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "uninstaller/user_folders.hpp"

namespace {

bool plain_absolute(const std::string& path) {
    if (path == "/") return true;
    if (path.empty() || path[0] != '/' || path.back() == '/') return false;
    if (path.find('\0') != std::string::npos) return false;
    return path.find("//") == std::string::npos && path.find("/./") == std::string::npos &&
           path.find("/../") == std::string::npos && !path.ends_with("/.") &&
           !path.ends_with("/..");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    for (const char* home : {"/home/ann", ""}) {
        const std::string folder = user_dirs_line_value(line, "XDG_DESKTOP_DIR", home);
        if (!folder.empty() && !plain_absolute(folder)) std::abort();
        if (!folder.empty() && normalised_path(folder) != folder) std::abort();
    }
    return 0;
}
