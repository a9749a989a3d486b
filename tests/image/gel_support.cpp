// The fixtures of the gel-photo tests.
#include "tests/image/gel_support.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "image/image_reader.h"
#include "image/ladders.h"

// Builds test pictures and gel specifications, decodes and compares images, and finds and runs
// command-line programs. Decoded bytes can be checked pixel by pixel against the picture they came
// from. A program can be looked up on PATH before it is started, and it inherits this process's
// environment.
extern char** environ;

namespace geltest {

GreyImage Pattern(int width, int height) {
    GreyImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = 0.1 + 0.6 * x / width + 0.25 * y / height;
            if ((x * 7 + y * 3) % 37 == 0) v = 0.95; // sharp marks, unevenly spread
            // Must come after the mark test: pixel (0,0) passes that too, as 0 % 37 is 0, and
            // would otherwise end at 0.95.
            if (x < 3 && y < 2) v = 0.02;            // the top-left corner is dark
            image.pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint16_t>(std::lround(v * 65535));
        }
    return image;
}

GreyImage Decode(const std::string& bytes) {
    GreyImage image;
    Problem p = DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image);
    // A failed decode marks the test failed but does not stop it, so the caller still gets an
    // image back.
    EXPECT_FALSE(p) << p.reason;
    return image;
}

int LargestDifference(const GreyImage& a, const GreyImage& b) {
    // Images of different shape count as differing by the full 16-bit range, so no tolerance below
    // 65535 accepts them.
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 65535;
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) largest = std::max(largest, std::abs(a.pixels[i] - b.pixels[i]));
    return largest;
}

bool HaveTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

bool RunTool(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the list by this null; the other entries point into the
    // caller's strings.
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // A program killed by a signal counts as failed, like one with a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

SyntheticGelSpec StraightGel(const std::string& ladder, int lanes, int width, int height) {
    SyntheticGelSpec spec;
    spec.width = width;
    spec.height = height;
    spec.lanes.push_back(LadderLane(*FindLadder(ladder), 500));
    const std::vector<std::vector<double>> digests = {
        {9.0, 6.0, 3.2, 1.1, 0.7}, {12.0, 5.5, 2.5}, {7.0, 4.0, 3.0, 2.0, 1.5, 1.0, 0.5}, {15.0, 3.5, 1.5}};
    for (int l = 1; l < lanes; ++l) {
        // The four digests repeat: lane 5 has the fragments of lane 1, as (5 - 1) % 4 is 0.
        const std::vector<double>& d = digests[static_cast<std::size_t>(l - 1) % digests.size()];
        double molecule = 0;
        // The fragments add up to the whole molecule, e.g. 12.0 + 5.5 + 2.5 = 20 kB.
        for (double s : d) molecule += s;
        spec.lanes.push_back(DigestLane(d, molecule, 400));
    }
    spec.electronsPerNg = 800;
    return spec;
}

} // namespace geltest
