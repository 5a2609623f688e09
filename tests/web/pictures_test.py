#!/usr/bin/env python3
"""The site's pictures are the app's PNGs pixel for pixel: each sheet, its bands
decoded and stacked top to bottom where it is cut into bands, holds every
pixel of its PNG, the colour under transparent ones included; a band ends on
a whole frame row, and a sheet the main menu draws is never cut (it would
cost bytes before the menu).

Takes the arguments every tests/web test takes; needs --site and --assets
(the host build's assets, with the PNGs). Reads the PNGs through cwebp's own
lossless, exact encoding, the reader the site was made with.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import pack  # noqa: E402

from checks import check, failures  # noqa: E402


def rgba(webp, tmp):
    """(width, height, RGBA bytes) of a WebP, as dwebp decodes it."""
    pam = os.path.join(tmp, "picture.pam")
    subprocess.run(["dwebp", "-quiet", "-pam", webp, "-o", pam], check=True)
    with open(pam, "rb") as f:
        data = f.read()
    head, _, pixels = data.partition(b"ENDHDR\n")
    fields = dict(line.split(b" ", 1) for line in head.split(b"\n")[1:] if b" " in line)
    return int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]), pixels


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--tarot")
    ap.add_argument("--out")
    a = ap.parse_args()
    site = os.path.join(a.site, "assets")
    with open(os.path.join(site, "manifest.json")) as f:
        served = json.load(f)["sprites"]
    with open(os.path.join(a.assets, "manifest.json")) as f:
        source = json.load(f)["sprites"]
    banded = 0
    with tempfile.TemporaryDirectory() as tmp:
        done = {}
        for name in sorted(served):
            entry = served[name]
            files = [entry["file"]] + entry.get("below", [])
            png = os.path.join(a.assets, source[name]["file"])
            key = (tuple(files), png)
            if key in done:
                continue
            whole = os.path.join(tmp, "whole.webp")
            subprocess.run(["cwebp", "-quiet", "-lossless", "-exact", "-z", "0", png, "-o", whole], check=True)
            w, h, expected = rgba(whole, tmp)
            bands = [rgba(os.path.join(site, f), tmp) for f in files]
            stacked = b"".join(p for _, _, p in bands)
            same = all(bw == w for bw, _, _ in bands) and sum(bh for _, bh, _ in bands) == h and stacked == expected
            done[key] = same
            if len(files) > 1:
                banded += 1
                frame_h = entry["frame_h"]
                check(same, f"{name}: its {len(files)} bands stacked are its PNG's {w} x {h} pixels, exactly")
                check(all(bh % frame_h == 0 for _, bh, _ in bands[:-1]),
                      f"{name}: each band but the last ends on a whole frame row "
                      f"({[bh for _, bh, _ in bands]}, frames {frame_h} high)")
                check(name not in pack.MENU, f"{name}: not drawn before the main menu")
            elif not same:
                check(False, f"{name}: {files[0]} is its PNG's pixels, exactly")
        check(all(done.values()), f"every one of the site's {len(done)} pictures is its PNG, pixel for pixel")
    check(banded >= 1, f"the large sheets come in bands ({banded} of them)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
