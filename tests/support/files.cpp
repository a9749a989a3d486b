// Files for tests: the temporary folder and the whole-file reads and writes.
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::string name = prefix;
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("_") + test->name();
    for (char& c : name)
        if (c == '/') c = '_'; // parameterised test names hold slashes
    std::string pattern = ::testing::TempDir() + name + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder " << pattern;
        pattern.clear();
    }
    path_ = pattern;
}

namespace {

// A test may have taken the permissions of folders away: they are given back, from the top
// down, so that everything can go.
void OpenUp(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) OpenUp(entry.path());
}

} // namespace

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    OpenUp(path_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::File(const std::string& name) const {
    return path_ + "/" + name;
}

std::string TemporaryFolder::Write(const std::string& name, const std::string& text) const {
    std::string path = File(name);
    EXPECT_TRUE(WriteFile(path, text)) << path;
    return path;
}

namespace {

// The fresh folders the tests made, removed when the test program ends.
struct MadeFolders {
    std::vector<std::filesystem::path> paths;
    ~MadeFolders() {
        std::error_code ignored;
        for (const auto& p : paths)
            std::filesystem::remove_all(p, ignored);
    }
};
MadeFolders madeFolders;

} // namespace

std::string FreshFolder(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "_" + std::to_string(::getpid());
    if (info != nullptr) name += std::string("_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    madeFolders.paths.push_back(folder);
    return folder.string();
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out.flush());
}

} // namespace testsupport
