// File services shared by every reader of the suite: the one whole-file reader, which looks at
// the first line before it reads on and stops at a size limit, and the one FileExists.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/problem.h"

namespace files {

// No limit on the size of what is read.
inline constexpr std::size_t NoSizeLimit = static_cast<std::size_t>(-1);

// Accepts or refuses the first line of a file (without its line end). A file without any line
// end gives its first maxHeaderBytes bytes.
using HeaderCheck = std::function<bool(std::string_view firstLine)>;

// Longest first line handed to a HeaderCheck.
inline constexpr std::size_t MaxHeaderBytes = 4096;

// Reads the whole of a regular file into contents. A refusal is a Problem whose reason is the
// words a message puts after the file's name:
//   NotFound "not found" (no such file, or a folder of the name is missing),
//   IsDirectory "is a directory",
//   NotRegular "not a regular file" (a FIFO, device or socket, never opened, so that nothing
//     waits for a writer),
//   Unreadable "cannot be read" (permissions, an I/O error),
//   TooLarge "is too large": more than maxBytes bytes, found after reading no more than
//     maxBytes + 1 of them,
//   NoHeader "has no header": header, when given, sees the first line as soon as that has been
//     read, and its refusal ends the reading at once (before TooLarge).
// contents is changed only on success.
Problem ReadWholeFile(const std::string& path, std::string& contents,
                      std::size_t maxBytes = NoSizeLimit, const HeaderCheck& header = {});

// True when path can be opened for reading and is no directory (a file, a device, a pipe);
// missing files, bad paths and refused permissions give false. The file is never changed.
bool FileExists(const std::string& path);

} // namespace files
