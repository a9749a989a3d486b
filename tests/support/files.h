// Files for tests of every folder: a temporary folder of the test's own, removed afterwards, and
// whole files read and written in one call.
#pragma once

#include <string>

namespace testsupport {

// How long a program under test may take to end (or to say its next line) before it counts as
// hung and is killed. Far beyond what any test needs: a loaded machine of two processors and a
// build with the sanitizers take many seconds for what takes a tenth of one, and waiting costs
// a passing test nothing.
inline constexpr int HangMs = 120000;

// A new, empty folder under the test framework's temporary directory, named after the test and
// made unique, removed with everything in it when the object goes.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& prefix = "zuben");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;
    // Writes text as the file name in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;

  private:
    std::string path_;
};

// A fresh, empty folder for the current test, named prefix_PID_SUITE_TEST under the system's
// temporary directory; it stays until the test program ends, for a look at what a failed test
// left in it.
std::string FreshFolder(const std::string& prefix);

// True when anything stands at path (a file of any kind or a folder, links followed): the
// check of the tests that a refused command wrote nothing.
bool PathExists(const std::string& path);

// The whole file as it stands ("" when it cannot be read).
std::string ReadFile(const std::string& path);
// Writes text as the whole file; false when it cannot be written.
bool WriteFile(const std::string& path, const std::string& text);

} // namespace testsupport
