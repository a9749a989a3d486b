// Helpers of the converter tests: in-memory conversion, captures, scratch folders, Ghostscript.
#include "tests/topostscript/postscript_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "metafile/orva_reader.h"
#include "topostscript/converter.h"

namespace pstest {

Capture::Capture() : file(open_memstream(&text, &size)) {}

Capture::~Capture() {
    // The stream is closed first because fclose may still write to the buffer and move it; only
    // then is text final and free to release.
    std::fclose(file);
    std::free(text);
}

std::string Capture::Read() {
    // text and size are brought up to date only by a flush or close. The stream stays open, so a
    // later Read gives everything from the start again.
    std::fflush(file);
    return std::string(text, size);
}

std::string Init(int maxX, int maxY, int maxColour) {
    return "INIT " + std::to_string(maxX) + " " + std::to_string(maxY) + " " +
           std::to_string(maxColour) + "\r\n*    9 2 4\r\n*    /bgi\r\n";
}

std::string Convert(const std::string& metafile, const topostscript::ConverterSettings& settings,
                    std::string* messages) {
    orva::OrvaReader reader;
    orva::OpenOrvaReaderOnText(reader, metafile);
    Capture output, notes;
    bool ok = topostscript::ConvertMetafile(reader, settings, "test.orv", output.file, notes.file);
    // A failed conversion is recorded but does not stop here, so the caller still gets the text
    // written up to then.
    EXPECT_TRUE(ok);
    if (messages != nullptr) *messages = notes.Read();
    // The PostScript file is a text file: every line ends with CR LF. The expectations are
    // easier to read with LF alone, so each CR LF is checked and given back as LF.
    std::string text = output.Read(), lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "a\r\nb" comes back as "a\nb". A CR or LF on its own fails the test but is kept in the
        // result.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.push_back('\n');
            ++i;
            continue;
        }
        EXPECT_NE(text[i], '\n') << "a line ends without CR at byte " << i;
        EXPECT_NE(text[i], '\r') << "a CR without LF at byte " << i;
        lines.push_back(text[i]);
    }
    return lines;
}

std::string Convert(const std::string& metafile) {
    return Convert(metafile, topostscript::ConverterSettings{});
}

// Undoes the line end change of Convert. The text must have bare LF ends, as an existing CR LF
// would become CR CR LF.
std::string AsWritten(const std::string& postscript) {
    std::string text;
    for (char c : postscript) {
        if (c == '\n') text.push_back('\r');
        text.push_back(c);
    }
    return text;
}

// Gives the text between the first line holding only % and the last trailer, for text with LF
// ends. In "%!PS\n%\nA\nrestore showpage\n" start is 4 and end is 9, so two characters from 7 are
// returned, "A\n". Without both marks in order the result is "?".
std::string Body(const std::string& postscript) {
    std::size_t start = postscript.find("\n%\n");
    std::size_t end = postscript.rfind("restore showpage\n");
    if (start == std::string::npos || end == std::string::npos || end < start + 3) return "?";
    return postscript.substr(start + 3, end - start - 3);
}

// The scratch folders of this process, removed when it ends.
struct ScratchFolders {
    std::vector<std::filesystem::path> made;
    ~ScratchFolders() {
        // The overload with an error code does not throw for file system errors, which would end
        // the process in a destructor.
        std::error_code ignored;
        for (const auto& folder : made)
            std::filesystem::remove_all(folder, ignored);
    }
};

std::string ScratchFolder(const std::string& name) {
    static ScratchFolders folders;
    std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
                                   ("orvatops_" + std::to_string(::getpid()) + "_" + name);
    // Asking for the same name again empties the folder; the process id keeps test programs
    // running side by side apart.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    folders.made.push_back(folder);
    return folder.string();
}

void WriteFile(const std::string& path, const std::string& contents) {
    // Binary mode keeps CR LF and other bytes exactly as given.
    std::ofstream file(path, std::ios::binary);
    file << contents;
}

bool HaveGhostscript() {
    return std::system("gs --version >/dev/null 2>&1") == 0;
}

GhostscriptRun RunGhostscript(const std::string& postscript, const std::string& options,
                              bool checkStack) {
    static int serial = 0;
    std::string folder = testing::TempDir();
    std::string program = folder + "orvatops_gs_" + std::to_string(::getpid()) + "_" +
                          std::to_string(++serial) + ".ps";
    std::string text = postscript;
    // The leading newline separates the check from a last line without an end. For "1 2 3" count
    // gives 3, so the message is printed.
    if (checkStack) text += "\ncount 0 ne {(STACK NOT EMPTY) print flush} if\n";
    WriteFile(program, text);
    std::string command = "gs -q -dBATCH -dNOPAUSE -dSAFER " + options + " '" + program + "' 2>&1";
    GhostscriptRun run;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Read to the end before pclose, so that Ghostscript is not cut off while still writing.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            run.output.append(buffer, n);
        }
        int status = pclose(pipe);
        // An end by a signal has no exit code and is given as -1, which no test takes for success.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::remove(program.c_str());
    return run;
}

} // namespace pstest
