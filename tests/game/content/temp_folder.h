// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// Owns a folder made by mkdtemp under the system temporary folder. path stays empty when mkdtemp
// fails, and then nothing is removed. Copying is deleted so only one object removes the folder.
struct TempFolder {
    std::string path; // ends in "/"

    TempFolder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/qgc-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path = pattern + "/";
    }
    ~TempFolder() {
        std::error_code ignored;
        // Removal errors go into the error code, so the destructor never throws.
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

inline void write_file(const std::string& path, const std::string& bytes) {
    // Writes the bytes unchanged; a failure to open the file is not reported.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits a log file into its CR LF lines.
inline std::vector<std::string> log_lines(const std::string& path) {
    std::string bytes = read_file(path);
    std::vector<std::string> lines;
    size_t start = 0, end;
    // A final line without CR LF is not returned.
    while ((end = bytes.find("\r\n", start)) != std::string::npos) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}
