// ORVAtoPS on generated metafiles of a million records and more: input megabytes per second,
// and the peak memory of a conversion in a process of its own, for 1x and 4x the records.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "topostscript/converter.h"

namespace {

constexpr long BaseRecords = 1000000;

std::string Scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("orvatops_bench_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// Writes a metafile of about `records` records straight to disk: a recorded-screen mix of
// lines, moves, texts, bars, rectangles, colours, viewports and small polygons.
std::string Generate(long records) {
    std::string path = Scratch(std::to_string(records) + ".orv");
    if (std::filesystem::exists(path)) return path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("INIT 639 479 15\r\n*    9 2 4\r\n*    /bgi\r\n", file);
    for (long i = 0; i < records; ++i) {
        int x = static_cast<int>(i % 620), y = static_cast<int>((i / 7) % 460);
        switch (i % 10) {
        case 0:
            std::fprintf(file, "SCOL %d\r\n", static_cast<int>(i % 16));
            break;
        case 1:
            std::fprintf(file, "LINE %d %d %d %d\r\n", x, y, x + 15, y + 3);
            break;
        case 2:
            std::fprintf(file, "MOVT %d %d\r\n", x, y);
            break;
        case 3:
            std::fprintf(file, "LINR %d %d\r\n", 5, -2);
            break;
        case 4:
            std::fprintf(file, "TEXY %d %d 9\r\n*    12.5 kB %ld\r\n", x, y, i % 10);
            break;
        case 5:
            std::fprintf(file, "BAR  %d %d %d %d\r\n", x, y, x + 4, y + 9);
            break;
        case 6:
            std::fprintf(file, "RECT %d %d %d %d\r\n", x, y, x + 10, y + 10);
            break;
        case 7:
            std::fprintf(file, "STVP 0 0 639 479 1\r\n");
            break;
        case 8:
            std::fprintf(file, "DPOL 3\r\n*    %d %d\r\n*    %d %d\r\n*    %d %d\r\n", x, y, x + 5,
                         y, x + 5, y + 5);
            break;
        default:
            std::fprintf(file, "LINT %d %d\r\n", x + 3, y + 1);
            break;
        }
    }
    std::fclose(file);
    return path;
}

int Convert(const std::string& input, const std::string& output) {
    return topostscript::RunOrvaToPs({"/IN=" + input, "/OUT=" + output, "/QUIET"}, stdin, stdout,
                                     stderr);
}

void BM_ConvertMillionRecords(benchmark::State& state) {
    std::string input = Generate(BaseRecords);
    std::string output = Scratch("out.ps");
    auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(input));
    for (auto _ : state) {
        if (Convert(input, output) != 0) state.SkipWithError("conversion failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["input_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["output_MB"] = static_cast<double>(std::filesystem::file_size(output)) / 1e6;
    std::filesystem::remove(output);
    std::filesystem::remove(input);
}
BENCHMARK(BM_ConvertMillionRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

// Peak resident memory of one conversion in a child process, for 1x and 4x the records: a
// streaming converter needs the same memory for both.
void BM_PeakMemory(benchmark::State& state) {
    long records = BaseRecords * state.range(0);
    std::string input = Generate(records);
    std::string output = Scratch("peak.ps");
    long peakKilobytes = 0;
    for (auto _ : state) {
        pid_t child = fork();
        if (child == 0) _exit(Convert(input, output));
        int status = 0;
        struct rusage usage {};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("conversion failed");
        peakKilobytes = usage.ru_maxrss;
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["input_MB"] = static_cast<double>(std::filesystem::file_size(input)) / 1e6;
    state.counters["peak_RSS_kB"] = static_cast<double>(peakKilobytes);
    std::filesystem::remove(output);
    std::filesystem::remove(input);
}
BENCHMARK(BM_PeakMemory)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
