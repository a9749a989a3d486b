// Safe file writing, the one way every writer of the suite creates or replaces a file.
//
// The name decides how it is written, as the shell's ">" would treat it, but without ever
// leaving a half-written old file behind:
//   - a character or block device, a FIFO or a socket is opened and written in place (a
//     device is never replaced by a plain file);
//   - a symbolic link stays a link: its final target is written as below;
//   - a regular file with more than one hard link, or one whose owner a replacement could
//     not keep, or one with no room for a new name beside it, gets its new content complete
//     first (in memory for WriteFile, in a temporary file in $TMPDIR for a streamed
//     OutputFile) and is then overwritten in place;
//   - any other file is written to a temporary file beside it and renamed over the old one.
// An existing file the user may not write is refused (EACCES, "permission denied"), and a
// replacement keeps the old file's permissions and owner. A temporary file is removed when
// the write fails and when SIGINT, SIGTERM or SIGHUP ends the program during the write.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/problem.h"

namespace files {

// Writes contents to name as described above. No problem when the whole content is in place;
// otherwise CannotWrite with the reason in words (WriteErrorText of the errno value) and the
// old file as it was.
Problem WriteFile(const std::string& name, std::string_view contents);

// The error of a failed write in words, as the shell says them ("permission denied",
// "is a directory", "no such file or directory", ...).
std::string WriteErrorText(int error);

// How an OutputFile reaches its file.
enum class OutputWay {
    InPlace, // a device, FIFO or socket: written directly
    Rename,  // a temporary file beside the target, renamed over it
    CopyOver // a temporary file elsewhere, copied over the target once complete
};

// A file being written piece by piece (for writers that stream their data): open it, write
// to `file`, then finish it (the new content takes effect) or abandon it (nothing changes).
struct OutputFile {
    std::FILE* file = nullptr; // where the content goes; null when not open
    std::string target;        // the file whose content is replaced (a link's target)
    std::string temporary;     // the temporary file, empty when written in place
    OutputWay way = OutputWay::InPlace;
    int targetFd = -1; // the old file, opened for writing, for CopyOver
    int error = 0;     // errno of the first failure
};

// Opens name for writing as described above. CannotWrite (the reason in words, output.error
// the errno value) when it cannot be written: then nothing exists to finish or abandon, and
// the old file is untouched.
Problem OpenOutput(OutputFile& output, const std::string& name);
// Puts the written content into place and closes everything. CannotWrite (as above) when a
// write or the final step failed; the old file is then as it was (except when a device was
// being written, or an in-place copy failed half-way for lack of disk space).
Problem FinishOutput(OutputFile& output);
// Closes and removes the temporary file; the old file stays as it was.
void AbandonOutput(OutputFile& output);
// Tells now whether `bytes` of content will fit where an opened output is written (a full
// disk, a file size limit), for a writer whose content comes only after a long computation:
// writes that many bytes to the temporary file and takes them back. CannotWrite (with
// output.error, the output still open) when they do not fit. A device, FIFO or socket is not
// written to, and the copy of a CopyOver output is not tried.
Problem ProbeOutput(OutputFile& output, std::size_t bytes);

// True when writing name would replace the content of an existing regular file (the name is
// one, or leads to one through links); false for a new name, a device, a FIFO or a socket,
// which are written where they are.
bool ReplacesAFile(const std::string& name);

// True when the two names lead to the same file: the same file on disk when both exist (links
// followed, hard links too), else the same absolute path with links, "." and ".." resolved.
bool SameFile(const std::string& a, const std::string& b);

} // namespace files
