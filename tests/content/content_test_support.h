// Shared helpers of the content tests: where the built files are, reading them, and temporary
// folders that remove themselves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// The dialog box's colour, opaque (193, 212, 108) as a colour word.
inline constexpr uint32_t BoxColour = 0xFF6CD4C1u;

// The folder named by an environment variable of the test runner ("" when unset).
inline std::string folder_from(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

inline std::string dist_file(const std::string& name) {
    return folder_from("QUILLORA_DIST_DIR") + "/" + name;
}

inline std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder() {
        std::random_device device;
        path = std::filesystem::temp_directory_path() /
               ("quillora-content-test-" + std::to_string(device()) + std::to_string(device()));
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};
