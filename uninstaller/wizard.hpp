// The uninstaller's four-page window (welcome, confirmation, removal, final) and the worker
// thread that removes the installation while the window shows its progress.
#pragma once

#include "uninstaller/removal.hpp"
#include "uninstaller/uninstall_data.hpp"

// shows the window until the user ends it; returns the exit status: 1 when the removal left
// something in place, else 0
int run_wizard(const UninstallData& data, const UninstallConfig& config,
               const RemovalSetup& folders);
