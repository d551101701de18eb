// The uninstaller program: reads Uninstall.cfg and the data appended to its own program file,
// then runs the wizard. Fatal messages are shown in an error box and written to standard error,
// and end the program with status 1; a cancelled or complete run ends with 0, a removal that left
// something in place or was stopped with 1. Given "--check-folder DIR" or "--user-dir KEY" it only
// prints a verdict or a folder for the installer and ends.
#include "uninstaller/language_number.hpp"
#include "uninstaller/look.hpp"
#include "uninstaller/message_box.hpp"
#include "uninstaller/message_text.hpp"
#include "uninstaller/protected_places.hpp"
#include "uninstaller/removal.hpp"
#include "uninstaller/uninstall_data.hpp"
#include "uninstaller/user_folders.hpp"
#include "uninstaller/wizard.hpp"

#include <FL/Fl.H>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const char own_program[] = "/proc/self/exe";
const char terminated[] = "\n\nThe installation is terminated.";

bool display_available() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

[[noreturn]] void end_with_message(const std::string& message) {
    std::fprintf(stderr, "uninstaller: %s\n", box_message_text(message).c_str());
    if (display_available()) show_message_box(BoxStyle::Error, message, nullptr);
    std::exit(1);
}

std::string own_folder() {
    char path[4096];
    ssize_t length = readlink(own_program, path, sizeof path - 1);
    if (length <= 0) return "./";
    path[length] = '\0';
    return uninstaller_folder(path);
}

int run_uninstaller() {
    set_up_look();
    load_box_pictures();
    int user_language = user_language_number();

    UninstallConfig config = read_uninstall_config(own_folder() + "Uninstall.cfg");
    UninstallData data;
    DataResult result =
        read_uninstall_data(own_program, user_language, config.default_language, data);
    if (result == DataResult::Unreadable || result == DataResult::Damaged) {
        end_with_message(std::string("The datafile cannot be read!") + terminated);
    }
    if (result == DataResult::Missing) {
        end_with_message(std::string("No datafile present!") + terminated);
    }

    set_box_title("Packwright - " + data.product_name);
    set_box_answers(data.texts[21], data.texts[22]);
    if (!config.found) end_with_message(data.texts[19] + "\n" + data.texts[20]);
    std::string refusal = removal_refusal(data, config, own_program);
    if (!refusal.empty()) end_with_message(refusal + terminated);

    RemovalSetup folders;
    folders.desktop_folder = desktop_folder();
    folders.programs_folder = programs_folder();
    folders.key_store = key_store_folder();
    folders.other_desktop_folders = other_desktop_folders();
    folders.other_programs_folders = other_programs_folders();
    folders.other_key_stores = other_key_stores();
    if (!display_available()) {
        std::fprintf(stderr,
                     "uninstaller: no display to show the window on (DISPLAY is not set)\n");
        return 1;
    }
    return run_wizard(data, config, folders);
}

// The check modes print one line and end: the verdict on a folder, for the installer to ask
// before it installs there (a folder it makes, or an earlier installation), and a user folder as
// this program reads user-dirs.dirs.
int run_check(const std::string& mode, const std::string& value) {
    if (mode == "--check-folder") {
        std::string reason = new_installation_refusal(value);
        if (reason.empty()) {
            std::printf("%s: may be the installation folder\n", value.c_str());
            return 0;
        }
        std::printf("%s cannot be the installation folder: %s.\n", value.c_str(), reason.c_str());
        return 1;
    }
    if (mode == "--user-dir") {
        const char* defaults[][2] = {{"XDG_DESKTOP_DIR", "Desktop"},
                                     {"XDG_DOCUMENTS_DIR", "Documents"}};
        for (const auto& entry : defaults) {
            if (value == entry[0]) {
                std::string folder = user_dirs_folder(entry[0], entry[1]);
                if (folder.empty()) return 1;
                std::printf("%s\n", folder.c_str());
                return 0;
            }
        }
    }
    std::fprintf(stderr, "uninstaller: unknown option %s %s\n", mode.c_str(), value.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3) return run_check(argv[1], argv[2]);
    return run_uninstaller();
}
