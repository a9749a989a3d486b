// The ORVAtoPS driver: parsing, prompts, opening the files, the conversion loop and the finish.
#include "topostscript/converter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "topostscript/postscript_writer.h"

namespace topostscript {

namespace {

constexpr std::size_t FlushSize = 1 << 16;
constexpr std::size_t MaxAnswer = 4096; // characters kept of a typed file name

// One line from `in` without its line end; blanks around the name are dropped.
std::string ReadAnswer(std::FILE* in) {
    std::string answer;
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
        if (answer.size() < MaxAnswer) answer.push_back(static_cast<char>(c));
    }
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    std::size_t first = answer.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    std::size_t last = answer.find_last_not_of(' ');
    return answer.substr(first, last - first + 1);
}

// The output file. A regular file (or a new one) is written under a temporary name beside it
// and renamed over the old one only when the conversion is complete, so a failed run leaves
// the old file as it was and no partial file behind. Devices and pipes are written directly.
struct OutputFile {
    std::string path;
    std::string temporary; // empty when writing directly
    std::FILE* file = nullptr;
};

bool CreateOutput(OutputFile& output, const std::string& path) {
    output.path = path;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            return false;
        }
        output.file = std::fopen(path.c_str(), "wb");
        return output.file != nullptr;
    }
    std::string temporary;
    int fd = files::CreateReplacement(path, temporary);
    if (fd < 0) {
        // The directory may allow the file itself but no new names beside it.
        output.file = std::fopen(path.c_str(), "wb");
        return output.file != nullptr;
    }
    output.temporary = temporary;
    output.file = fdopen(fd, "wb");
    if (output.file == nullptr) {
        close(fd);
        unlink(output.temporary.c_str());
        return false;
    }
    return true;
}

// Closes the output; keeps it (renamed into place) only if `complete` and all went well.
bool FinishOutput(OutputFile& output, bool complete) {
    bool ok = complete && std::ferror(output.file) == 0;
    if (std::fclose(output.file) != 0) ok = false;
    output.file = nullptr;
    if (output.temporary.empty()) return ok;
    if (ok && std::rename(output.temporary.c_str(), output.path.c_str()) == 0) return true;
    unlink(output.temporary.c_str());
    return false;
}

bool Flush(std::string& text, std::FILE* output) {
    bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), output) == text.size();
    text.clear();
    return ok;
}

} // namespace

bool ConvertMetafile(orva::OrvaReader& reader, const ConverterSettings& settings,
                     const std::string& inputName, std::FILE* output, std::FILE* messages) {
    auto state = std::make_unique<PostScriptState>();
    StartConversion(*state, settings, inputName);
    std::string text;
    bool written = true;
    for (orva::OrvaRecord record;
         (record = orva::NextRecord(reader, messages)) != orva::OrvaRecord::End;) {
        ConvertRecord(reader, record, *state, text, messages);
        if (text.size() >= FlushSize) written = Flush(text, output) && written;
    }
    if (reader.failed) return false;
    text.append(TrailerLine);
    text.append(PostScriptLineEnd);
    written = Flush(text, output) && written;
    return written;
}

int RunOrvaToPs(const std::vector<std::string>& arguments, std::FILE* in, std::FILE* out,
                std::FILE* errors) {
    ConverterSettings settings = ParseCommandLine(arguments);
    std::FILE* messages = out;
    std::FILE* nullDevice = nullptr;
    if (settings.quiet) {
        nullDevice = std::fopen("/dev/null", "w");
        messages = nullDevice; // null if even that fails: messages are then dropped
    }
    auto finish = [&](int code) {
        if (nullDevice != nullptr) std::fclose(nullDevice);
        if (messages == out) std::fflush(out);
        return code;
    };

    std::string inputName = settings.inputName;
    if (!settings.hasInput) {
        if (messages != nullptr) std::fprintf(messages, "ORVA-conversion program\n");
        std::fputs("ORVA-file to convert : ", out);
        std::fflush(out);
        inputName = ReadAnswer(in);
    }
    orva::OrvaReader reader;
    if (!orva::OpenOrvaReader(reader, inputName)) {
        std::fprintf(errors, "orvatops: cannot open input file \"%s\": %s\n", inputName.c_str(),
                     std::strerror(errno));
        return finish(1);
    }

    std::string outputName = settings.outputName;
    if (!settings.hasOutput) {
        std::fputs("Enter name for output : ", out);
        std::fflush(out);
        outputName = ReadAnswer(in);
        if (outputName.empty()) outputName = DefaultOutputName;
    }
    OutputFile output;
    if (!CreateOutput(output, outputName)) {
        std::fprintf(errors, "orvatops: cannot create output file \"%s\": %s\n", outputName.c_str(),
                     std::strerror(errno));
        return finish(1);
    }

    bool converted = ConvertMetafile(reader, settings, inputName, output.file, messages);
    orva::CloseOrvaReader(reader);
    if (reader.failed) {
        FinishOutput(output, false);
        std::fprintf(errors, "orvatops: %s\n", orva::ReadErrorMessage(reader).c_str());
        return finish(1);
    }
    if (!FinishOutput(output, converted)) {
        std::fprintf(errors, "orvatops: cannot write output file \"%s\"\n", outputName.c_str());
        return finish(1);
    }
    return finish(0);
}

} // namespace topostscript
