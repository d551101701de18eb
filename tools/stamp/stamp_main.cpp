// packwright-stamp BARE DESCRIPTION OUTPUT: appends the uninstall data described in DESCRIPTION
// to a copy of the bare uninstaller BARE and writes it, executable, to OUTPUT.
// packwright-stamp --proofs DESCRIPTION PROOF-FILE: records the size and SHA-256 of the second
// list's files as installed, for Uninstall.proofs beside Uninstall.cfg.
#include "tools/stamp/block_writer.hpp"
#include "tools/stamp/file_proofs.hpp"
#include "tools/stamp/stamp_description.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: packwright-stamp BARE-UNINSTALLER DESCRIPTION OUTPUT\n"
                             "       packwright-stamp --proofs DESCRIPTION PROOF-FILE\n");
        return 2;
    }
    bool proofs = std::string(argv[1]) == "--proofs";
    StampDescription description;
    std::string error;
    if (!read_description(argv[2], description, error)) {
        std::fprintf(stderr, "packwright-stamp: %s\n", error.c_str());
        return 1;
    }
    if (proofs ? !write_file_proofs(description, argv[3], error)
               : !stamp_file(argv[1], description, argv[3], error)) {
        std::fprintf(stderr, "packwright-stamp: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
