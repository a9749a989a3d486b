// File services shared by every writer of the suite.
#pragma once

#include <string>

namespace files {

// Writes contents to path without ever destroying the previous file: the data go to a
// temporary file in the same directory, which is renamed over path once complete.
// Returns true on success; on failure path is untouched and no temporary file is left.
bool ReplaceFile(const std::string& path, const std::string& contents);

// Creates the temporary file that will replace path (beside it, with the permissions of the
// file it replaces) for writers that stream their data; tempPath receives its name. Returns
// the open descriptor, or -1 when it cannot be created. The writer renames it over path when
// complete, or unlinks it.
int CreateReplacement(const std::string& path, std::string& tempPath);

} // namespace files
