#!/usr/bin/env python3
"""Writes a copy of an OpenType font whose digits 0-9 are its lining figures.

The book face of the texts draws old-style figures by default, and at reading
sizes its "10" reads as "Io". The text drawing applies no optional OpenType
features, so the copy maps the digit characters straight to the glyphs that
the font's own lining-figures feature (lnum) substitutes. Everything else,
outlines and coverage included, stays as it is; the family gets a new name,
as a modified font should.

usage: lining_figures.py SOURCE.otf DEST.otf
"""
import os
import sys
import tempfile

from fontTools.ttLib import TTFont


def lining_map(font):
    """The digit glyph -> lining glyph pairs of the font's lnum feature."""
    gsub = font["GSUB"].table
    lookups = set()
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag == "lnum":
            lookups.update(record.Feature.LookupListIndex)
    pairs = {}
    for index in sorted(lookups):
        lookup = gsub.LookupList.Lookup[index]
        for sub in lookup.SubTable:
            if lookup.LookupType == 7:  # extension: the real subtable is inside
                sub = sub.ExtSubTable
            pairs.update(getattr(sub, "mapping", {}) or {})
    return pairs


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, dest = argv[1], argv[2]
    # The source's own modification date stays: the same source gives the same bytes.
    font = TTFont(source, recalcTimestamp=False)
    pairs = lining_map(font)
    digits = [ord(c) for c in "0123456789"]
    best = font.getBestCmap()
    for code in digits:
        if best.get(code) not in pairs:
            sys.stderr.write(f"{source}: no lining figure for U+{code:04X}\n")
            return 1
    for table in font["cmap"].tables:
        if table.isUnicode() and hasattr(table, "cmap"):
            for code in digits:
                if table.cmap.get(code) in pairs:
                    table.cmap[code] = pairs[table.cmap[code]]
    for record in font["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = str(record) + " Lining"
        elif record.nameID == 6:
            record.string = str(record) + "-Lining"
    # Written next to the destination and renamed, so a failed run leaves no
    # half-written font behind for the asset generator to pick up.
    folder = os.path.dirname(os.path.abspath(dest))
    fd, temp = tempfile.mkstemp(prefix=".lining-", suffix=".otf", dir=folder)
    os.close(fd)
    try:
        font.save(temp)
        os.chmod(temp, 0o644)
        os.replace(temp, dest)
    except BaseException:
        os.unlink(temp)
        raise
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
