// File services shared by every writer of the suite.
#pragma once

#include <string>

namespace files {

// Writes contents to path without ever destroying the previous file: the data go to a
// temporary file in the same directory, which is renamed over path once complete.
// Returns true on success; on failure path is untouched and no temporary file is left.
bool ReplaceFile(const std::string& path, const std::string& contents);

} // namespace files
