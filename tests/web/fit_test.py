#!/usr/bin/env python3
"""The browser build on every phone and window: one page in Debian's headless
Chromium, resized and given each device pixel ratio in turn (not reloaded),
must each time show the headless program's frame filling its letterbox, draw
at the density the one rule gives, and take a tap on the button drawn under
the finger. A tablet held upright shows the app instead of asking to be turned.

    fit_test.py --site DIR --tarot PROGRAM --assets DIR [--out DIR]
"""
import argparse
import base64
import functools
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from cdp import Chromium  # noqa: E402
from web_serve import Handler  # noqa: E402

DATE, SEED = "2026-12-24", "7"
CARD_OF_THE_DAY = (716, 324)
MENU = (60, 45)

# (CSS width, CSS height, device pixel ratio): a phone held sideways at every
# ratio phones have, then the shapes of phones, tablets and desktop windows.
PAGES = [(915, 412, r) for r in (1, 1.5, 2, 2.625, 3, 3.5)] + [
    (640, 360, 3), (667, 375, 2), (740, 360, 4), (915, 412, 2.625), (932, 430, 3),
    (1024, 768, 2), (1180, 820, 2), (820, 1180, 2), (1920, 1080, 1)]

# The mean difference, out of 255, between the letterbox and the headless frame
# shrunk to the same small size. Drawing at density 2 changes a few edge pixels;
# a picture in the wrong place differs everywhere.
MOST_DIFFERENCE = 10

from checks import check, failures  # noqa: E402


def density_rule(pixel_w, pixel_h):
    """The engine's rule: 2 from a letterbox 1.25 times the 1024 x 600 screen."""
    return 2 if min(pixel_w / 1024, pixel_h / 600) >= 1.25 - 1e-9 else 1


def letterbox(pixel_w, pixel_h):
    s = min(pixel_w / 1024, pixel_h / 600)
    w, h = min(pixel_w, round(1024 * s)), min(pixel_h, round(600 * s))
    return (pixel_w - w) // 2, (pixel_h - h) // 2, w, h


# Draws the letterbox of the page's screenshot and the headless frame at the
# same small size, and answers their mean difference per channel.
COMPARE = """
(async (shot, frame, box) => {
  const load = (b64) => new Promise((ok, no) => {
    const i = new Image(); i.onload = () => ok(i); i.onerror = no; i.src = 'data:image/png;base64,' + b64; });
  const [a, b] = await Promise.all([load(shot), load(frame)]);
  const w = 256, h = 150;
  const pixels = (img, sx, sy, sw, sh) => {
    const c = document.createElement('canvas'); c.width = w; c.height = h;
    const g = c.getContext('2d'); g.imageSmoothingQuality = 'high';
    g.drawImage(img, sx, sy, sw, sh, 0, 0, w, h);
    return g.getImageData(0, 0, w, h).data;
  };
  const k = a.width / innerWidth;  // screenshot pixels per CSS pixel
  const p = pixels(a, box[0] * k, box[1] * k, box[2] * k, box[3] * k), q = pixels(b, 0, 0, 1024, 600);
  let sum = 0;
  for (let i = 0; i < p.length; i += 4) sum += Math.abs(p[i] - q[i]) + Math.abs(p[i+1] - q[i+1]) + Math.abs(p[i+2] - q[i+2]);
  return sum / (w * h * 3);
})
"""


def headless_frame(tarot, assets):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "frame.png")
        script = (f"frames 200\ntap {CARD_OF_THE_DAY[0]} {CARD_OF_THE_DAY[1]}\nframes 90\nscreenshot {path}\n")
        subprocess.run([tarot, "--headless", "--lang", "en", "--date", DATE, "--seed", SEED, "--assets", assets,
                        "--script", "-"], input=script, text=True, check=True, capture_output=True)
        with open(path, "rb") as f:
            return base64.b64encode(f.read()).decode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--tarot", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", default="")
    a = ap.parse_args()
    if a.out:
        os.makedirs(a.out, exist_ok=True)
    frame = headless_frame(a.tarot, a.assets)

    handler = functools.partial(Handler, directory=a.site)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    httpd.quiet = True
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    browser = Chromium(1920, 1180)
    try:
        page = browser.page()
        page.send("Page.enable")
        page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

        def size(w, h, ratio):
            page.send("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=ratio, mobile=True,
                      screenOrientation={"type": "portraitPrimary" if h > w else "landscapePrimary",
                                         "angle": 0 if h > w else 90})

        def room():
            return json.loads(page.evaluate("tarot.run('state -')"))["room"]

        def wait_room(name, timeout=20):
            page.wait_for(f"tarot.state().room === {json.dumps(name)}", timeout)

        def canvas_box():
            return page.evaluate("(() => { const r = canvas.getBoundingClientRect(); "
                                 "return [r.left, r.top, r.width, r.height, canvas.width, canvas.height]; })()")

        def tap(x, y):
            left, top, w, h, pw, ph = canvas_box()
            bl, bt, bw, bh = letterbox(pw, ph)
            k = w / pw  # CSS pixels per canvas pixel
            page.tap(left + (bl + x * bw / 1024) * k, top + (bt + y * bh / 600) * k)

        w0, h0, r0 = PAGES[0]
        size(w0, h0, r0)
        page.navigate(f"http://127.0.0.1:{httpd.server_address[1]}/?lang=en&date={DATE}&seed={SEED}")
        page.wait_for("window.tarot && tarot.timings.started", timeout=120)
        wait_room("rm_main", 60)
        tap(*CARD_OF_THE_DAY)
        wait_room("rm_cardoftheday")

        for w, h, ratio in PAGES:
            what = f"{w} x {h} at {ratio}"
            size(w, h, ratio)
            want_w, want_h = round(w * ratio), round(h * ratio)
            try:
                page.wait_for(f"Math.abs(canvas.width - {want_w}) <= 1 && Math.abs(canvas.height - {want_h}) <= 1",
                              timeout=10)
            except Exception:
                pass
            time.sleep(0.6)  # a few frames at the new size
            left, top, cw, ch, pw, ph = canvas_box()
            check(abs(pw - want_w) <= 1 and abs(ph - want_h) <= 1,
                  f"{what}: the canvas has the page's device pixels ({pw} x {ph})")
            density = page.evaluate("Module._tarot_density()")
            check(density == density_rule(pw, ph), f"{what}: drawn at density {density}")
            if h > w:
                check(page.evaluate("getComputedStyle(document.getElementById('turn')).display") == "none",
                      f"{what}: upright, a tablet shows the app")
            shot = page.send("Page.captureScreenshot", format="png")["data"]
            if a.out:
                with open(os.path.join(a.out, f"fit_{w}x{h}_{ratio}.png"), "wb") as f:
                    f.write(base64.b64decode(shot))
            bl, bt, bw, bh = letterbox(pw, ph)
            k = cw / pw
            box = [left + bl * k, top + bt * k, bw * k, bh * k]
            diff = page.evaluate(f"{COMPARE}({json.dumps(shot)}, {json.dumps(frame)}, {json.dumps(box)})")
            check(diff is not None and diff < MOST_DIFFERENCE,
                  f"{what}: the letterbox shows the headless frame (mean difference {diff:.1f})")
            # A tap lands on the button drawn under it, and on the way back.
            tap(*MENU)
            try:
                wait_room("rm_main", 10)
            except Exception:
                pass
            check(room() == "rm_main", f"{what}: a tap on the home button lands")
            tap(*CARD_OF_THE_DAY)
            try:
                wait_room("rm_cardoftheday", 10)
            except Exception:
                pass
            check(room() == "rm_cardoftheday", f"{what}: a tap on the card of the day lands")
            time.sleep(1)  # the card grows for half a second, then the screen rests
    finally:
        browser.close()
        httpd.shutdown()
    if failures:
        print(f"{len(failures)} fit check(s) failed")
        return 1
    print("fit test: all green")
    return 0


if __name__ == "__main__":
    sys.exit(main())
