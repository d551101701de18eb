// The worker's steps. Each deletion that fails is passed over silently: the run always goes on
// to the end and reports itself finished.
#include "uninstaller/removal.hpp"

#include "uninstaller/safe_remove.hpp"

#include <chrono>
#include <thread>

namespace {

// True for an absolute folder text without "." or ".." parts.
bool plain_absolute(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return false;
    size_t start = 1;
    while (start <= folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        std::string part = folder.substr(start, end - start);
        if (part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

void short_pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void report(const RemovalSetup& setup, int line, const std::string& text) {
    if (setup.set_status) setup.set_status(line, text);
}

void progress(const RemovalSetup& setup) {
    if (setup.step) setup.step();
}

// Listed names are joined straight onto the folder text, as the data expects; the walk below
// the folder's parent follows no link.
void delete_listed(const std::string& folder, const std::string& name) {
    if (!name_is_safe(name)) return;
    std::string anchor, last;
    split_folder(folder, anchor, last);
    delete_file_beneath(anchor, last + name, true);
}

void remove_files(const UninstallData& data, const UninstallConfig& config,
                  const RemovalSetup& setup, RemovalGate& gate) {
    const std::string& folder = config.installation_folder;
    report(setup, FilesLine, data.texts[11]);
    if (data.file_list_mode == 1) {
        // A folder that is relative or climbs with ".." could point anywhere: nothing is taken.
        bool usable = removal_refusal(data, config).empty();
        for (const std::string& name : data.file_names) {
            if (removal_cancelled(gate)) return;
            if (usable) delete_listed(folder, name);
            progress(setup);
        }
        if (data.second_list != 0) {
            std::string second = data.second_list_folder + "/";
            bool second_usable = plain_absolute(data.second_list_folder);
            for (const std::string& name : data.second_names) {
                if (removal_cancelled(gate)) return;
                if (second_usable) delete_listed(second, name);
                progress(setup);
            }
        }
        if (usable) delete_listed(folder, "Uninstall.cfg");
    } else if (removal_refusal(data, config).empty()) {
        std::string anchor, last;
        split_folder(folder, anchor, last);
        // The walk pauses between entries while the stop question is open.
        remove_tree_beneath(anchor, last, true, [&gate] {
            std::unique_lock lock(gate.mutex);
            gate.changed.wait(lock, [&gate] { return !gate.held; });
        });
    }
    short_pause();
}

void remove_menu_shortcuts(const UninstallData& data, const RemovalSetup& setup) {
    report(setup, data.file_list_mode == 1 ? FilesLine : ShortcutsLine, data.texts[12]);
    if (data.menu_group.empty()) {
        for (const std::string& name : data.menu_names) {
            if (name_is_safe(name)) delete_file_beneath(setup.programs_folder, name, false);
        }
    } else if (name_is_safe(data.menu_group)) {
        // Other products of the same group may keep their shortcuts there: only the listed
        // names go, and the group's folder with them once nothing else is left in it.
        for (const std::string& name : data.menu_names) {
            if (name_is_safe(name)) {
                delete_file_beneath(setup.programs_folder, data.menu_group + "/" + name, true);
            }
        }
        remove_empty_folder_beneath(setup.programs_folder, data.menu_group);
    }
    progress(setup);
    short_pause();
}

void remove_desktop_shortcuts(const UninstallData& data, const RemovalSetup& setup) {
    report(setup, data.file_list_mode == 1 ? FilesLine : ShortcutsLine, data.texts[12]);
    for (const std::string& name : data.desktop_names) {
        if (name_is_safe(name)) delete_file_beneath(setup.desktop_folder, name, false);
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

std::string removal_refusal(const UninstallData& data, const UninstallConfig& config) {
    const std::string& folder = config.installation_folder;
    if (data.file_list_mode != 1) return folder_removal_refusal(folder);
    if (folder.empty() || folder[0] != '/')
        return "the installation folder is not an absolute path";
    if (!plain_absolute(folder)) return "the installation folder has a \".\" or \"..\" part";
    return "";
}

void run_removal(const UninstallData& data, const UninstallConfig& config,
                 const RemovalSetup& setup, RemovalGate& gate) {
    if (!removal_cancelled(gate)) remove_files(data, config, setup, gate);
    if (!removal_cancelled(gate) && config.menu_flag && data.menu_count > 0) {
        remove_menu_shortcuts(data, setup);
    }
    if (!removal_cancelled(gate) && config.desktop_flag && data.desktop_count > 0) {
        remove_desktop_shortcuts(data, setup);
    }
    if (!removal_cancelled(gate) && !data.registry_key.empty()) {
        report(setup, data.file_list_mode == 1 ? FilesLine : KeyLine, data.texts[13]);
        delete_key(data.registry_key, setup.key_store);
        progress(setup);
    }
}
