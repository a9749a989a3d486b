// The scanned-gel screen layout and the drawing of a TIF image (see tif_display.h).
#include "scan/tif_display.h"

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

ScanLayout ComputeScanLayout(int maxX, int maxY) {
    ScanLayout s;
    s.x2 = maxX;
    s.y2 = maxY;
    s.bottomMargin = static_cast<int>(0.1 * maxY);
    s.promptX = maxX / 2;
    s.promptY = static_cast<int>(maxY - s.bottomMargin / 2.0);
    s.availableWidth = (s.x2 - s.x1) - 2 * s.leftMargin - 2;
    s.availableHeight = (s.y2 - s.y1) - s.topMargin - s.bottomMargin - 2;
    return s;
}

ScanLayout CurrentScanLayout() {
    return ComputeScanLayout(gfx::GetMaxX(), gfx::GetMaxY());
}

namespace {

// A piece of a row read at once: bytes firstByte .. firstByte + byteCount - 1, which hold the
// drawn columns drawn[firstDrawn .. endDrawn - 1].
struct RowPiece {
    std::uint32_t firstByte = 0, byteCount = 0;
    std::size_t firstDrawn = 0, endDrawn = 0;
};
constexpr std::uint32_t PieceBytes = 4096; // the most bytes of a row read at once

// The drawn columns (ascending) gathered into pieces of at most PieceBytes bytes, so that of a
// row far wider than the screen only the bytes around the columns shown are read.
std::vector<RowPiece> RowPieces(const std::vector<std::uint32_t>& drawn) {
    std::vector<RowPiece> pieces;
    for (std::size_t k = 0; k < drawn.size(); k++) {
        const std::uint32_t byte = drawn[k] >> 3;
        if (pieces.empty() || byte - pieces.back().firstByte >= PieceBytes)
            pieces.push_back({byte, 0, k, k});
        RowPiece& piece = pieces.back();
        piece.byteCount = byte - piece.firstByte + 1;
        piece.endDrawn = k + 1;
    }
    return pieces;
}

} // namespace

Problem ShowTifImage(TifFile& file, const ScanLayout& layout, int standard, int border) {
    const TifHeader& h = file.header;
    const std::uint64_t width = h.imageWidth, length = h.imageLength;
    const std::uint64_t w = layout.availableWidth > 1 ? layout.availableWidth : 1;
    const std::uint64_t hh = layout.availableHeight > 1 ? layout.availableHeight : 1;

    // The bits of a row that are drawn, in mask order; the same for every row. The surplus
    // bits of the last byte count as pixels too. Only the drawn ones are visited, only the
    // rows drawn are read and of them only the pieces that hold drawn bits, so the work and
    // the memory are bounded by the screen whatever the file claims.
    std::vector<std::uint32_t> drawn;
    const std::uint64_t bits = static_cast<std::uint64_t>(file.bytesPerRow) * 8;
    for (std::uint64_t c; (c = ShownPixel(drawn.size(), width, w)) <= bits;)
        drawn.push_back(static_cast<std::uint32_t>(c - 1));

    const std::vector<RowPiece> pieces = RowPieces(drawn);
    std::vector<std::uint8_t> bytes(file.bytesPerRow < PieceBytes ? file.bytesPerRow : PieceBytes);
    std::uint64_t shownRows = 0;
    for (std::uint64_t j; (j = ShownPixel(shownRows, length, hh)) <= length;) {
        shownRows++;
        const int y = layout.topMargin + static_cast<int>(shownRows);
        for (const RowPiece& piece : pieces) {
            if (!ReadTifRowPart(file, static_cast<std::uint32_t>(j), piece.firstByte,
                                piece.byteCount, bytes.data()))
                return Fail(ProblemCode::Invalid, TifDamaged);
            for (std::size_t k = piece.firstDrawn; k < piece.endDrawn; k++) {
                if (TifBit(bytes.data(), drawn[k] - piece.firstByte * 8, h.fillOrder))
                    gfx::PutPixel(layout.leftMargin + static_cast<int>(k) + 1, y, standard);
            }
        }
    }
    gfx::SetColor(border);
    gfx::Rectangle(layout.leftMargin, layout.topMargin,
                   layout.leftMargin + static_cast<int>(drawn.size()),
                   layout.topMargin + static_cast<int>(shownRows));
    return {};
}
