// The user's configuration and work folders of an installed ZUBEN, and its first run.
#include "editor/user_setup.h"

#include <filesystem>
#include <system_error>

#include "model/capacities.h"
#include "model/configuration.h"
#include "platform/file_reading.h"
#include "platform/files.h"
#include "platform/install_paths.h"

namespace {

constexpr const char* DefaultConfiguration = "zuben.cfg"; // in the installed data folder
constexpr const char* ExamplesFolder = "examples/";       // the bundled work files, in it

// A table named in the default configuration by its bare name, as the installed one.
void UseInstalledTable(std::string& table, const std::string& data) {
    if (table.empty() || table.find('/') != std::string::npos) return;
    if (files::FileExists(data + table)) table = data + table;
}

Problem MakeFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return Fail(ProblemCode::CannotWrite, folder + ": " + error.message());
    return {};
}

Problem Write(const std::string& path, const std::string& text) {
    return Within(path, files::WriteFile(path, text));
}

// Copies the example work files into the folder, keeping any file already there.
Problem CopyExamples(const std::string& from, const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
        if (entry.path().extension() != ".map") continue;
        const std::string target = folder + entry.path().filename().string();
        if (std::filesystem::exists(target, error)) continue;
        std::string text;
        if (files::ReadWholeFile(entry.path().string(), text, MaxWorkFileBytes))
            continue; // an example that cannot be read is left out
        if (Problem problem = Write(target, text)) return problem;
    }
    return {};
}

} // namespace

std::string UserConfigurationFolder() {
    const std::string home = installed::ConfigHome();
    return home.empty() ? "" : home + "zuben/";
}

std::string UserWorkFolder() {
    const std::string home = installed::DataHome();
    return home.empty() ? "" : home + "zuben/";
}

Problem MakeUserConfiguration(const std::string& name, std::string& made) {
    const std::string data = installed::DataFolder();
    if (data.empty()) return Fail(ProblemCode::NotFound, "ZUBEN is not installed");
    const std::string folder = UserConfigurationFolder(), work = UserWorkFolder();
    if (folder.empty() || work.empty())
        return Fail(ProblemCode::NotFound, "there is no home folder (HOME is not set)");
    std::string text;
    const Problem reading =
        files::ReadWholeFile(data + DefaultConfiguration, text, MaxConfigurationBytes);
    Configuration config;
    if (reading || !ParseConfiguration(text, Configuration{}, ColoursBeforeGraphics, config))
        return Fail(ProblemCode::Invalid,
                    data + DefaultConfiguration + ": the installed configuration cannot be read");
    UseInstalledTable(config.markerTableFile, data);
    UseInstalledTable(config.enzymeTableFile, data);
    config.workFilePath = work;
    if (Problem problem = MakeFolder(work)) return problem;
    if (Problem problem = CopyExamples(data + ExamplesFolder, work)) return problem;
    if (Problem problem = MakeFolder(folder)) return problem;
    if (Problem problem = Write(folder + name, FormatConfiguration(config))) return problem;
    made = folder + name;
    return {};
}
