// packwright-stamp BARE DESCRIPTION OUTPUT: appends the uninstall data described in DESCRIPTION
// to a copy of the bare uninstaller BARE and writes it, executable, to OUTPUT.
#include "tools/stamp/block_writer.hpp"
#include "tools/stamp/stamp_description.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: packwright-stamp BARE-UNINSTALLER DESCRIPTION OUTPUT\n");
        return 2;
    }
    StampDescription description;
    std::string error;
    if (!read_description(argv[2], description, error)) {
        std::fprintf(stderr, "packwright-stamp: %s\n", error.c_str());
        return 1;
    }
    if (!stamp_file(argv[1], description, argv[3], error)) {
        std::fprintf(stderr, "packwright-stamp: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
