// Each file is opened without following a link: a link is not a file the installer installed.
// The proof file is written beside its final name and renamed over it when complete.
#include "tools/stamp/file_proofs.hpp"

#include "uninstaller/ownership.hpp"
#include "uninstaller/sha256.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

bool write_file_proofs(const StampDescription& description, const std::string& path,
                       std::string& error) {
    // The second list exists only once a second-list-folder line has set this flag; without it the
    // folder is empty and each path would become "/" followed by the name.
    if (!description.second_list) {
        error = "the description has no second-list-folder";
        return false;
    }
    std::string lines;
    for (const std::string& name : description.second_names) {
        std::string file = description.second_list_folder + "/" + name;
        // O_NOFOLLOW makes open fail when the last path component is a symbolic link, and
        // O_NONBLOCK keeps open from waiting on a FIFO, which the S_ISREG test then rejects.
        int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            error = file + ": " + (fd < 0 ? std::strerror(errno) : "not a regular file");
            if (fd >= 0) close(fd);
            return false;
        }
        uint64_t size = 0;
        std::string digest = sha256_hex_of_file(fd, size);
        // errno is saved before close, which may overwrite it; an empty digest is the only failure
        // sign checked.
        int read_error = errno;
        close(fd);
        if (digest.empty()) {
            error = file + ": " + std::strerror(read_error);
            return false;
        }
        lines += file_proof_line(name, size, digest);
    }
    // All lines are built before anything is written, so a bad file leaves path untouched; the
    // rename replaces path only with a complete file.
    std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << lines;
    out.close();
    // close() sets failbit when the final flush fails, so !out catches failed writes as well as a
    // failed open.
    if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(part.c_str());
        return false;
    }
    return true;
}
