// Fuzzes the preferences reader with a write-then-read round trip: the input is read as a
// preferences file, every group and key it exposes is written to a new file, and that file must
// read back to the same values. Writing the read-back file once more must give the same bytes.
#include "platform/util/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct Setting {
    std::string group;
    std::string key;
    std::string value;
};

// Scratch files on a memory-backed folder when there is one, since the rewrite syncs to disk.
const std::string& scratch_folder() {
    static const std::string folder = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/quillora_fuzz_prefs_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern + "/";
    }();
    return folder;
}

void remove_scratch_folder() {
    for (const char* name : {"input.prefs", "first.prefs", "second.prefs"})
        unlink((scratch_folder() + name).c_str());
    rmdir(scratch_folder().c_str());
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "round trip broken: %s\n", what);
        std::abort();
    }
}

std::string file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void keys_of_selected_group(const std::string& group, std::vector<Setting>& settings) {
    examine_preference_keys();
    std::vector<std::string> keys;
    while (next_preference_key()) keys.push_back(preference_key_name());
    // Reads give the first key of a name; the round trip compares what a reader sees.
    for (const std::string& key : keys)
        settings.push_back({group, key, read_preference_text(key, "\x01missing")});
}

// Everything a reader of the file at path sees: the keys before the first header, then the
// keys of each named group's first occurrence.
std::vector<Setting> visible_settings(const std::string& path) {
    std::vector<Setting> settings;
    check(open_preferences(path) != 0, "file does not open");
    select_preference_group("");
    keys_of_selected_group("", settings);
    std::vector<std::string> groups;
    examine_preference_groups();
    while (next_preference_group()) groups.push_back(preference_group_name());
    for (const std::string& group : groups) {
        if (group.empty()) continue;
        check(select_preference_group(group) == 1, "listed group cannot be selected");
        keys_of_selected_group(group, settings);
    }
    close_preferences();
    return settings;
}

void write_settings(const std::string& path, const std::vector<Setting>& settings) {
    check(create_preferences(path) != 0, "cannot create");
    add_preference_comment("round trip");
    for (const Setting& setting : settings) {
        select_preference_group(setting.group);
        write_preference_text(setting.key, setting.value);
    }
    check(close_preferences() != 0, "cannot write");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch_folder();
    std::atexit(remove_scratch_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = scratch_folder() + "input.prefs";
    const std::string first = scratch_folder() + "first.prefs";
    const std::string second = scratch_folder() + "second.prefs";
    {
        std::ofstream file(input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::vector<Setting> settings = visible_settings(input);
    write_settings(first, settings);

    check(open_preferences(first) != 0, "written file does not open");
    for (const Setting& setting : settings) {
        select_preference_group(setting.group);
        check(read_preference_text(setting.key, "\x01missing") == setting.value, "value changed");
    }
    close_preferences();

    write_settings(second, visible_settings(first));
    check(file_bytes(first) == file_bytes(second), "second rewrite differs");
    return 0;
}
