// The installing side of the second list's proofs: the size and SHA-256 of each of its files as
// installed, written beside Uninstall.cfg, so that the uninstaller removes those files only while
// they are still the files that were installed.
#pragma once

#include "tools/stamp/block_writer.hpp"

#include <string>

// writes the proof file at path for the description's second list, each file read from the
//   second-list folder as it lies now; false with error (path untouched) when the description has
//   no second list or a file is not a regular file or cannot be read
bool write_file_proofs(const StampDescription& description, const std::string& path,
                       std::string& error);
