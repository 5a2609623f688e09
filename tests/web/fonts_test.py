#!/usr/bin/env python3
"""The browser build's fonts, cut down to the texts' characters, still hold every
character the captions and the card texts use; and the check that guards it
names the code point, the text and the font of a character a font lacks.

Takes the arguments every tests/web test takes; needs only --site.
"""
import argparse
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import pack  # noqa: E402

from checks import check, failures  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--tarot")
    ap.add_argument("--assets")
    ap.add_argument("--out")
    a = ap.parse_args()
    assets = os.path.join(a.site, "assets")
    catalogue = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "catalogue")
    chars = pack.text_characters(pack.text_files(assets, catalogue))
    with open(os.path.join(assets, "manifest.json")) as f:
        fonts = sorted({e["file"] for e in json.load(f)["fonts"].values()})
    for font in fonts:
        lacking = pack.missing_characters(os.path.join(assets, font), chars)
        check(not lacking, f"{font}, as served, holds the {len(chars)} characters of the texts"
                           + ("".join("\n       " + m for m in lacking[:10])))

    # A caption with a character no font of the app has.
    with tempfile.TemporaryDirectory() as tmp:
        text = os.path.join(tmp, "textos.ini")
        with open(text, "w", encoding="utf-8") as f:
            f.write("[menu]\ntitle=Tarot \u2603 del d\u00eda\n")
        found = pack.missing_characters(os.path.join(assets, fonts[0]), pack.text_characters([text]))
        check(len(found) == 1 and found[0].startswith("U+2603") and "textos.ini" in found[0]
              and os.path.basename(fonts[0]) in found[0],
              "a text holding a character the font lacks is named by code point, text and font"
              f" ({found[0] if found else 'nothing found'})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
