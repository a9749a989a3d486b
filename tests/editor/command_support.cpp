// Helpers of the editor's command tests (see command_support.h).
#include "tests/editor/command_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "model/tables.h"
#include "platform/graphics.h"
#include "platform/png_writer.h"
#include "toolkit/window_stack.h"

namespace command_test {

bool ShowsMessage(const std::string& snapshot, int x, int y, const std::string& text, int width,
                  const ColourSet& colours, std::string& why) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> shown;
    if (!pngfile::ReadRgb(snapshot, w, h, shown)) {
        why = "no snapshot " + snapshot;
        return false;
    }
    int handle = OpenTextItem(x, y, text, width, colours);
    if (handle != CurrentWindowStack().count || handle == 0) {
        why = "the box cannot be drawn";
        return false;
    }
    StackItem item = CurrentWindowStack().items[handle];
    gfx::FrameView view;
    gfx::GetVisualFrame(view);
    std::vector<std::uint8_t> drawn = pngfile::FrameToRgb(view);
    RemoveItem(handle);
    if (w != view.width || h != view.height) {
        why = "the snapshot has another size";
        return false;
    }
    for (int y = item.top; y <= item.top + item.height; y++)
        for (int x = item.left; x <= item.left + item.width; x++)
            for (int c = 0; c < 3; c++) {
                std::size_t at = (static_cast<std::size_t>(y) * w + x) * 3 + c;
                if (shown[at] != drawn[at]) {
                    why = "the box of \"" + text + "\" differs at (" + std::to_string(x) + ", " +
                          std::to_string(y) + ")";
                    return false;
                }
            }
    return true;
}

bool ShowsCentredMessage(const std::string& snapshot, const std::string& text, int width,
                         const ColourSet& colours, std::string& why) {
    return ShowsMessage(snapshot, gfx::GetMaxX() / 2, gfx::GetMaxY() / 2, text, width, colours,
                        why);
}

void WriteFakeProgram(const std::string& path, const std::string& argumentsFile,
                      const std::string& inputFile, int status) {
    std::ofstream script(path, std::ios::binary | std::ios::trunc);
    script << "#!/bin/sh\n"
           << ": > '" << argumentsFile << "'\n"
           << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << argumentsFile << "'; done\n";
    if (!inputFile.empty()) script << "/bin/cat > '" << inputFile << "'\n";
    script << "exit " << status << "\n";
    script.close();
    chmod(path.c_str(), 0755);
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CommandFolder::CommandFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() /
           (prefix + "_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tables");
    home_ = fs::current_path();
    fs::current_path(dir_);
    tableDirectory = (dir_ / "tables").string() + "/";
    monochrome = false;
}

CommandFolder::~CommandFolder() {
    std::filesystem::current_path(home_);
    tableDirectory.clear();
    monochrome = false;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

SavedPath::SavedPath() {
    const char* path = std::getenv("PATH");
    path_ = path ? path : "";
}

SavedPath::~SavedPath() {
    setenv("PATH", path_.c_str(), 1);
}

} // namespace command_test
