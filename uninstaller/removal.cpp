// The worker's steps. Only what proves it is this installation's is removed: the installation
// folder holding this uninstaller and its Uninstall.cfg directly, listed names inside it, files
// of the second list whose size and content were recorded at installation, shortcuts that start
// a program inside the folder, and the key that records the folder as its own. Everything else
// is left in place and noted with the reason; a failed deletion does not stop the run.
#include "uninstaller/removal.hpp"

#include "uninstaller/folder_identity.hpp"
#include "uninstaller/ownership.hpp"
#include "uninstaller/protected_places.hpp"
#include "uninstaller/sha256.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>
#include <thread>

namespace {

// Desktop entries and key values are small; anything larger is not what the installer wrote.
const size_t entry_read_limit = 256 * 1024;

void short_pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void report(const RemovalSetup& setup, int line, const std::string& text) {
    if (setup.set_status) setup.set_status(line, text);
}

void progress(const RemovalSetup& setup) {
    if (setup.step) setup.step();
}

void keep(LeftList& left, const std::string& path, const std::string& reason) {
    left.push_back({path, 0, reason});
}

// An open folder, closed when it goes out of scope.
struct OpenFolder {
    int fd = -1;
    explicit OpenFolder(int descriptor) : fd(descriptor) {}
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() {
        if (fd >= 0) close(fd);
    }
};

// The installation folder's plain path as named and as the system resolves it: a shortcut or a
// key naming either names this installation.
std::vector<std::string> installation_names(const std::string& folder) {
    std::vector<std::string> names;
    std::string plain = plain_folder(folder);
    if (plain.empty() || plain == "/") return names;
    names.push_back(plain);
    char buffer[PATH_MAX];
    if (realpath(plain.c_str(), buffer) && plain_folder(buffer) != plain) {
        names.push_back(plain_folder(buffer));
    }
    return names;
}

// The places to look in: first, then the others, each folder once.
std::vector<std::string> places(const std::string& first, const std::vector<std::string>& others) {
    std::vector<std::string> found;
    std::vector<std::string> all = {first};
    all.insert(all.end(), others.begin(), others.end());
    for (const std::string& folder : all) {
        if (folder.empty()) continue;
        bool known = false;
        struct stat st, seen;
        for (const std::string& other : found) {
            known = known || other == folder ||
                    (stat(other.c_str(), &seen) == 0 && stat(folder.c_str(), &st) == 0 &&
                     same_file(st, seen));
        }
        if (!known) found.push_back(folder);
    }
    return found;
}

std::string not_found_reason(const std::vector<std::string>& looked_in) {
    if (looked_in.empty()) return "it was not found: no home folder is known to look in";
    std::string reason = "it was not found in " + looked_in.front();
    for (size_t i = 1; i < looked_in.size(); ++i) reason += " nor in " + looked_in[i];
    return reason;
}

// The installation folder opened and checked to be the one that was judged; -1 when it is not
// there or is no longer the same folder.
int open_installation(const std::string& plain, struct stat& identity) {
    int fd = open(plain.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && fstat(fd, &identity) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True while the folder at plain still is the folder identity describes.
bool still_there(const std::string& plain, const struct stat& identity) {
    struct stat now;
    return lstat(plain.c_str(), &now) == 0 && same_file(now, identity);
}

// The folder holding a listed name's last part, opened below folder_fd without following links
// (-1 when it cannot be); that last part in last.
int open_holder(int folder_fd, const std::string& name, std::string& last) {
    size_t slash = name.rfind('/');
    last = name.substr(slash == std::string::npos ? 0 : slash + 1);
    return open_folder_at(folder_fd, slash == std::string::npos ? "" : name.substr(0, slash));
}

// Notes the listed names from index from on that a stop leaves in place.
void note_listed_left(int folder_fd, const std::string& folder,
                      const std::vector<std::string>& names, size_t from, LeftList& left) {
    for (size_t i = from; i < names.size(); ++i) {
        struct stat st;
        if (!name_is_safe(names[i]) || folder_fd < 0) continue;
        std::string last;
        OpenFolder holder(open_holder(folder_fd, names[i], last));
        if (holder.fd >= 0 && fstatat(holder.fd, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            left.push_back({folder + names[i], ECANCELED, ""});
        }
    }
}

// One file of the second list: removed only when its size and SHA-256 are those recorded.
void remove_proved_file(int folder_fd, const std::string& folder, const std::string& name,
                        const std::map<std::string, FileProof>& proofs, LeftList& left) {
    std::string path = folder + name;
    if (!name_is_safe(name)) {
        keep(left, path, "the name climbs out of its folder or is absolute");
        return;
    }
    std::string last;
    OpenFolder holder(open_holder(folder_fd, name, last));
    struct stat st;
    if (holder.fd < 0 || fstatat(holder.fd, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    auto proof = proofs.find(name);
    if (proof == proofs.end()) {
        keep(left, path, "no size and checksum of it were recorded at installation");
        return;
    }
    OpenFolder file(open_entry(holder.fd, last, st));
    if (file.fd < 0) {
        keep(left, path, "it is not a regular file, so not the file that was installed");
        return;
    }
    uint64_t size = 0;
    std::string digest = sha256_hex_of_file(file.fd, size);
    if (digest.empty()) {
        left.push_back({path, errno, ""});
    } else if (size != proof->second.size || digest != proof->second.sha256) {
        keep(left, path, "it is not the file that was installed (its size or content differs)");
    } else if (!unlink_same(holder.fd, last, st)) {
        left.push_back({path, errno, ""});
    }
}

std::map<std::string, FileProof> recorded_proofs(int folder_fd) {
    std::string text;
    struct stat st;
    if (folder_fd < 0 || !read_entry(folder_fd, proof_file_name, 16 * 1024 * 1024, text, st)) {
        return {};
    }
    return read_file_proofs(text);
}

void remove_listed_files(const UninstallData& data, const UninstallConfig& config,
                         const RemovalSetup& setup, RemovalGate& gate, LeftList& left) {
    const std::string& folder = config.installation_folder;
    std::string plain = plain_folder(folder);
    std::string reason = installation_refusal(folder, setup.program);
    struct stat identity;
    OpenFolder install(reason.empty() ? open_installation(plain, identity) : -1);
    if (!reason.empty()) keep(left, folder, reason);
    // Names are joined straight onto the folder text, so without its "/" none lies inside it.
    bool joinable = !folder.empty() && folder.back() == '/';
    std::map<std::string, FileProof> proofs = recorded_proofs(install.fd);
    bool moved = false;
    for (size_t i = 0; i < data.file_names.size(); ++i) {
        if (removal_cancelled(gate)) {
            if (!moved) note_listed_left(install.fd, folder, data.file_names, i, left);
            return;
        }
        const std::string& name = data.file_names[i];
        if (install.fd >= 0 && !moved && !still_there(plain, identity)) {
            moved = true;
            keep(left, folder, "it is no longer where it was; its files are left alone");
        }
        if (install.fd >= 0 && !moved && joinable) {
            if (name_is_safe(name)) {
                delete_file_in(install.fd, folder, name, true, &left);
            } else {
                keep(left, folder + name,
                     "the name climbs out of the installation folder or is absolute");
            }
        }
        progress(setup);
    }
    if (data.second_list != 0) {
        std::string second = data.second_list_folder + "/";
        std::string second_reason = folder_removal_refusal(data.second_list_folder);
        if (!second_reason.empty()) keep(left, data.second_list_folder, second_reason);
        OpenFolder second_fd(second_reason.empty()
                                 ? open(plain_folder(data.second_list_folder).c_str(),
                                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                 : -1);
        for (size_t i = 0; i < data.second_names.size(); ++i) {
            if (removal_cancelled(gate)) {
                note_listed_left(second_fd.fd, second, data.second_names, i, left);
                return;
            }
            if (second_fd.fd >= 0) {
                remove_proved_file(second_fd.fd, second, data.second_names[i], proofs, left);
            }
            progress(setup);
        }
    }
    if (install.fd >= 0 && !moved && joinable && still_there(plain, identity)) {
        delete_file_in(install.fd, folder, proof_file_name, true, &left);
        delete_file_in(install.fd, folder, "Uninstall.cfg", true, &left);
    }
}

void remove_files(const UninstallData& data, const UninstallConfig& config,
                  const RemovalSetup& setup, RemovalGate& gate, LeftList& left) {
    const std::string& folder = config.installation_folder;
    report(setup, FilesLine, data.texts[11]);
    // Checked again here: the folder may have been swapped since the window was opened.
    if (data.file_list_mode == 1) {
        remove_listed_files(data, config, setup, gate, left);
    } else {
        std::string reason = installation_refusal(folder, setup.program);
        if (!reason.empty()) {
            keep(left, folder, reason);
        } else {
            std::string anchor, last;
            split_folder(folder, anchor, last);
            // The walk pauses between entries while the stop question is open, and ends at a stop.
            remove_tree_beneath(
                anchor, last, true, [&gate] { return !removal_cancelled(gate); }, &left);
        }
    }
    short_pause();
}

// What a stop before the files step leaves: the listed files, or every entry of the folder (a
// walk told to stop before its first entry only notes them).
void note_files_left(const UninstallData& data, const UninstallConfig& config,
                     const RemovalSetup& setup, LeftList& left) {
    const std::string& folder = config.installation_folder;
    if (!installation_refusal(folder, setup.program).empty()) return;
    if (data.file_list_mode == 1) {
        struct stat identity;
        OpenFolder install(folder.back() == '/' ? open_installation(plain_folder(folder), identity)
                                                : -1);
        note_listed_left(install.fd, folder, data.file_names, 0, left);
        if (data.second_list != 0 && folder_removal_refusal(data.second_list_folder).empty()) {
            OpenFolder second(open(plain_folder(data.second_list_folder).c_str(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            note_listed_left(second.fd, data.second_list_folder + "/", data.second_names, 0, left);
        }
        note_listed_left(install.fd, folder, {"Uninstall.cfg"}, 0, left);
    } else {
        std::string anchor, last;
        split_folder(folder, anchor, last);
        remove_tree_beneath(
            anchor, last, false, [] { return false; }, &left);
    }
}

bool plain_group_name(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

// One shortcut in an open folder: true when something is there under the name (removed when it
// is the installation's, else kept and noted).
bool remove_shortcut_in(int folder_fd, const std::string& path, const std::string& name,
                        const std::vector<std::string>& install_names, LeftList& left) {
    struct stat st;
    if (fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        left.push_back({path, errno, ""});
        return true;
    }
    std::string text;
    if (!S_ISREG(st.st_mode)) {
        keep(left, path,
             "it is not a regular file (a link or a folder), so not this installation's "
             "shortcut");
    } else if (!read_entry(folder_fd, name, entry_read_limit, text, st)) {
        left.push_back({path, errno, ""});
    } else if (!shortcut_is_installations(text, install_names)) {
        keep(left, path, "it starts no program inside the installation folder");
    } else if (!unlink_same(folder_fd, name, st)) {
        left.push_back({path, errno, ""});
    }
    return true;
}

// A listed shortcut name looked for in each place (in the group's folder there, when given).
void remove_shortcut(const std::vector<std::string>& folders, const std::string& group,
                     const std::string& name, const std::vector<std::string>& install_names,
                     LeftList& left) {
    std::string sub = group.empty() ? "" : group + "/";
    std::string first = (folders.empty() ? "" : folders.front()) + sub + name;
    if (!plain_shortcut_name(name)) {
        keep(left, first,
             "it is not a plain shortcut name (NAME.desktop, not hidden, no folder part)");
        return;
    }
    bool found = false;
    std::vector<std::string> looked_in;
    for (const std::string& folder : folders) {
        looked_in.push_back(folder + sub);
        OpenFolder place(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        OpenFolder in(place.fd >= 0 && !group.empty() ? open_folder_at(place.fd, group) : -1);
        int fd = group.empty() ? place.fd : in.fd;
        if (fd >= 0 && remove_shortcut_in(fd, folder + sub + name, name, install_names, left)) {
            found = true;
        }
    }
    if (!found) keep(left, first, not_found_reason(looked_in));
}

void note_shortcuts_left(const std::vector<std::string>& folders, const std::string& group,
                         const std::vector<std::string>& names, LeftList& left) {
    std::string sub = group.empty() || !plain_group_name(group) ? "" : group + "/";
    for (const std::string& folder : folders) {
        for (const std::string& name : names) {
            struct stat st;
            std::string path = folder + sub + name;
            if (plain_shortcut_name(name) && lstat(path.c_str(), &st) == 0) {
                left.push_back({path, ECANCELED, ""});
            }
        }
    }
}

void remove_menu_shortcuts(const UninstallData& data, const RemovalSetup& setup,
                           const std::vector<std::string>& install_names, LeftList& left) {
    report(setup, data.file_list_mode == 1 ? FilesLine : ShortcutsLine, data.texts[12]);
    std::vector<std::string> folders = places(setup.programs_folder, setup.other_programs_folders);
    if (!data.menu_group.empty() && !plain_group_name(data.menu_group)) {
        keep(left, (folders.empty() ? "" : folders.front()) + data.menu_group,
             "the program-menu group is not a plain folder name");
    } else {
        for (const std::string& name : data.menu_names) {
            remove_shortcut(folders, data.menu_group, name, install_names, left);
        }
        // Other products of the same group may keep their shortcuts there: the group's folder
        // goes only once nothing else is left in it.
        if (!data.menu_group.empty()) {
            for (const std::string& folder : folders) {
                remove_empty_folder_beneath(folder, data.menu_group, &left);
            }
        }
    }
    progress(setup);
    short_pause();
}

void remove_desktop_shortcuts(const UninstallData& data, const RemovalSetup& setup,
                              const std::vector<std::string>& install_names, LeftList& left) {
    report(setup, data.file_list_mode == 1 ? FilesLine : ShortcutsLine, data.texts[12]);
    std::vector<std::string> folders = places(setup.desktop_folder, setup.other_desktop_folders);
    for (const std::string& name : data.desktop_names) {
        remove_shortcut(folders, "", name, install_names, left);
    }
    progress(setup);
    short_pause();
}

// The key in one store: true when it is there (removed when it records the installation folder
// and has no sub-keys, else kept and noted).
bool remove_key_in(const std::string& store, const std::string& key, const std::string& root,
                   const std::vector<std::string>& parts,
                   const std::vector<std::string>& install_names, LeftList& left) {
    std::string path = key_folder(key, store);
    std::string relative;
    for (const std::string& part : parts) relative += (relative.empty() ? "" : "/") + part;
    OpenFolder root_fd(open((store + root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    OpenFolder key_fd(root_fd.fd >= 0 ? open_folder_at(root_fd.fd, relative) : -1);
    if (key_fd.fd < 0) {
        if (root_fd.fd >= 0 && errno != ENOENT) left.push_back({path, errno, ""});
        return root_fd.fd >= 0 && errno != ENOENT;
    }
    std::string recorded;
    struct stat st;
    if (!read_entry(key_fd.fd, key_folder_value, entry_read_limit, recorded, st) ||
        !key_records_folder(recorded, install_names)) {
        keep(left, path,
             std::string("it does not record this installation folder as its own (") +
                 key_folder_value + ")");
        return true;
    }
    size_t before = left.size();
    if (!delete_key(key, store, &left) && left.size() == before) {
        keep(left, path, "it has sub-keys, so it is left in place with them");
    }
    return true;
}

void remove_key(const UninstallData& data, const RemovalSetup& setup,
                const std::vector<std::string>& install_names, LeftList& left) {
    report(setup, data.file_list_mode == 1 ? FilesLine : KeyLine, data.texts[13]);
    std::string root;
    std::vector<std::string> parts;
    if (!key_folder_parts(data.registry_key, root, parts) || root != "HKEY_CURRENT_USER" ||
        parts.size() < 2 || parts[0] != "Software") {
        keep(left, data.registry_key, "it is not a key below HKEY_CURRENT_USER\\Software\\");
    } else {
        std::vector<std::string> stores = places(setup.key_store, setup.other_key_stores);
        bool found = false;
        std::vector<std::string> looked_in;
        for (const std::string& store : stores) {
            looked_in.push_back(key_folder(data.registry_key, store));
            found =
                remove_key_in(store, data.registry_key, root, parts, install_names, left) || found;
        }
        if (!found) keep(left, data.registry_key, not_found_reason(looked_in));
    }
    progress(setup);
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
    std::string reason = installation_refusal(folder, program);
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
    // Taken before the folder goes: shortcuts and the key are judged by the folder they name,
    // and nothing is this installation's when its folder does not prove to be.
    std::vector<std::string> install_names;
    if (installation_refusal(config.installation_folder, setup.program).empty()) {
        install_names = installation_names(config.installation_folder);
    }
    if (!removal_cancelled(gate)) {
        remove_files(data, config, setup, gate, left);
    } else {
        note_files_left(data, config, setup, left);
    }
    bool menu = config.menu_flag && data.menu_count > 0;
    if (!removal_cancelled(gate) && menu) {
        remove_menu_shortcuts(data, setup, install_names, left);
    } else if (menu) {
        note_shortcuts_left(places(setup.programs_folder, setup.other_programs_folders),
                            data.menu_group, data.menu_names, left);
    }
    bool desktop = config.desktop_flag && data.desktop_count > 0;
    if (!removal_cancelled(gate) && desktop) {
        remove_desktop_shortcuts(data, setup, install_names, left);
    } else if (desktop) {
        note_shortcuts_left(places(setup.desktop_folder, setup.other_desktop_folders), "",
                            data.desktop_names, left);
    }
    if (!removal_cancelled(gate) && !data.registry_key.empty()) {
        remove_key(data, setup, install_names, left);
    } else if (!data.registry_key.empty()) {
        for (const std::string& store : places(setup.key_store, setup.other_key_stores)) {
            struct stat st;
            std::string path = key_folder(data.registry_key, store);
            if (!path.empty() && lstat(path.c_str(), &st) == 0)
                left.push_back({path, ECANCELED, ""});
        }
    }
    return left;
}
