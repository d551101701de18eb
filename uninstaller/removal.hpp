// The removal run: files or the whole installation folder, the program-menu and desktop
// shortcuts and the registry key, in that order, with status texts and progress steps handed to
// whoever shows them, and a gate through which the window side can hold or stop the run. It
// removes only what proves to be this installation's, and reports everything it left in place.
#pragma once

#include "uninstaller/safe_remove.hpp"
#include "uninstaller/uninstall_data.hpp"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Shared between the window thread and the worker. While held, the worker waits at its next
// check; cancel_requested, once set, makes it skip the remaining work.
struct RemovalGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool cancel_requested = false;
    bool removal_running = false;
};

// Where the shortcuts and the key live (each "" when unknown), and the other places they are
// looked for in as well; the running uninstaller's own file (the
// installation folder must hold it directly) and what the worker reports.
struct RemovalSetup {
    std::string program = "/proc/self/exe";
    std::string desktop_folder;
    std::string programs_folder;
    std::string key_store;
    std::vector<std::string> other_desktop_folders;
    std::vector<std::string> other_programs_folders;
    std::vector<std::string> other_key_stores;
    std::function<void(int line, const std::string& text)> set_status;
    std::function<void()> step;
};

// Status line of the three in folder mode; in file-list mode everything goes to line 1.
enum StatusLine { FilesLine = 1, ShortcutsLine = 2, KeyLine = 3 };

// makes the worker wait at its next check
void hold_removal(RemovalGate& gate);
// lets it go on; cancel true also asks it to stop
void release_removal(RemovalGate& gate, bool cancel);
// waits while held, then returns cancel_requested
bool removal_cancelled(RemovalGate& gate);
// progress-bar maximum of the file-list mode
int step_total(const UninstallData& data, const UninstallConfig& config);
// "" when the installation folder is provably this one's (it holds program and Uninstall.cfg
//   directly, in a place the rules allow) and the second list's folder may be worked in; else a
//   sentence naming the folder refused and why
std::string removal_refusal(const UninstallData& data, const UninstallConfig& config,
                            const std::string& program);
// the path folder + name (joined directly, as the data does) when it lies inside folder; else ""
std::string joined_inside(const std::string& folder, const std::string& name);
// does every removal step in order; returns when done or stopped, with what it left in place:
//   what did not prove to be the installation's, what was not found, what could not be removed
//   (a stop notes what was still there to remove, with ECANCELED)
LeftList run_removal(const UninstallData& data, const UninstallConfig& config,
                     const RemovalSetup& setup, RemovalGate& gate);
