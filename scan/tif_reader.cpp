// Reader of the TIF files of scanned gels (format: tif_reader.h).
#include "scan/tif_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::uint16_t TagImageWidth = 256;
constexpr std::uint16_t TagImageLength = 257;
constexpr std::uint16_t TagBitsPerSample = 258;
constexpr std::uint16_t TagCompression = 259;
constexpr std::uint16_t TagPhotometric = 262;
constexpr std::uint16_t TagFillOrder = 266;
constexpr std::uint16_t TagStripOffsets = 273;
constexpr std::uint16_t TagSamplesPerPixel = 277;
constexpr std::uint16_t TagRowsPerStrip = 278;
constexpr std::uint16_t TagStripByteCounts = 279;

constexpr std::uint16_t TypeByte = 1;
constexpr std::uint16_t TypeShort = 3;
constexpr std::uint16_t TypeLong = 4;

constexpr std::size_t EntrySize = 12;
constexpr std::size_t WindowSize = 4096;
constexpr std::uint32_t StripsPerPiece = 16384; // strip-list values checked per read

// Reads n bytes at offset exactly; false when the file ends sooner or cannot be read.
bool ReadExactly(TifFile& file, std::uint64_t offset, void* destination, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(destination);
    while (n > 0) {
        ++file.reads;
        ssize_t got = pread(file.descriptor, out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        file.bytesRead += static_cast<std::uint64_t>(got);
        out += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// True when n bytes starting at offset lie inside the file.
bool Inside(const TifFile& file, std::uint64_t offset, std::uint64_t n) {
    return offset <= file.size && n <= file.size - offset;
}

// Reads a few bytes at offset through the file's window (directory values, strip lists).
bool ReadSmall(TifFile& file, std::uint64_t offset, std::uint8_t* destination, std::size_t n) {
    if (!Inside(file, offset, n)) return false;
    if (offset < file.windowStart || offset + n > file.windowStart + file.window.size()) {
        std::uint64_t left = file.size - offset;
        std::size_t length = left < WindowSize ? static_cast<std::size_t>(left) : WindowSize;
        file.window.resize(length);
        file.windowStart = offset;
        if (!ReadExactly(file, offset, file.window.data(), length)) {
            file.window.clear();
            return false;
        }
    }
    std::memcpy(destination, file.window.data() + (offset - file.windowStart), n);
    return true;
}

std::uint32_t TypeSize(std::uint16_t type) {
    return type == TypeShort ? 2 : type == TypeLong ? 4 : 1;
}

// Value k of a list of SHORT or LONG values; false when it lies outside the file.
bool ListValue(TifFile& file, const TifValueList& list, std::uint32_t k, std::uint64_t& value) {
    std::uint8_t bytes[4];
    std::uint32_t size = TypeSize(list.type);
    if (!ReadSmall(file, list.offset + static_cast<std::uint64_t>(k) * size, bytes, size))
        return false;
    value = size == 2 ? TifGet16(bytes, file.header.intelOrder)
                      : TifGet32(bytes, file.header.intelOrder);
    return true;
}

// One directory entry as read; fieldOffset is where its value field lies in the file.
struct Entry {
    std::uint16_t tag = 0, type = 0;
    std::uint32_t count = 0;
    const std::uint8_t* field = nullptr;
    std::uint64_t fieldOffset = 0;
};

// Where the values of an entry lie: in the value field when they fit, else at its offset.
TifValueList ValuesOf(const Entry& e, bool intelOrder) {
    TifValueList list;
    list.present = true;
    list.type = e.type;
    list.count = e.count;
    std::uint64_t bytes = static_cast<std::uint64_t>(e.count) * TypeSize(e.type);
    list.offset = bytes <= 4 ? e.fieldOffset : TifGet32(e.field, intelOrder);
    return list;
}

// A small value (sample size, compression, fill order...): the first value in its type, read
// from where the values lie when they do not fit the field.
bool SmallValue(TifFile& file, const Entry& e, std::uint16_t& value) {
    bool intel = file.header.intelOrder;
    if (e.type != TypeByte && e.type != TypeShort && e.type != TypeLong) {
        value = TifGet16(e.field, intel);
        return true;
    }
    TifValueList list = ValuesOf(e, intel);
    if (e.count == 0) list.offset = e.fieldOffset;
    std::uint8_t bytes[4];
    std::uint32_t size = TypeSize(e.type);
    if (!ReadSmall(file, list.offset, bytes, size)) return false;
    value = e.type == TypeByte    ? bytes[0]
            : e.type == TypeShort ? TifGet16(bytes, intel)
                                  : static_cast<std::uint16_t>(TifGet32(bytes, intel));
    return true;
}

// Image size and rows per strip: a SHORT is its first 16-bit value, anything else the whole
// field as a 32-bit value.
std::uint32_t SizeValue(const Entry& e, bool intelOrder) {
    return e.type == TypeShort ? TifGet16(e.field, intelOrder) : TifGet32(e.field, intelOrder);
}

Problem ReadDirectory(TifFile& file) {
    TifHeader& h = file.header;
    std::uint8_t start[8];
    if (!ReadExactly(file, 0, start, sizeof start) || file.size < sizeof start)
        return Fail(ProblemCode::Invalid, TifDamaged);
    h.intelOrder = start[0] == 'I' && start[1] == 'I';
    h.directoryOffset = TifGet32(start + 4, h.intelOrder);
    std::uint8_t countBytes[2];
    if (!ReadSmall(file, h.directoryOffset, countBytes, 2))
        return Fail(ProblemCode::Invalid, TifDamaged);
    h.entryCount = TifGet16(countBytes, h.intelOrder);
    std::uint64_t first = static_cast<std::uint64_t>(h.directoryOffset) + 2;
    std::uint64_t length = static_cast<std::uint64_t>(h.entryCount) * EntrySize;
    if (!Inside(file, first, length)) return Fail(ProblemCode::Invalid, TifDamaged);
    std::vector<std::uint8_t> entries(static_cast<std::size_t>(length));
    if (!ReadExactly(file, first, entries.data(), entries.size()))
        return Fail(ProblemCode::Invalid, TifDamaged);

    bool widthSeen = false, lengthSeen = false;
    for (std::uint16_t k = 0; k < h.entryCount; k++) {
        Entry e;
        const std::uint8_t* p = entries.data() + k * EntrySize;
        e.tag = TifGet16(p, h.intelOrder);
        e.type = TifGet16(p + 2, h.intelOrder);
        e.count = TifGet32(p + 4, h.intelOrder);
        e.field = p + 8;
        e.fieldOffset = first + k * EntrySize + 8;
        bool ok = true;
        switch (e.tag) {
        case TagImageWidth:
            h.imageWidth = SizeValue(e, h.intelOrder);
            widthSeen = true;
            break;
        case TagImageLength:
            h.imageLength = SizeValue(e, h.intelOrder);
            lengthSeen = true;
            break;
        case TagRowsPerStrip:
            h.rowsPerStrip = SizeValue(e, h.intelOrder);
            break;
        case TagBitsPerSample:
            ok = SmallValue(file, e, h.bitsPerSample);
            break;
        case TagCompression:
            ok = SmallValue(file, e, h.compression);
            break;
        case TagPhotometric:
            ok = SmallValue(file, e, h.photometricInterpretation);
            break;
        case TagFillOrder:
            ok = SmallValue(file, e, h.fillOrder);
            break;
        case TagSamplesPerPixel:
            ok = SmallValue(file, e, h.samplesPerPixel);
            break;
        case TagStripOffsets:
            h.stripOffsets = ValuesOf(e, h.intelOrder);
            break;
        case TagStripByteCounts:
            h.stripByteCounts = ValuesOf(e, h.intelOrder);
            break;
        default:
            break;
        }
        if (!ok) return Fail(ProblemCode::Invalid, TifDamaged);
    }
    if (!widthSeen || !lengthSeen || !h.stripOffsets.present)
        return Fail(ProblemCode::Invalid, TifDamaged);
    return {};
}

bool ValidList(const TifFile& file, const TifValueList& list) {
    if (list.type != TypeShort && list.type != TypeLong) return false;
    return Inside(file, list.offset, static_cast<std::uint64_t>(list.count) * TypeSize(list.type));
}

// Values first .. first + n - 1 of a list, read in one piece into values.
bool ListValues(TifFile& file, const TifValueList& list, std::uint32_t first, std::uint32_t n,
                std::vector<std::uint64_t>& values) {
    const std::uint32_t size = TypeSize(list.type);
    const std::uint64_t offset = list.offset + static_cast<std::uint64_t>(first) * size;
    const std::size_t bytes = static_cast<std::size_t>(n) * size;
    if (!Inside(file, offset, bytes)) return false;
    std::vector<std::uint8_t> raw(bytes);
    if (!ReadExactly(file, offset, raw.data(), bytes)) return false;
    values.resize(n);
    const bool intel = file.header.intelOrder;
    for (std::uint32_t k = 0; k < n; k++)
        values[k] =
            size == 2 ? TifGet16(raw.data() + 2 * k, intel) : TifGet32(raw.data() + 4 * k, intel);
    return true;
}

// Every strip the image needs exists and lies inside the file, with its byte count (when
// given) covering its rows, and the rows claimed fit in the file: strips that share their
// bytes cannot hold more rows than the file has bytes for. Both lists are read front to back
// in large pieces, so that a file of millions of strips opens about as fast as it is read.
Problem CheckStrips(TifFile& file) {
    const TifHeader& h = file.header;
    if (h.imageWidth == 0 || h.imageLength == 0) return Fail(ProblemCode::Invalid, TifDamaged);
    file.bytesPerRow = (h.imageWidth - 1) / 8 + 1;
    if (static_cast<std::uint64_t>(h.imageLength) * file.bytesPerRow > file.size)
        return Fail(ProblemCode::Invalid, TifDamaged);
    file.rowsPerStrip =
        h.rowsPerStrip == 0 || h.rowsPerStrip > h.imageLength ? h.imageLength : h.rowsPerStrip;
    std::uint64_t strips =
        (static_cast<std::uint64_t>(h.imageLength) + file.rowsPerStrip - 1) / file.rowsPerStrip;
    if (!ValidList(file, h.stripOffsets) || h.stripOffsets.count < strips)
        return Fail(ProblemCode::Invalid, TifDamaged);
    bool counted = h.stripByteCounts.present;
    if (counted && (!ValidList(file, h.stripByteCounts) || h.stripByteCounts.count < strips))
        return Fail(ProblemCode::Invalid, TifDamaged);
    std::vector<std::uint64_t> offsets, counts;
    for (std::uint32_t first = 0; first < strips; first += StripsPerPiece) {
        const auto n = static_cast<std::uint32_t>(strips - first < StripsPerPiece ? strips - first
                                                                                  : StripsPerPiece);
        if (!ListValues(file, h.stripOffsets, first, n, offsets) ||
            (counted && !ListValues(file, h.stripByteCounts, first, n, counts)))
            return Fail(ProblemCode::Invalid, TifDamaged);
        for (std::uint32_t k = 0; k < n; k++) {
            const std::uint64_t s = first + k;
            std::uint64_t rows =
                s + 1 < strips ? file.rowsPerStrip : h.imageLength - s * file.rowsPerStrip;
            std::uint64_t bytes = rows * file.bytesPerRow;
            if (!Inside(file, offsets[k], bytes) || (counted && counts[k] < bytes))
                return Fail(ProblemCode::Invalid, TifDamaged);
        }
    }
    return {};
}

} // namespace

std::uint16_t TifGet16(const std::uint8_t* p, bool intelOrder) {
    return intelOrder ? static_cast<std::uint16_t>(p[0] | p[1] << 8)
                      : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

std::uint32_t TifGet32(const std::uint8_t* p, bool intelOrder) {
    if (intelOrder)
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

Problem OpenTif(const std::string& name, TifFile& file) {
    CloseTif(file);
    file = TifFile{};
    // A FIFO or device is refused before it is opened, and the open never waits for a writer.
    struct stat info {};
    if (stat(name.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return Fail(ProblemCode::Unreadable, TifCannotOpen);
    if (!S_ISREG(info.st_mode)) return Fail(ProblemCode::NotRegular, TifNotRegular);
    file.descriptor = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.descriptor < 0) return Fail(ProblemCode::Unreadable, TifCannotOpen);
    if (fstat(file.descriptor, &info) != 0) return Fail(ProblemCode::Unreadable, TifCannotOpen);
    if (!S_ISREG(info.st_mode)) return Fail(ProblemCode::NotRegular, TifNotRegular);
    file.size = static_cast<std::uint64_t>(info.st_size);
    if (Problem problem = ReadDirectory(file)) return problem;
    if (file.header.samplesPerPixel != 1) return Fail(ProblemCode::Unsupported, TifNotBilevel);
    if (file.header.bitsPerSample != 1) return Fail(ProblemCode::Unsupported, TifNotBilevel);
    if (file.header.compression != 1) return Fail(ProblemCode::Unsupported, TifCompressed);
    return CheckStrips(file);
}

bool ReadTifRow(TifFile& file, std::uint32_t j, std::uint8_t* row) {
    return ReadTifRowPart(file, j, 0, file.bytesPerRow, row);
}

bool ReadTifRowPart(TifFile& file, std::uint32_t j, std::uint32_t first, std::uint32_t n,
                    std::uint8_t* part) {
    if (file.descriptor < 0 || j < 1 || j > file.header.imageLength) return false;
    if (first > file.bytesPerRow || n > file.bytesPerRow - first) return false;
    std::uint32_t strip = (j - 1) / file.rowsPerStrip;
    if (strip != file.currentStrip) {
        if (!ListValue(file, file.header.stripOffsets, strip, file.currentStripOffset))
            return false;
        file.currentStrip = strip;
    }
    std::uint64_t offset =
        file.currentStripOffset +
        static_cast<std::uint64_t>((j - 1) % file.rowsPerStrip) * file.bytesPerRow + first;
    return ReadExactly(file, offset, part, n);
}

void CloseTif(TifFile& file) {
    if (file.descriptor >= 0) close(file.descriptor);
    file.descriptor = -1;
}
