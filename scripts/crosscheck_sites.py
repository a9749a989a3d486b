#!/usr/bin/python3
"""crosscheck_sites.py: compares zuben-batch's sites, predicted works and clone check with
Biopython's Bio.Restriction on real sequences. A development check, not run by CI.

Needs Debian's python3-biopython (hence /usr/bin/python3, the Python it is installed for) and
a built zuben-batch. Sequence files may be gzip-compressed (the Debian packages ship them so).

usage: /usr/bin/python3 scripts/crosscheck_sites.py [--zuben-batch PATH] [--linear|--circular]
                                                    FILE...
  e.g. /usr/share/doc/python-biopython-doc/Tests/GenBank/NC_005816.gb.gz (a plasmid),
       /usr/share/doc/bowtie2/examples/reference/lambda_virus.fa.gz --linear

For every file:
  1. sites: `zuben-batch sites FILE --all` against Enzyme.search of every enzyme, to the base.
     Biopython finds one site where a site and its own reverse complement match at the same
     place (CCDG at CCGG: its pattern is one regular expression, and at one place it takes the
     first alternative only); those cuts are worked out here on their own and shown apart.
  2. fragments: for every enzyme with 1 to 20 cuts, the fragments of Enzyme.catalyse against
     the fragments between zuben-batch's cuts.
  3. predict: the enzymes of step 2, ten at a time (a work's limit), through
     `zuben-batch predict --bands`: every cut of the work (position x length) and every band
     against Biopython's cuts and fragments, to the base.
  4. check: `zuben-batch check` of one such work is consistent (exit 0); with one site of the
     work removed from the sequence it is not (exit 3), and the lanes it names are exactly those
     whose fragments Biopython finds changed.
"""
import argparse
import gzip
import os
import re
import subprocess
import sys
import tempfile

from Bio import SeqIO
from Bio.Restriction import AllEnzymes
from Bio.Seq import Seq

IUPAC = {"A": "A", "C": "C", "G": "G", "T": "T", "R": "[AG]", "Y": "[CT]", "S": "[CG]",
         "W": "[AT]", "K": "[GT]", "M": "[AC]", "B": "[CGT]", "D": "[AGT]", "H": "[ACT]",
         "V": "[ACG]", "N": "."}
COMPLEMENT = str.maketrans("ACGTRYSWKMBDHVN", "TGCAYRSWMKVHDBN")
WORK_ENZYMES = 10  # enzymes a work holds
MAX_CUTS = 20      # cuts of one enzyme a work holds


def reverse_complement(site):
    return site.translate(COMPLEMENT)[::-1]


def read_sequence(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt") as handle:
        head = handle.read(200)
    fmt = "genbank" if head.lstrip().startswith("LOCUS") else \
          "embl" if head.lstrip().startswith("ID") else "fasta"
    with opener(path, "rt") as handle:
        record = next(SeqIO.parse(handle, fmt))
    topology = record.annotations.get("topology")
    return record, str(record.seq).upper(), topology


def run(zb, args, ok=(0,)):
    done = subprocess.run([zb] + args, capture_output=True, text=True)
    if done.returncode not in ok:
        sys.exit(f"zuben-batch {' '.join(args)}: exit {done.returncode}\n{done.stderr}")
    return done


def our_sites(zb, path, shape):
    out = run(zb, ["sites", path, "--all", shape]).stdout.splitlines()
    sites = {}
    for line in out[1:]:
        name, notation, count, positions = line.split("\t")
        sites[name] = [int(p) for p in positions.split()]
        assert len(sites[name]) == int(count), line
    return sites


def their_cuts(enzyme, seq, circular):
    """Biopython's cuts in our convention: the base after which the top strand is cut."""
    n = len(seq)
    cuts = set()
    for first_after in enzyme.search(Seq(seq), linear=not circular):
        cut = first_after - 1
        cuts.add(n if circular and cut == 0 else cut)
    return cuts


def both_strands_at_once(enzyme, seq, circular):
    """The cuts of the reverse-complement sites that start where the site itself also matches:
    Biopython's single pattern reports only the first of the two."""
    site = enzyme.site
    if site == reverse_complement(site):
        return set()
    n, size = len(seq), len(site)
    text = seq + seq[: size - 1] if circular else seq
    forward = re.compile("(?=" + "".join(IUPAC[c] for c in site) + ")")
    backward = re.compile("(?=" + "".join(IUPAC[c] for c in reverse_complement(site)) + ")")
    starts = {m.start() for m in forward.finditer(text)} & {m.start() for m in backward.finditer(text)}
    bottom = [size + enzyme.fst3] + ([size + enzyme.scd3] if enzyme.scd5 is not None else [])
    cuts = set()
    for start in starts:
        if start >= n:
            continue
        for b in bottom:
            cut = start + size - b
            if circular:
                cut %= n
                cuts.add(cut if cut else n)
            elif 1 <= cut <= n - 1:
                cuts.add(cut)
    return cuts


def fragments(cuts, n, circular):
    cuts = sorted(cuts)
    if circular:
        return sorted([n - cuts[-1] + cuts[0]] + [b - a for a, b in zip(cuts, cuts[1:])]) if cuts else []
    edges = [0] + cuts + [n]
    return sorted(b - a for a, b in zip(edges, edges[1:]))


def read_work(path):
    """Size (bp), enzymes [(name, [cuts])] and lanes [(name, [enzyme numbers], [bands bp])]."""
    lines = open(path, newline="").read().split("\r\n")
    values = [line[20:] for line in lines]
    size = round(float(values[2]) * 1000)
    pos = 5
    lanes = []
    for _ in range(int(values[pos])):
        name = values[pos + 1]
        enzymes = [int(x) for x in values[pos + 3].split()]
        bands = [round(float(x) * 1000) for x in values[pos + 5].split()]
        lanes.append((name, enzymes, bands))
        pos += 5
    enzymes = []
    pos += 1
    for _ in range(int(values[pos])):
        name = values[pos + 1]
        cuts = [float(x) for x in values[pos + 4].split()]
        enzymes.append((name, cuts))
        pos += 4
    return size, enzymes, lanes


def write_fasta(path, name, seq, circular):
    with open(path, "w") as out:
        out.write(f">{name} {'circular' if circular else ''}\n")
        for i in range(0, len(seq), 70):
            out.write(seq[i:i + 70] + "\n")


def check_file(zb, path, forced, scratch):
    record, seq, topology = read_sequence(path)
    circular = forced == "--circular" or (forced is None and topology == "circular")
    shape = "--circular" if circular else "--linear"
    n = len(seq)
    # zuben-batch reads the file as it is (unpacked, when it is packed).
    plain = path
    if path.endswith(".gz"):
        plain = os.path.join(scratch, os.path.basename(path)[:-3])
        with gzip.open(path, "rb") as packed, open(plain, "wb") as out:
            out.write(packed.read())
    print(f"{path}: {record.name}, {n} bp, {'circular' if circular else 'linear'}")

    # 1. Sites to the base.
    ours = our_sites(zb, plain, shape)
    same = explained = cuts_seen = 0
    strand_pairs = {}  # enzyme: the cuts Biopython misses
    for name, positions in ours.items():
        enzyme = AllEnzymes.get(name)
        theirs = their_cuts(enzyme, seq, circular)
        mine = set(positions)
        cuts_seen += len(mine)
        if mine == theirs:
            same += 1
        elif theirs <= mine and mine - theirs <= both_strands_at_once(enzyme, seq, circular):
            explained += 1
            strand_pairs[name] = mine - theirs
            print(f"  {name}: {len(mine - theirs)} cut(s) Biopython misses, where the site and "
                  f"its reverse complement start at one place")
        else:
            sys.exit(f"  {name}: ours {sorted(mine - theirs)[:10]} theirs {sorted(theirs - mine)[:10]}")
    print(f"  sites: {len(ours)} enzymes, {cuts_seen} cuts: {same} the same to the base, "
          f"{explained} differ only where Biopython reports one strand of two", flush=True)

    # 2. Fragments of every enzyme with 1 to 20 cuts.
    mappable = [name for name, p in ours.items() if 1 <= len(p) <= MAX_CUTS
                and len(fragments(p, n, circular)) <= 30]
    unsorted = []
    one_strand = []
    for name in mappable:
        enzyme = AllEnzymes.get(name)
        pieces = enzyme.catalyse(Seq(seq), linear=not circular)
        theirs = sorted(len(p) for p in pieces)
        if theirs == fragments(ours[name], n, circular):
            continue
        # Where Biopython misses one strand of two at a place (step 1), catalyse cuts where its
        # search does: the fragments between its own cuts, which step 1 checked, are ours but
        # for the cuts it misses.
        if name in strand_pairs and \
                fragments(set(ours[name]) - strand_pairs[name], n, circular) == \
                fragments(their_cuts(enzyme, seq, circular), n, circular):
            one_strand.append(name)
            continue
        # Biopython's catalyse cuts at its search's positions in the order it lists them, which
        # is out of order for an enzyme cutting on both sides of overlapping sites, and on a
        # circle for a cut past the origin (renumbered, but left at the end of the list).
        # And a cut its search finds from both strands (a blunt cut of a site that overlaps
        # its own reverse complement) is listed twice, leaving a fragment of 0 bases.
        found = enzyme.search(Seq(seq), linear=not circular)
        if (found != sorted(found) or len(found) != len(set(found))) and \
                fragments(ours[name], n, circular) == \
                fragments(their_cuts(enzyme, seq, circular), n, circular):
            unsorted.append(name)
            continue
        sys.exit(f"  {name}: fragments differ: {theirs[:8]} / {fragments(ours[name], n, circular)[:8]}")
    print(f"  fragments: {len(mappable)} enzymes with 1 to {MAX_CUTS} cuts, "
          f"{len(mappable) - len(unsorted) - len(one_strand)} the same as catalyse gives them" +
          (f"; {', '.join(one_strand)}: the same but for the cuts of step 1 Biopython misses"
           if one_strand else "") +
          (f"; {', '.join(unsorted)}: the same as its cuts give them (catalyse takes them as "
           f"search lists them: out of order for cuts on both sides of overlapping sites or "
           f"past a circle's origin, twice for a cut made from both strands)" if unsorted
           else ""), flush=True)

    # 3. Predicted works, ten enzymes at a time, single digests.
    works = []
    for first in range(0, len(mappable), WORK_ENZYMES):
        group = mappable[first:first + WORK_ENZYMES]
        out = os.path.join(scratch, f"predicted-{first // WORK_ENZYMES + 1}.map")
        run(zb, ["predict", plain, out, "--enzymes", ",".join(group), "--digests", " ".join(group),
                 "--bands", shape])
        size, enzymes, lanes = read_work(out)
        assert size == n, (size, n)
        for (name, cuts), (lane, _, bands) in zip(enzymes, lanes):
            enzyme = AllEnzymes.get(name)
            theirs = sorted(their_cuts(enzyme, seq, circular) |
                            both_strands_at_once(enzyme, seq, circular))
            # A work holds a cut as a fraction of the sequence with 4 decimals: to the base
            # below 10 000 bp, within half of n / 10 000 above.
            positions = sorted(c * n for c in cuts)
            if circular:
                positions = sorted(p if p >= 0.5 else n for p in positions)
            if len(positions) != len(theirs) or any(abs(p - t) > max(0.5, n * 0.00005) + 1e-6
                                                    for p, t in zip(positions, theirs)):
                sys.exit(f"  predict {name}: cuts {sorted(positions)} / {theirs}")
            if sorted(bands) != fragments(theirs, n, circular):
                sys.exit(f"  predict {name}: bands {sorted(bands)}")
        works.append((out, group))
    print(f"  predict: {len(works)} works of up to {WORK_ENZYMES} enzymes, every band the same "
          f"to the base, every cut " + ("to the base (read back from its 4 decimals)" if n < 10000
                                         else f"within {n * 0.00005:.1f} bp (its 4 decimals)"),
          flush=True)

    # 4. The clone check: consistent, then one site removed.
    out, group = works[0]
    done = run(zb, ["check", plain, out, shape])
    assert done.stdout.rstrip().endswith("\nconsistent with the sequence"), done.stdout[-300:]
    # One site of a palindromic enzyme of the work, and a specific base of it changed.
    victim = next(name for name in group
                  if AllEnzymes.get(name).site == reverse_complement(AllEnzymes.get(name).site))
    enzyme = AllEnzymes.get(victim)
    site_start = (sorted(ours[victim])[0] - enzyme.fst5) % n
    assert re.match("".join(IUPAC[c] for c in enzyme.site), (seq + seq)[site_start:])
    position = next(site_start + k for k, c in enumerate(enzyme.site) if c in "ACGT") % n
    mutant = seq[:position] + ("A" if seq[position] != "A" else "C") + seq[position + 1:]
    changed = [lane for lane, name in enumerate(group, 1)
               if fragments(their_cuts(AllEnzymes.get(name), mutant, circular), n, circular)
               != fragments(their_cuts(AllEnzymes.get(name), seq, circular), n, circular)]
    mutated = os.path.join(scratch, "mutant.fa")
    write_fasta(mutated, record.name + "-mutant", mutant, circular)
    done = run(zb, ["check", mutated, out, shape], ok=(3,))
    verdict = done.stdout.rstrip().splitlines()[-1]
    named = [int(x) for x in re.findall(r"(?:lanes? |, )(\d+) \(", verdict)]
    assert named == changed, (verdict, changed)
    print(f"  check: consistent (exit 0); with base {position + 1} changed ({victim}'s site at "
          f"{site_start + 1} gone) exit 3: \"{verdict}\", the lanes Biopython finds changed")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zuben-batch", default=os.path.join(os.path.dirname(__file__), "..",
                                                               "build", "zuben-batch"))
    shape = parser.add_mutually_exclusive_group()
    shape.add_argument("--linear", dest="shape", action="store_const", const="--linear")
    shape.add_argument("--circular", dest="shape", action="store_const", const="--circular")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as scratch:
        for path in args.files:
            check_file(args.zuben_batch, path, args.shape, scratch)


if __name__ == "__main__":
    main()
