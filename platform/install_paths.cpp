// The installed program's folders and the XDG folders of the user.
#include "platform/install_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#ifndef ZUBEN_DATA_FROM_BIN
#error "ZUBEN_DATA_FROM_BIN (the data folder relative to the bin folder) comes from the build"
#endif

namespace installed {

namespace {

// Follows symbolic links, so a link to a folder counts; when stat fails for whatever reason the
// answer is false.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// $NAME when set and absolute (the XDG rule: a relative value is ignored), else $HOME + home.
std::string XdgFolder(const char* name, const char* home) {
    const char* value = std::getenv(name);
    std::string folder;
    // Testing the first character also sends an empty value to the HOME branch.
    if (value != nullptr && value[0] == '/') {
        folder = value;
    } else {
        const char* h = std::getenv("HOME");
        if (h == nullptr || h[0] == '\0') return "";
        folder = std::string(h) + home;
    }
    // folder is not empty here: it either starts with "/" or ends with the text of home, so back()
    // has a character to read. "/home/u" with "/.config" gives "/home/u/.config/".
    if (folder.back() != '/') folder += '/';
    return folder;
}

} // namespace

std::string ProgramFolder() {
    char buffer[4096];
    // readlink writes no terminating NUL, so the string below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "";
    std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    // Keeps the slash: "/opt/z/bin/prog" gives "/opt/z/bin/", to which callers append directly.
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string DataFolder() {
    const std::string program = ProgramFolder();
    if (program.empty()) return "";
    // Folds ".." as text, without touching the disk: "/opt/z/bin/../share/zuben/" becomes
    // "/opt/z/share/zuben/", the final slash kept.
    const std::string data =
        std::filesystem::path(program + ZUBEN_DATA_FROM_BIN + "/").lexically_normal().string();
    return IsFolder(data) ? data : "";
}

std::string GuideFile() {
    const std::string program = ProgramFolder();
    if (!program.empty()) {
        const std::string installed =
            std::filesystem::path(program + ZUBEN_DOC_FROM_BIN + "/docs/zuben.md")
                .lexically_normal()
                .string();
        if (std::filesystem::is_regular_file(installed)) return installed;
    }
    // This path is fixed at build time, so it is checked before being returned.
    return std::filesystem::is_regular_file(ZUBEN_SOURCE_GUIDE) ? ZUBEN_SOURCE_GUIDE : "";
}

std::string ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::string DataHome() {
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}

} // namespace installed
