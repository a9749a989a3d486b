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

// True when the output name stands for the very file being read (through a link, a hard link or
// another spelling of its name): writing it would destroy the input before it is read.
bool SameFile(std::FILE* input, const std::string& outputName) {
    struct stat in {
    }, out{};
    return fstat(fileno(input), &in) == 0 && S_ISREG(in.st_mode) &&
           stat(outputName.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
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
    if (Problem opened = orva::OpenOrvaReader(reader, inputName)) {
        std::fprintf(errors, "orvatops: cannot open input file \"%s\": %s\n", inputName.c_str(),
                     opened.reason.c_str());
        return finish(1);
    }

    std::string outputName = settings.outputName;
    if (!settings.hasOutput) {
        std::fputs("Enter name for output : ", out);
        std::fflush(out);
        outputName = ReadAnswer(in);
        if (outputName.empty()) outputName = DefaultOutputName;
    }
    if (SameFile(reader.file, outputName)) {
        orva::CloseOrvaReader(reader);
        std::fprintf(errors, "orvatops: output file \"%s\" is the input file; nothing written\n",
                     outputName.c_str());
        return finish(1);
    }
    // The PostScript replaces an old file only once it is complete (platform/files.h).
    files::OutputFile output;
    if (Problem opened = files::OpenOutput(output, outputName)) {
        orva::CloseOrvaReader(reader);
        std::fprintf(errors, "orvatops: cannot create output file \"%s\": %s\n", outputName.c_str(),
                     opened.reason.c_str());
        return finish(1);
    }

    errno = 0;
    bool converted = ConvertMetafile(reader, settings, inputName, output.file, messages);
    Problem written =
        converted ? Problem{}
                  : Fail(ProblemCode::CannotWrite, files::WriteErrorText(errno != 0 ? errno : EIO));
    orva::CloseOrvaReader(reader);
    if (reader.failed) {
        files::AbandonOutput(output);
        std::fprintf(errors, "orvatops: %s\n", orva::ReadProblem(reader).reason.c_str());
        return finish(1);
    }
    if (converted) written = files::FinishOutput(output);
    if (!converted) files::AbandonOutput(output);
    if (written) {
        std::fprintf(errors, "orvatops: cannot write output file \"%s\": %s\n", outputName.c_str(),
                     written.reason.c_str());
        return finish(1);
    }
    return finish(0);
}

} // namespace topostscript
