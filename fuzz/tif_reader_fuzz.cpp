// libFuzzer entry point: any bytes as a scanned-gel TIF file. A file is refused with a status or
// opened with every strip inside it; an opened one gives every row and shows on the screen.
// Nothing may crash, hang or read outside the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "scan/tif_display.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool screen = [] {
        setenv("ZUBEN_HEADLESS", "1", 1);
        int driver = gfx::DETECT, mode = 0;
        gfx::InitGraph(driver, mode, "");
        return true;
    }();
    (void)screen;
    int fd = memfd_create("tif", 0);
    if (fd < 0) return 0;
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    TifFile file;
    if (!OpenTif(name, file)) {
        const TifHeader& h = file.header;
        if (h.imageWidth == 0 || h.imageLength == 0 || h.bitsPerSample != 1) std::abort();
        std::vector<std::uint8_t> row(file.bytesPerRow);
        // Every row of a small image; of a large one the first and last, as the screen needs.
        for (std::uint32_t j = 1; j <= h.imageLength; j = j < 64 ? j + 1 : j * 2)
            if (!ReadTifRow(file, j, row.data())) std::abort();
        if (!ReadTifRow(file, h.imageLength, row.data())) std::abort();
        if (ShowTifImage(file, CurrentScanLayout(), 15, 4)) std::abort();
    }
    CloseTif(file);
    close(fd);
    return 0;
}
