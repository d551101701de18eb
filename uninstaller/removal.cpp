// The worker's steps. A deletion that fails does not stop the run: it goes on to the end and
// returns the paths that stayed.
#include "uninstaller/removal.hpp"

#include "uninstaller/protected_places.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

void short_pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void report(const RemovalSetup& setup, int line, const std::string& text) {
    if (setup.set_status) setup.set_status(line, text);
}

void progress(const RemovalSetup& setup) {
    if (setup.step) setup.step();
}

// Listed names are joined straight onto the folder text, as the data expects; only a joined path
// inside the folder is deleted, and the walk below the folder's parent follows no link.
void delete_listed(const std::string& folder, const std::string& name, LeftList& left) {
    std::string joined = joined_inside(folder, name);
    if (joined.empty()) return;
    std::string anchor, last;
    split_folder(folder, anchor, last);
    delete_file_beneath(anchor, joined.substr(anchor.size()), true, &left);
}

// Notes a path that a stop leaves in place, when something is there.
void note_if_there(const std::string& path, LeftList& left) {
    struct stat st;
    if (!path.empty() && lstat(path.c_str(), &st) == 0) left.push_back({path, ECANCELED, ""});
}

// Notes the listed names from index from on that a stop leaves in place.
void note_listed_left(const std::string& folder, const std::vector<std::string>& names, size_t from,
                      LeftList& left) {
    for (size_t i = from; i < names.size(); ++i)
        note_if_there(joined_inside(folder, names[i]), left);
}

// A refused folder is never worked in; it is noted as left in place with the reason, and the run
// still goes through its steps.
bool folder_usable(const std::string& folder, const std::string& reason, LeftList& left) {
    if (reason.empty()) return true;
    left.push_back({folder, 0, reason});
    return false;
}

void remove_files(const UninstallData& data, const UninstallConfig& config,
                  const RemovalSetup& setup, RemovalGate& gate, LeftList& left) {
    const std::string& folder = config.installation_folder;
    report(setup, FilesLine, data.texts[11]);
    // Checked again here: the folder may have been swapped since the window was opened.
    if (data.file_list_mode == 1) {
        bool usable = folder_usable(folder, folder_removal_refusal(folder), left);
        for (size_t i = 0; i < data.file_names.size(); ++i) {
            if (removal_cancelled(gate)) {
                if (usable) note_listed_left(folder, data.file_names, i, left);
                return;
            }
            if (usable) delete_listed(folder, data.file_names[i], left);
            progress(setup);
        }
        if (data.second_list != 0) {
            std::string second = data.second_list_folder + "/";
            bool second_usable = folder_usable(
                data.second_list_folder, folder_removal_refusal(data.second_list_folder), left);
            for (size_t i = 0; i < data.second_names.size(); ++i) {
                if (removal_cancelled(gate)) {
                    if (second_usable) note_listed_left(second, data.second_names, i, left);
                    return;
                }
                if (second_usable) delete_listed(second, data.second_names[i], left);
                progress(setup);
            }
        }
        if (usable) delete_listed(folder, "Uninstall.cfg", left);
    } else if (folder_usable(folder, whole_removal_refusal(folder, setup.program), left)) {
        std::string anchor, last;
        split_folder(folder, anchor, last);
        // The walk pauses between entries while the stop question is open, and ends at a stop.
        remove_tree_beneath(
            anchor, last, true, [&gate] { return !removal_cancelled(gate); }, &left);
    }
    short_pause();
}

// What a stop before the files step leaves: the listed files, or every entry of the folder (a
// walk told to stop before its first entry only notes them).
void note_files_left(const UninstallData& data, const UninstallConfig& config,
                     const RemovalSetup& setup, LeftList& left) {
    const std::string& folder = config.installation_folder;
    if (data.file_list_mode == 1) {
        if (!folder_removal_refusal(folder).empty()) return;
        note_listed_left(folder, data.file_names, 0, left);
        if (data.second_list != 0 && folder_removal_refusal(data.second_list_folder).empty()) {
            note_listed_left(data.second_list_folder + "/", data.second_names, 0, left);
        }
        note_if_there(joined_inside(folder, "Uninstall.cfg"), left);
    } else if (whole_removal_refusal(folder, setup.program).empty()) {
        std::string anchor, last;
        split_folder(folder, anchor, last);
        remove_tree_beneath(
            anchor, last, false, [] { return false; }, &left);
    }
}

void remove_menu_shortcuts(const UninstallData& data, const RemovalSetup& setup, LeftList& left) {
    report(setup, data.file_list_mode == 1 ? FilesLine : ShortcutsLine, data.texts[12]);
    if (data.menu_group.empty()) {
        for (const std::string& name : data.menu_names) {
            if (name_is_safe(name)) delete_file_beneath(setup.programs_folder, name, false, &left);
        }
    } else if (name_is_safe(data.menu_group)) {
        // Other products of the same group may keep their shortcuts there: only the listed
        // names go, and the group's folder with them once nothing else is left in it.
        for (const std::string& name : data.menu_names) {
            if (name_is_safe(name)) {
                delete_file_beneath(setup.programs_folder, data.menu_group + "/" + name, true,
                                    &left);
            }
        }
        remove_empty_folder_beneath(setup.programs_folder, data.menu_group, &left);
    }
    progress(setup);
    short_pause();
}

void remove_desktop_shortcuts(const UninstallData& data, const RemovalSetup& setup,
                              LeftList& left) {
    report(setup, data.file_list_mode == 1 ? FilesLine : ShortcutsLine, data.texts[12]);
    for (const std::string& name : data.desktop_names) {
        if (name_is_safe(name)) delete_file_beneath(setup.desktop_folder, name, false, &left);
    }
    progress(setup);
    short_pause();
}

} // namespace

void hold_removal(RemovalGate& gate) {
    std::lock_guard lock(gate.mutex);
    gate.held = true;
}

void release_removal(RemovalGate& gate, bool cancel) {
    {
        std::lock_guard lock(gate.mutex);
        gate.held = false;
        if (cancel) gate.cancel_requested = true;
    }
    gate.changed.notify_all();
}

bool removal_cancelled(RemovalGate& gate) {
    std::unique_lock lock(gate.mutex);
    gate.changed.wait(lock, [&gate] { return !gate.held; });
    return gate.cancel_requested;
}

int step_total(const UninstallData& data, const UninstallConfig& config) {
    int64_t total = 0;
    if (data.file_count > 0) total += data.file_count;
    if (data.second_list != 0 && data.second_count > 0) total += data.second_count;
    if (config.desktop_flag) ++total;
    if (config.menu_flag) ++total;
    if (!data.registry_key.empty()) ++total;
    return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

std::string removal_refusal(const UninstallData& data, const UninstallConfig& config,
                            const std::string& program) {
    const std::string& folder = config.installation_folder;
    std::string reason = data.file_list_mode == 1 ? folder_removal_refusal(folder)
                                                  : whole_removal_refusal(folder, program);
    if (!reason.empty()) {
        return "The installation folder \"" + folder + "\" cannot be removed: " + reason + ".";
    }
    if (data.file_list_mode == 1 && data.second_list != 0) {
        reason = folder_removal_refusal(data.second_list_folder);
        if (!reason.empty()) {
            return "The folder of the second file list \"" + data.second_list_folder +
                   "\" cannot be worked in: " + reason + ".";
        }
    }
    return "";
}

std::string joined_inside(const std::string& folder, const std::string& name) {
    // Joined straight on, a name lies inside the folder only when the folder text ends in "/";
    // without it the name runs into the folder's own name ("inst" + "secret.txt").
    std::string plain = plain_folder(folder);
    if (plain.empty() || plain == "/" || folder.back() != '/' || !name_is_safe(name)) return "";
    return folder + name;
}

LeftList run_removal(const UninstallData& data, const UninstallConfig& config,
                     const RemovalSetup& setup, RemovalGate& gate) {
    LeftList left;
    if (!removal_cancelled(gate)) {
        remove_files(data, config, setup, gate, left);
    } else {
        note_files_left(data, config, setup, left);
    }
    bool menu = config.menu_flag && data.menu_count > 0;
    if (!removal_cancelled(gate) && menu) {
        remove_menu_shortcuts(data, setup, left);
    } else if (menu) {
        std::string group =
            data.menu_group.empty() || !name_is_safe(data.menu_group) ? "" : data.menu_group + "/";
        for (const std::string& name : data.menu_names) {
            if (name_is_safe(name)) note_if_there(setup.programs_folder + group + name, left);
        }
    }
    bool desktop = config.desktop_flag && data.desktop_count > 0;
    if (!removal_cancelled(gate) && desktop) {
        remove_desktop_shortcuts(data, setup, left);
    } else if (desktop) {
        for (const std::string& name : data.desktop_names) {
            if (name_is_safe(name)) note_if_there(setup.desktop_folder + name, left);
        }
    }
    if (!removal_cancelled(gate) && !data.registry_key.empty()) {
        report(setup, data.file_list_mode == 1 ? FilesLine : KeyLine, data.texts[13]);
        delete_key(data.registry_key, setup.key_store, &left);
        progress(setup);
    } else if (!data.registry_key.empty()) {
        note_if_there(key_folder(data.registry_key, setup.key_store), left);
    }
    return left;
}
