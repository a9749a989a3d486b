#!/usr/bin/env python3
"""Writes the bundled example files (tables and work files) from published restriction sites.

Run from anywhere: python3 examples/tools/make_examples.py [--check]
Without --check it (re)writes examples/*.enz, *.mrk and *.map; with --check it only compares
the files on disk with what it would write and exits 1 on a difference. It also prints, for
every lane, the fragments of the map as written (positions rounded to 4 decimals) and the lane
score computed the way the batch tool scores lanes, so the data can be checked by eye.

Work file format (every line ends with CR LF; labels are exactly 20 characters):
  header "ZUBEN work:" padded to 20, name, size (width 7, 3 decimals), last position (width 6,
  4 decimals), circular flag, lane count, five lines per lane, enzyme count, four lines per
  enzyme; every value on a "what" line is followed by one blank. Fixed point rounds exact
  halves away from zero.
"""

import math
import sys
from fractions import Fraction
from pathlib import Path

HERE = Path(__file__).resolve().parent
EXAMPLES = HERE.parent
CRLF = "\r\n"


def fixed(value, width, decimals):
    """Fixed-point text of value (a Fraction or int), rounded half away from zero, right-aligned."""
    value = Fraction(value)
    scale = 10**decimals
    scaled = abs(value) * scale
    units = math.floor(scaled)
    if scaled - units >= Fraction(1, 2):
        units += 1
    sign = "-" if value < 0 and units != 0 else ""
    text = f"{sign}{units // scale}.{units % scale:0{decimals}d}" if decimals else f"{sign}{units}"
    return text.rjust(width)


def label(text):
    assert len(text) <= 20
    return text.ljust(20)


# ---------------------------------------------------------------------------------------------
# Enzyme table: name (at most 8 characters) and a distinct one-letter abbreviation.
ENZYMES = [
    ("EcoRI", "E"), ("HindIII", "H"), ("BamHI", "B"), ("SalI", "S"), ("PstI", "P"),
    ("XhoI", "X"), ("KpnI", "K"), ("SmaI", "M"), ("XbaI", "Z"), ("SacI", "C"),
    ("NotI", "N"), ("EcoRV", "V"), ("BglII", "G"), ("ClaI", "L"), ("PvuII", "U"),
    ("NcoI", "O"), ("NdeI", "D"), ("SphI", "Q"), ("ApaI", "A"), ("BstEII", "T"),
    ("PvuI", "R"), ("NheI", "J"), ("AvaI", "W"), ("ScaI", "Y"), ("NruI", "F"),
]


def enzyme_table():
    lines = [
        "; Restriction enzymes offered when enzymes are added to a map.",
        "; Each entry: \"ZUBEN enzyme: \" and the name (columns 15 to 22, at most 8 characters),",
        "; then a line whose first character is the one-letter abbreviation.",
        "; Letters that are not the enzyme's initial: SmaI M, XbaI Z, SacI C, ClaI L, PvuII U,",
        "; NcoI O, NdeI D, SphI Q, PvuI R, NheI J, AvaI W, ScaI Y, NruI F.",
    ]
    letters = set()
    for name, letter in ENZYMES:
        assert len(name) <= 8 and letter not in letters
        letters.add(letter)
        lines += [f"ZUBEN enzyme: {name}", letter]
    assert len(ENZYMES) <= 30
    return CRLF.join(lines) + CRLF


# ---------------------------------------------------------------------------------------------
# Marker table: band sizes in bp, written in kB smallest first.
LAMBDA_HINDIII = [23130, 9416, 6557, 4361, 2322, 2027, 564, 125]
LAMBDA_ECORI = [21226, 7421, 5804, 5643, 4878, 3530]
LAMBDA_ECO_HIND = [21226, 5148, 4973, 4268, 3530, 2027, 1904, 1584, 1375, 947, 831, 564, 125]
LAMBDA_BSTEII = [8454, 7242, 6369, 5686, 4822, 4324, 3675, 2323, 1929, 1371, 1264, 702, 224, 117]
PHIX_HAEIII = [1353, 1078, 872, 603, 310, 281, 271, 234, 194, 118, 72]
LADDER_1KB = [10000, 8000, 6000, 5000, 4000, 3500, 3000, 2500, 2000, 1500, 1000, 750, 500, 250]
LADDER_100BP = [1517, 1200, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100]

MARKERS = [
    ("lambda DNA cut with HindIII (48.502 kB)", "lambda/Hind", "L", LAMBDA_HINDIII),
    ("lambda DNA cut with EcoRI", "lambda/Eco", "E", LAMBDA_ECORI),
    ("lambda DNA cut with EcoRI and HindIII", "lambda/E+H", "D", LAMBDA_ECO_HIND),
    ("lambda DNA cut with BstEII", "lambda/BstE", "B", LAMBDA_BSTEII),
    ("phiX174 RF DNA cut with HaeIII (5.386 kB)", "phiX/HaeIII", "P", PHIX_HAEIII),
    ("a common 1 kb ladder", "1 kb ladder", "K", LADDER_1KB),
    ("a common 100 bp ladder", "100bp ladder", "C", LADDER_100BP),
]


def marker_table():
    lines = [
        "; Size markers shown beside the gel and used to calibrate scanned gels.",
        "; Each entry: \"ZUBEN marker: \" and the name (columns 15 to 26, at most 12 characters),",
        "; the abbreviation, the number of bands, then one band size in kB per line,",
        "; smallest first.",
    ]
    assert sum(LAMBDA_HINDIII) == sum(LAMBDA_ECORI) == sum(LAMBDA_ECO_HIND) == 48502
    assert sum(LAMBDA_BSTEII) == 48502 and sum(PHIX_HAEIII) == 5386
    for comment, name, letter, bands in MARKERS:
        assert len(name) <= 12 and len(bands) <= 30
        lines += ["", f"; {comment}", f"ZUBEN marker: {name}", letter, str(len(bands))]
        lines += [fixed(Fraction(b, 1000), 0, 3) for b in sorted(bands)]
    assert len(MARKERS) <= 20
    return CRLF.join(lines) + CRLF


# ---------------------------------------------------------------------------------------------
# Work files. A map: name, size in bp, circular, enzymes (name, letter, sites in bp), lanes
# (name, enzyme numbers). Observed fragments are the exact fragments of the sites in kB.
# A site is where the enzyme cuts the top strand: the cut lies after base N of the standard
# numbering (for EcoRI, HindIII and BamHI that is the first base of the recognition site; for
# PstI CTGCA^G at 3607 it is 3611, for PvuII CAG^CTG at 2064 it is 2066, for EcoRV GAT^ATC at
# 185 it is 187).
#
# Lambda's seventh HindIII site (37584, the 0.125 kB fragment) is not in the GenBank lambda
# sequence, which reads AAGCTC there; it is in the lambda DNA sold for gels (the cI857 ind1
# Sam7 strain, which differs from GenBank in one base at 37589), whose HindIII digest is the
# familiar marker with its 0.125 kB band.

LAMBDA = {
    "name": "bacteriophage lambda (48502 bp), EcoRI HindIII BamHI",
    "size": 48502,
    "circular": False,
    "enzymes": [
        ("EcoRI", "E", [21226, 26104, 31747, 39168, 44972]),
        ("HindIII", "H", [23130, 25157, 27479, 36895, 37459, 37584, 44141]),
        ("BamHI", "B", [5505, 22346, 27972, 34499, 41732]),
    ],
    "lanes": [
        ("EcoRI", [1]), ("HindIII", [2]), ("BamHI", [3]),
        ("Eco+Hind", [1, 2]), ("Eco+Bam", [1, 3]), ("Hind+Bam", [2, 3]),
        ("Eco+Hind+Bam", [1, 2, 3]),
    ],
}

PBR322 = {
    "name": "plasmid pBR322 (4361 bp)",
    "size": 4361,
    "circular": True,
    "enzymes": [
        ("EcoRI", "E", [4359]), ("HindIII", "H", [29]), ("BamHI", "B", [375]),
        ("SalI", "S", [651]), ("PstI", "P", [3611]), ("PvuII", "U", [2066]),
        ("EcoRV", "V", [187]),
    ],
    "lanes": [
        ("EcoRI", [1]), ("PstI", [5]), ("Eco+Pst", [1, 5]), ("Bam+Pst", [3, 5]),
        ("Hind+Bam", [2, 3]), ("Bam+Sal", [3, 4]), ("Sal+Pst", [4, 5]),
        ("Eco+Pvu", [1, 6]), ("Pst+Pvu", [5, 6]), ("RV+Pst", [7, 5]),
        ("Eco+Bam+Pst", [1, 3, 5]),
    ],
}

# Offsets (in thousandths of the sequence) that move every lambda cut off its true place:
# 1 to 3 % each, alternating in sign, fixed so that the file never changes.
LAMBDA_OFFSETS = {
    "E": [+12, -21, +17, -28, +14],
    "H": [-16, +23, -11, +19, -13, +26, -18],
    "B": [+25, -14, +10, -22, +15],
}


# Offsets for pBR322: EcoRI and HindIII stay at their true sites as fixed references (a circle's
# map is only defined up to a turn and a mirror image); the other five cuts move 1 to 3 %.
PBR322_OFFSETS = {"E": [0], "H": [0], "B": [+17], "S": [-23], "P": [+12], "U": [-26], "V": [+19]}


def fragments_bp(sites, size, circular):
    """Exact fragments in bp of a digest, in map order (sites sorted)."""
    cuts = sorted(sites)
    if not cuts:
        return [] if circular else [size]
    pieces = [b - a for a, b in zip([0] + cuts, cuts)]
    if circular:
        pieces[0] += size - cuts[-1]
    else:
        pieces.append(size - cuts[-1])
    return pieces


def relative(bp, size):
    return Fraction(bp, size)


def round4(value):
    return Fraction(fixed(value, 0, 4))


def work_file(work, positions=None):
    """Text of a work file; positions overrides the relative cut positions per enzyme."""
    size = work["size"]
    enzymes = work["enzymes"]
    if positions is None:
        positions = [[relative(s, size) for s in sites] for _, _, sites in enzymes]
    out = [label("ZUBEN work:")]
    out.append(label("name              : ") + work["name"])
    assert len(work["name"]) <= 60
    out.append(label("size (in kB)      : ") + fixed(Fraction(size, 1000), 7, 3))
    out.append(label("last pos (0<x<1)  : ") + fixed(0, 6, 4))
    out.append(label("circular sequence : ") + ("TRUE" if work["circular"] else "FALSE"))
    out.append(label("Number of lanes   : ") + str(len(work["lanes"])))
    for name, indexes in work["lanes"]:
        assert len(name) <= 12
        sites = [s for i in indexes for s in enzymes[i - 1][2]]
        observed = sorted(fragments_bp(sites, size, work["circular"]), reverse=True)
        assert len(observed) <= 30
        out.append(label("lane              : ") + name)
        out.append(label("  No of enzymes   : ") + str(len(indexes)))
        out.append(label("  what enzymes    : ") + "".join(f"{i:2d} " for i in indexes))
        out.append(label("  No of fragments : ") + str(len(observed)))
        out.append(label("  what fragments  : ")
                   + "".join(fixed(Fraction(f, 1000), 7, 3) + " " for f in observed))
    out.append(label("Total enzymes     : ") + str(len(enzymes)))
    for (name, letter, sites), cuts in zip(enzymes, positions):
        out.append(label("Enzyme            : ") + name)
        out.append(label("  Abbreviation    : ") + letter)
        out.append(label("  No. of cuts     : ") + str(len(cuts)))
        out.append(label("  what cuts       : ") + "".join(fixed(c, 6, 4) + " " for c in cuts))
    return CRLF.join(out) + CRLF


def perturbed_positions(work, offsets_by_letter):
    size = work["size"]
    result = []
    for _, letter, sites in work["enzymes"]:
        offsets = offsets_by_letter[letter]
        result.append([round4(relative(s, size) + Fraction(o, 1000)) for s, o in zip(sites, offsets)])
    return result


# ---------------------------------------------------------------------------------------------
# A check of the data: the lane score of the map as written, computed as the batch tool does.

def lane_score(observed_kb, calculated_rel, size_kb):
    if not observed_kb or not calculated_rel:
        return 0.0
    used = [False] * len(calculated_rel)
    score = 0.0
    for o in observed_kb:
        best = abs(math.log(o) - math.log(size_kb))
        chosen = -1
        for i, c in enumerate(calculated_rel):
            if used[i] or c == 0:
                continue
            e = abs(math.log(o) - math.log(c * size_kb))
            if e <= best:
                best, chosen = e, i
        if chosen >= 0:
            used[chosen] = True
            score += abs(math.log(o) - math.log(calculated_rel[chosen] * size_kb))
        else:
            score += abs(math.log(o) - math.log(size_kb))
    for i, c in enumerate(calculated_rel):
        if used[i]:
            continue
        v = c * size_kb
        if v < 0.5 or v >= 20:
            score += 0.1
        else:
            score += min(abs(math.log(o) - math.log(v)) for o in observed_kb)
    return score


def report(work, positions=None):
    size = work["size"]
    size_kb = size / 1000
    if positions is None:
        positions = [[round4(relative(s, size)) for s in sites] for _, _, sites in work["enzymes"]]
    total = 0.0
    for name, indexes in work["lanes"]:
        sites = [s for i in indexes for s in work["enzymes"][i - 1][2]]
        observed = [f / 1000 for f in sorted(fragments_bp(sites, size, work["circular"]), reverse=True)]
        cuts = sorted(float(p) for i in indexes for p in positions[i - 1])
        pieces = [b - a for a, b in zip([0.0] + cuts, cuts)]
        if work["circular"] and pieces:
            pieces[0] += 1 - cuts[-1]
        elif not work["circular"]:
            pieces.append(1 - (cuts[-1] if cuts else 0.0))
        s = lane_score(observed, pieces, size_kb)
        total += s
        shown = " ".join(f"{p * size_kb:.3f}" for p in sorted(pieces, reverse=True))
        print(f"  {name}: {shown}    score {s:.5f}")
    print(f"  total {total:.5f}")


def main():
    check = "--check" in sys.argv[1:]
    files = {
        "zuben.enz": enzyme_table(),
        "zuben.mrk": marker_table(),
        "lambda.map": work_file(LAMBDA),
        "pbr322.map": work_file(PBR322),
        "lambda-perturbed.map": work_file(LAMBDA, perturbed_positions(LAMBDA, LAMBDA_OFFSETS)),
        "pbr322-perturbed.map": work_file(PBR322, perturbed_positions(PBR322, PBR322_OFFSETS)),
    }
    for work in (LAMBDA, PBR322):
        for _, _, sites in work["enzymes"]:
            assert all(0 < s < work["size"] for s in sites)
    differ = False
    for name, text in files.items():
        path = EXAMPLES / name
        data = text.encode("ascii")
        if check:
            if not path.exists() or path.read_bytes() != data:
                print(f"{name}: differs")
                differ = True
        else:
            path.write_bytes(data)
    for title, work, pos in (("lambda.map", LAMBDA, None), ("pbr322.map", PBR322, None),
                             ("lambda-perturbed.map", LAMBDA,
                              perturbed_positions(LAMBDA, LAMBDA_OFFSETS)),
                             ("pbr322-perturbed.map", PBR322,
                              perturbed_positions(PBR322, PBR322_OFFSETS))):
        print(title)
        report(work, pos)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
