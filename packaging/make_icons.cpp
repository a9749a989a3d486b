// make_icons FOLDER: writes ZUBEN's icon, drawn by the figure code (figure/icon.h), as the files
// an icon theme wants: FOLDER/scalable/apps/NAME.svg and FOLDER/SIZExSIZE/apps/NAME.png for
// the usual sizes. Run by the build; the install puts FOLDER under share/icons/hicolor.
#include <cstdio>
#include <filesystem>
#include <string>

#include "figure/icon.h"

namespace {

constexpr const char* IconName = "org.zuben.zuben";
constexpr int PngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

bool Write(const std::string& folder, const std::string& file, figure::Format format, double side) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string bytes;
    Problem problem = figure::IconFigure(format, side, bytes);
    if (!problem) problem = figure::WriteFigure(folder + "/" + file, bytes);
    if (problem) std::fprintf(stderr, "make_icons: %s\n", problem.reason.c_str());
    return !problem;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons FOLDER\n");
        return 2;
    }
    const std::string root = argv[1];
    bool ok =
        Write(root + "/scalable/apps", std::string(IconName) + ".svg", figure::Format::Svg, 256);
    for (int size : PngSizes) {
        const std::string side = std::to_string(size);
        ok = Write(root + "/" + side + "x" + side + "/apps", std::string(IconName) + ".png",
                   figure::Format::Png, size) &&
             ok;
    }
    return ok ? 0 : 1;
}
