// ShowTifImage on the 640 x 480 screen: a 640 x 480 bilevel TIF (several strips, as writers
// make them), one of two rows of 2^32 - 1 pixels (1 GB, left as a hole of zeros) and a
// 20000 x 20000 one (50 MB in one strip), beside a plain read of the whole large file in 64 KB
// blocks, as `cat FILE > /dev/null` does. Two hostile files besides: a
// 1 x 10^7 image of one row per strip (90 MB, nearly all of it the strip lists), opened and
// shown, beside a plain read of it; and a 590 KB file whose 65535 strips all point at the same
// bytes and so claim 2^32 - 1 rows. The files are written once into the temporary directory
// and stay in the page cache, so every case reads from memory.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "scan/tif_display.h"

namespace {

void Put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// A little-endian bilevel TIF of a striped gel-like pattern, rowsPerStrip rows a strip. With
// sharedPixels every strip points at the same bytes, which hold one strip; with blankPixels
// the pixels are not written but left to the file system as a hole of zeros.
std::string WriteTif(const std::string& name, std::uint32_t width, std::uint32_t length,
                     std::uint32_t rowsPerStrip, bool sharedPixels = false,
                     bool blankPixels = false) {
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    const std::uint32_t bytesPerRow = (width - 1) / 8 + 1;
    const auto strips = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(length) + rowsPerStrip - 1) / rowsPerStrip);
    const std::uint32_t entries = 8;
    const std::uint32_t lists = 8 + 2 + 12 * entries + 4;
    const std::uint32_t pixels = strips > 1 ? lists + 8 * strips : lists;
    std::vector<std::uint8_t> head{'I', 'I'};
    Put16(head, 42);
    Put32(head, 8);
    Put16(head, entries);
    auto entry = [&](unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
        Put16(head, tag);
        Put16(head, type);
        Put32(head, count);
        Put32(head, value);
    };
    entry(256, 4, 1, width);
    entry(257, 4, 1, length);
    entry(258, 3, 1, 1);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 1);
    entry(273, 4, strips, strips > 1 ? lists : pixels);
    entry(278, 4, 1, rowsPerStrip);
    entry(279, 4, strips, strips > 1 ? lists + 4 * strips : bytesPerRow * length);
    Put32(head, 0);
    if (strips > 1) {
        for (std::uint32_t s = 0; s < strips; ++s)
            Put32(head, sharedPixels ? pixels : pixels + s * rowsPerStrip * bytesPerRow);
        for (std::uint32_t s = 0; s < strips; ++s) {
            std::uint32_t rows =
                s + 1 < strips || sharedPixels ? rowsPerStrip : length - s * rowsPerStrip;
            Put32(head, rows * bytesPerRow);
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    std::fwrite(head.data(), 1, head.size(), f);
    if (blankPixels) {
        std::fclose(f);
        std::filesystem::resize_file(path, head.size() + std::uint64_t{bytesPerRow} * length);
        return path;
    }
    std::vector<std::uint8_t> row(bytesPerRow);
    const std::uint32_t written = sharedPixels ? rowsPerStrip : length;
    for (std::uint32_t y = 0; y < written; ++y) {
        for (std::uint32_t k = 0; k < bytesPerRow; ++k)
            row[k] = (y / 16 + k / 4) % 5 == 0 ? 0xFF : static_cast<std::uint8_t>(0x11 << (y % 4));
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
    return path;
}

void StartScreen() {
    setenv("ZUBEN_HEADLESS", "1", 1);
    int driver = gfx::DETECT, mode = 0;
    gfx::InitGraph(driver, mode, "");
}

long ResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void ShowFile(benchmark::State& state, const std::string& path) {
    StartScreen();
    const ScanLayout layout = CurrentScanLayout();
    std::uint64_t bytes = std::filesystem::file_size(path);
    for (auto _ : state) {
        TifFile file;
        if (OpenTif(path, file)) {
            state.SkipWithError("the benchmark file cannot be read");
            break;
        }
        gfx::ClearDevice();
        static_cast<void>(ShowTifImage(file, layout, 15, 4));
        CloseTif(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["peak_RSS_MB"] = static_cast<double>(ResidentKilobytes()) / 1024.0;
    gfx::CloseGraph();
}

// The files are removed when the benchmarks end.
struct BenchFiles {
    std::vector<std::string> paths;
    ~BenchFiles() {
        for (const std::string& p : paths)
            std::remove(p.c_str());
    }
};
BenchFiles written;

const std::string& Kept(const std::string& path) {
    written.paths.push_back(path);
    return written.paths.back();
}

const std::string& ScreenSized() {
    static const std::string path = Kept(WriteTif("zuben_bench_640x480.tif", 640, 480, 25));
    return path;
}

const std::string& Large() {
    static const std::string path =
        Kept(WriteTif("zuben_bench_20000x20000.tif", 20000, 20000, 20000));
    return path;
}

void BM_ShowTifImage_640x480(benchmark::State& state) {
    ShowFile(state, ScreenSized());
}
BENCHMARK(BM_ShowTifImage_640x480)->Unit(benchmark::kMillisecond);

// Two rows of 2^32 - 1 pixels (1 GB, a hole in the file system): a crafted file whose rows
// alone would fill the memory.
const std::string& Wide() {
    static const std::string path =
        Kept(WriteTif("zuben_bench_4294967295x2.tif", 4294967295u, 2, 2, false, true));
    return path;
}

void BM_ShowTifImage_4294967295x2(benchmark::State& state) {
    ShowFile(state, Wide());
}
BENCHMARK(BM_ShowTifImage_4294967295x2)->Unit(benchmark::kMillisecond);

void BM_ShowTifImage_20000x20000(benchmark::State& state) {
    ShowFile(state, Large());
}
BENCHMARK(BM_ShowTifImage_20000x20000)->Unit(benchmark::kMillisecond);

const std::string& ManyStrips() {
    static const std::string path = Kept(WriteTif("zuben_bench_1x10000000.tif", 1, 10000000, 1));
    return path;
}

// 65535 strips of 65537 rows: 2^32 - 1 rows claimed, 65537 bytes of pixels.
const std::string& SharedStrips() {
    static const std::string path =
        Kept(WriteTif("zuben_bench_shared_strips.tif", 8, 4294967295u, 65537, true));
    return path;
}

// What `cat FILE > /dev/null` does: every byte read in 64 KB blocks.
void ReadAll(benchmark::State& state, const std::string& path) {
    std::vector<char> block(1 << 16);
    std::uint64_t bytes = std::filesystem::file_size(path);
    for (auto _ : state) {
        int fd = open(path.c_str(), O_RDONLY);
        ssize_t got;
        while ((got = read(fd, block.data(), block.size())) > 0)
            benchmark::DoNotOptimize(block.data());
        close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ReadWholeFile_20000x20000(benchmark::State& state) {
    ReadAll(state, Large());
}
BENCHMARK(BM_ReadWholeFile_20000x20000)->Unit(benchmark::kMillisecond);

// Opening alone: the directory and both strip lists checked.
void BM_OpenTif_1x10000000_OneRowPerStrip(benchmark::State& state) {
    const std::string& path = ManyStrips();
    for (auto _ : state) {
        TifFile file;
        Problem status = OpenTif(path, file);
        CloseTif(file);
        if (status) {
            state.SkipWithError("the benchmark file cannot be read");
            break;
        }
    }
}
BENCHMARK(BM_OpenTif_1x10000000_OneRowPerStrip)->Unit(benchmark::kMillisecond);

void BM_ShowTifImage_1x10000000_OneRowPerStrip(benchmark::State& state) {
    ShowFile(state, ManyStrips());
}
BENCHMARK(BM_ShowTifImage_1x10000000_OneRowPerStrip)->Unit(benchmark::kMillisecond);

void BM_ReadWholeFile_1x10000000(benchmark::State& state) {
    ReadAll(state, ManyStrips());
}
BENCHMARK(BM_ReadWholeFile_1x10000000)->Unit(benchmark::kMillisecond);

// Opened and, where it is not refused, shown: what the user waits for after picking the file.
void BM_OpenAndShow_SharedStrips_4294967295Rows(benchmark::State& state) {
    StartScreen();
    const ScanLayout layout = CurrentScanLayout();
    const std::string& path = SharedStrips();
    int refused = 0;
    for (auto _ : state) {
        TifFile file;
        if (!OpenTif(path, file))
            static_cast<void>(ShowTifImage(file, layout, 15, 4));
        else
            ++refused;
        CloseTif(file);
    }
    state.counters["refused"] = refused > 0 ? 1 : 0;
    gfx::CloseGraph();
}
BENCHMARK(BM_OpenAndShow_SharedStrips_4294967295Rows)->Unit(benchmark::kMillisecond);

} // namespace
