// The identifiers of ORVA metafile lines: the 44 drawing and state records, the comment and
// note identifiers that draw nothing, and the continuation-line identifier.
#pragma once

#include <string_view>

namespace orva {

// What an identifier field names. The first 44 are records, in the order of the format table.
enum class OrvaRecord {
    ARC,
    BAR,
    BAR3,
    CIRC,
    CLRD,
    CLRV,
    DPOL,
    ELLI,
    FELL,
    FPOL,
    FLOD,
    GETI,
    GDEF,
    INIT,
    LINE,
    LINT,
    LINR,
    MOVT,
    MOVR,
    TEXT,
    TEXY,
    PIES,
    PUTI,
    PIXL,
    RECT,
    RCRM,
    SECT,
    SACP,
    SAPA,
    SASR,
    SBKC,
    SCOL,
    SGMO,
    STLS,
    SPAL,
    SRGB,
    STJU,
    STST,
    SUCS,
    STVP,
    SVPA,
    SWMO,
    SFST,
    SFPA,
    Comment,      // ";   ", "!P  ", "!M  ", "!H  ", "!S  ", "!B  ", "!C  ": draw nothing
    Continuation, // "*   ": only valid after a record that carries continuation lines
    Unknown,      // anything else: a format error
    End,          // no further record (end of file, or reading stopped on an unreadable number)
};

inline constexpr int RecordCount = 44;

// Limits of the format, shared by the reader, the viewer and the converter.
inline constexpr int MAXPOLY = 1000;      // points of one DPOL/FPOL polygon
inline constexpr int MAXBITMAP = 20;      // GETI captures of one file
inline constexpr int MaxOrvaText = 255;   // characters of a TEXT/TEXY text or DRIVERPATH
inline constexpr int MaxOrvaPalette = 16; // entries of a SAPA palette

// The 4-character identifier field of a record ("BAR " for BAR); "" for the kinds after SFPA.
std::string_view RecordIdentifier(OrvaRecord record);

// The kind named by an identifier field as read. A field shorter than 4 characters (the line
// ended sooner) is filled up with blanks first, so a line holding only ";" is a comment.
OrvaRecord IdentifyRecord(std::string_view id);

} // namespace orva
