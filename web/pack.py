#!/usr/bin/env python3
"""Puts the browser build's site folder together (scripts/web.sh runs it).

  pack.py --assets HOST_ASSETS --catalogue DIR --wasm DIR --page DIR --icons DIR --out SITE

- The assets, as the app reads them from /assets: each picture as lossless WebP
  (pixel for pixel the PNG, transparent pixels' colours kept), a large sheet
  as several, bands of whole frame rows, each font cut down to the characters
  the texts and captions use, each file once (two manifest entries of the same
  content name one file). The manifest is rewritten to name them.
- Every file's name in the page and the service worker carries its content's
  hash (name?v=HASH), so a new build changes the address of the files that
  changed and only of those. Nothing here depends on the time or the machine:
  the same inputs give the same bytes.
- Beside each file that shrinks, FILE.br and FILE.gz, for a server to send to a
  browser that accepts them.
"""
import argparse
import base64
import concurrent.futures
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

# Characters every font keeps beyond what the texts hold: what the app itself
# writes (digits, dates, punctuation) and what a translator may reach for.
ALWAYS = "".join(chr(c) for c in range(0x20, 0x7F)) + "\u00a0\u00ad¡«°·»¿áéíóúüñÁÉÍÓÚÜÑ–—‘’“”…•"

# What the page loads before the app starts, and the order it asks for them in:
# the program first (it compiles while the rest arrives).
FIRST = ["tarot.wasm", "tarot.js"]

# The manifest entries the splash and the main menu draw and play: they come
# before the app starts, with the texts and the fonts. Every other file follows
# in the background, in this order (the most needed first), then the rest.
MENU = {"spr_fondo", "spr_logo_dentro", "spr_logo_fuera", "spr_boton_ancho", "spr_sound", "spr_boton_cerrar",
        "spr_boton_yourprofile", "spr_boton_rate", "snd_boton"}
LATER = ["snd_principal", "spr_boton_menu", "spr_texto_chooseonetopic", "snd_barajar", "snd_repartir", "spr_carta",
         "spr_pergamino", "spr_panel", "spr_popup", "spr_close_popup", "spr_popup_flecha_abajo",
         "spr_popup_flecha_arriba", "spr_flecha_abajo", "spr_flecha_arriba", "spr_home", "spr_boton_restart",
         "spr_carta_small"]


# A sheet of more pixels than this that follows the menu is cut into bands of
# whole frame rows, as even as they go, each of at most this many pixels where
# one frame row allows: libwebp decodes a lossless picture's headers and the
# first eighth of its rows in one call, and the program decodes each band in
# its turn into the one sheet. The card sheet's 3840 x 540 rows (2.1 M pixels
# each) are then seven bands, 95 kB smaller in all than the one picture, and
# no call takes more than about 3.5 ms on the build machine (13 ms for the
# whole sheet in one picture); the small cards' sheet is two bands, 7 kB more.
BAND_PIXELS = 2_200_000


def png_size(path):
    """(width, height) from a PNG's header."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise SystemExit(f"web pack: {path} is not a PNG picture")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def band_heights(width, height, frame_h):
    """The heights of the bands to cut a sheet into, top to bottom; one band
    (the whole height) when it is small enough or has one frame row. Rows
    under the last whole frame row go with the last band."""
    rows = height // frame_h if frame_h > 0 else 0
    if width * height <= BAND_PIXELS or rows < 2:
        return [height]
    per_band = max(1, BAND_PIXELS // (width * frame_h))
    count = min(rows, -(-rows // per_band))
    if count < 2:
        return [height]
    sizes = [(rows // count + (1 if i < rows % count else 0)) * frame_h for i in range(count)]
    sizes[-1] += height - rows * frame_h
    return sizes


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


def text_files(assets, catalogue):
    """The files whose text the app draws: its captions and the card texts."""
    files = [os.path.join(assets, "textos.ini")]
    if catalogue and os.path.isdir(catalogue):
        files += sorted(os.path.join(catalogue, n) for n in os.listdir(catalogue) if n.endswith(".json"))
    return files


def text_characters(files):
    """Every character the given text files hold -> the first file holding it."""
    seen = {}
    for path in files:
        with open(path, encoding="utf-8") as f:
            for ch in f.read():
                if ch >= " " and ch not in seen:
                    seen[ch] = path
    return seen


def missing_characters(font_path, chars):
    """The characters of `chars` (a dict char -> where) the font lacks, as messages."""
    from fontTools.ttLib import TTFont
    cmap = TTFont(font_path, lazy=True).getBestCmap()
    return [f"U+{ord(c):04X} ({c!r}, in {where}) is not in {os.path.basename(font_path)}"
            for c, where in sorted(chars.items()) if ord(c) not in cmap and c not in "\t\r\n"]


def subset_font(source, dest, chars):
    from fontTools import subset
    from fontTools.ttLib import TTFont
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    # The browser build's text drawing applies no OpenType layout (its SDL_ttf
    # is built without a shaper): the layout tables, and the glyphs only they
    # reach, would never be used.
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "BASE", "JSTF", "FFTM"]
    options.hinting = True
    options.glyph_names = False
    # The source's own dates stay: a subset made today equals one made tomorrow.
    font = TTFont(source, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(c) for c in chars))
    subsetter.subset(font)
    font.save(dest)


def to_webp(source, dest, crop=None):
    # -exact keeps the colour under transparent pixels (the renderer's scaling
    # blends them); -z 9 is the smallest lossless setting; -mt is left out, so
    # the output is the same whatever the machine. `crop` (x, y, w, h) makes a
    # picture of that rectangle alone.
    area = ["-crop"] + [str(v) for v in crop] if crop else []
    subprocess.run(["cwebp", "-quiet", "-lossless", "-exact", "-z", "9", "-metadata", "none"] + area
                   + [source, "-o", dest], check=True)


def pack_assets(assets, catalogue, out, jobs):
    """Writes the app's assets into `out`; returns the files the menu needs and
    those that can follow, each in the order to fetch them."""
    with open(os.path.join(assets, "manifest.json")) as f:
        manifest = json.load(f)
    chars = text_characters(text_files(assets, catalogue))
    keep = dict.fromkeys(ALWAYS, "the app's own text")
    keep.update(chars)
    os.makedirs(out, exist_ok=True)

    # Convert each file once, in parallel: every manifest entry names one.
    work = {}
    for section in ("sprites", "fonts", "sounds"):
        for entry in manifest.get(section, {}).values():
            work.setdefault(entry["file"], section)
    # A large sheet the menu does not draw is cut into bands of whole frame
    # rows, when every entry naming it has the same frames.
    frame_hs, menu_files = {}, set()
    for name, entry in manifest.get("sprites", {}).items():
        frame_hs.setdefault(entry["file"], set()).add(entry.get("frame_h", 0))
        if name in MENU:
            menu_files.add(entry["file"])
    # One job a picture, or a band of one: (source, the file it goes to, its crop).
    jobs_of = {}
    for name, section in work.items():
        stem, ext = os.path.splitext(name)
        if section != "sprites" or ext.lower() != ".png":
            jobs_of[name] = [(name, None)]
            continue
        width, height = png_size(os.path.join(assets, name))
        heights = [height]
        if name not in menu_files and len(frame_hs[name]) == 1:
            heights = band_heights(width, height, next(iter(frame_hs[name])))
        if len(heights) == 1:
            jobs_of[name] = [(stem + ".webp", None)]
            continue
        jobs_of[name], top = [], 0
        for i, h in enumerate(heights):
            jobs_of[name].append((f"{stem}-{i + 1}.webp", (0, top, width, h)))
            top += h
    problems = []

    def convert(name, dest, crop):
        source = os.path.join(assets, name)
        if work[name] == "sprites" and dest.endswith(".webp"):
            to_webp(source, os.path.join(out, dest), crop)
        elif work[name] == "fonts":
            lacking = missing_characters(source, chars)
            if lacking:
                problems.extend(lacking)
                return
            subset_font(source, os.path.join(out, dest), keep)
        else:
            shutil.copyfile(source, os.path.join(out, dest))

    for name in work:
        os.makedirs(os.path.dirname(os.path.join(out, name)) or out, exist_ok=True)
    every_job = [(name, dest, crop) for name in sorted(jobs_of) for dest, crop in jobs_of[name]]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        list(pool.map(lambda job: convert(*job), every_job))
    if problems:
        raise SystemExit("web pack: a text holds a character its font lacks:\n  " + "\n  ".join(problems))

    # Each content once: files equal to those of one before are dropped, and
    # their entries name the first's.
    by_content, final = {}, {}
    for name in sorted(jobs_of):
        dests = [dest for dest, _ in jobs_of[name]]
        hashes = []
        for dest in dests:
            with open(os.path.join(out, dest), "rb") as f:
                hashes.append(hashlib.sha256(f.read()).hexdigest())
        key = tuple(hashes)
        if key in by_content and by_content[key] != dests:
            for dest in dests:
                os.unlink(os.path.join(out, dest))
            dests = by_content[key]
        by_content.setdefault(key, dests)
        final[name] = dests
    for section in ("sprites", "fonts", "sounds"):
        for entry in manifest.get(section, {}).values():
            files = final[entry["file"]]
            entry["file"] = files[0]
            if len(files) > 1:
                entry["below"] = files[1:]  # the bands under the first, top to bottom
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
        f.write("\n")
    for extra in ("textos.ini", "LICENSES"):
        if os.path.exists(os.path.join(assets, extra)):
            shutil.copyfile(os.path.join(assets, extra), os.path.join(out, extra))
    texts = ["manifest.json", "textos.ini"] + (["LICENSES"] if os.path.exists(os.path.join(out, "LICENSES")) else [])
    files_of, band_of = {}, {}
    for section in ("sprites", "fonts", "sounds"):
        for name, entry in manifest.get(section, {}).items():
            for i, f in enumerate([entry["file"]] + entry.get("below", [])):
                files_of.setdefault(f, set()).add(name if section != "fonts" else "(font)")
                band_of[f] = (entry["file"], i)
    first = [f for f in sorted(files_of) if files_of[f] & (MENU | {"(font)"})]
    rank = {name: i for i, name in enumerate(LATER)}
    # A sheet's bands one after the other, the top one first.
    later = sorted((f for f in files_of if f not in first),
                   key=lambda f: (min(rank.get(n, len(rank)) for n in files_of[f]), band_of[f]))
    return texts + first, later


def compress(path):
    """FILE.br and FILE.gz beside FILE when they save a tenth or more; their sizes."""
    with open(path, "rb") as f:
        data = f.read()
    sizes = {}
    gz = gzip.compress(data, 9, mtime=0)
    if len(gz) <= 0.9 * len(data):
        with open(path + ".gz", "wb") as f:
            f.write(gz)
        sizes["gz"] = len(gz)
        br = subprocess.run(["brotli", "-q", "11", "-c", path], check=True, capture_output=True).stdout
        with open(path + ".br", "wb") as f:
            f.write(br)
        sizes["br"] = len(br)
    return sizes


def main():
    ap = argparse.ArgumentParser()
    for name in ("assets", "catalogue", "wasm", "page", "icons", "out"):
        ap.add_argument("--" + name, required=True)
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    site = a.out
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(os.path.join(site, "icons"))
    first, later = pack_assets(a.assets, a.catalogue, os.path.join(site, "assets"), a.jobs)
    # Every file of the page's folder but the two written below from templates.
    page = sorted(n for n in os.listdir(a.page) if n not in ("index.html", "sw.js")
                  and os.path.isfile(os.path.join(a.page, n)))
    for n in page:
        shutil.copyfile(os.path.join(a.page, n), os.path.join(site, n))
    for n in ("tarot.js", "tarot.wasm"):
        shutil.copyfile(os.path.join(a.wasm, n), os.path.join(site, n))
    for n in ("icon-192.png", "icon-512.png"):
        shutil.copyfile(os.path.join(a.icons, n), os.path.join(site, "icons", n))

    def entry(rel):
        path = os.path.join(site, rel)
        with open(path, "rb") as f:
            data = f.read()
        e = {"path": rel, "v": digest(data), "bytes": len(data)}
        e.update(compress(path))
        return e

    # What the app reads, in the order the page asks for it.
    # A file that follows the start is there from the start as its first bytes:
    # a picture's header gives the app its size.
    def later_entry(n):
        with open(os.path.join(site, "assets", n), "rb") as f:
            head = f.read(30)
        return dict(entry("assets/" + n), asset=n, later=True, head=base64.b64encode(head).decode())
    app_files = [entry(n) for n in FIRST] + [dict(entry("assets/" + n), asset=n) for n in first] \
        + [later_entry(n) for n in later]
    icons = [entry(n) for n in ("icons/icon-192.png", "icons/icon-512.png")]
    # The manifest names the icons under the same addresses as the page does,
    # so the browser fetches each once.
    with open(os.path.join(site, "manifest.webmanifest")) as f:
        text = f.read()
    for e in icons:
        text = text.replace(f'"{e["path"]}"', f'"{e["path"]}?v={e["v"]}"')
    with open(os.path.join(site, "manifest.webmanifest"), "w") as f:
        f.write(text)
    loaded = [n for n in page if n != "manifest.webmanifest"]  # what the page itself loads
    page_files = [entry(n) for n in loaded + ["manifest.webmanifest"]] + icons
    versions = {e["path"]: e["v"] for e in page_files}

    with open(os.path.join(a.page, "index.html")) as f:
        html = f.read()
    for rel, v in versions.items():
        html = html.replace(f'"{rel}"', f'"{rel}?v={v}"')
    html = html.replace("@FILES@", json.dumps(app_files, separators=(",", ":")))
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write(html)
    index = entry("index.html")

    # The service worker keeps every file under its versioned address; it is
    # itself checked for a change by the browser at each visit.
    with open(os.path.join(a.page, "sw.js")) as f:
        sw = f.read()
    # Installed at once: the page and what it loads itself (the visit that
    # installs has them in the browser's cache). The manifest, the icons and
    # the app's files are kept as the page fetches them.
    shell = ["./"] + [f"{e['path']}?v={e['v']}" for e in page_files[:len(loaded)]]
    every = ["./"] + [f"{e['path']}?v={e['v']}" for e in page_files + app_files]
    sw = sw.replace("@SHELL@", json.dumps(shell)).replace("@FILES@", json.dumps(every))
    sw = sw.replace("@VERSION@", digest((index["v"] + json.dumps(every)).encode()))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(sw)
    compress(os.path.join(site, "sw.js"))
    size = lambda e: e.get("br", e["bytes"])
    before = sum(size(e) for e in app_files + page_files[:len(loaded)] if not e.get("later")) + size(index)
    every_byte = sum(size(e) for e in app_files + page_files) + size(index)
    print(f"web pack: {len(app_files)} files for the app; brotli, {before / 1e6:.2f} MB before the menu, "
          f"{every_byte / 1e6:.2f} MB in all")
    return 0


if __name__ == "__main__":
    sys.exit(main())
