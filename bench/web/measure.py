#!/usr/bin/env python3
"""What the browser build costs a phone, in one run (see bench/README.md).

  measure.py --site build-web/site [--lighthouse DIR] [--out FILE.json]

Serves the site from 127.0.0.1 through a link shaped here, at the server, as a
slow 4G phone's: 1.6 Mbit/s shared by every request, and 150 ms before each
answer (the service worker's fetches bypass the browser's own network
emulation, so the shaping cannot be left to it). Each file goes out as the
site holds it, FILE.br or FILE.gz when the browser accepts it. Then, in
Chromium as a 915 x 412 touch phone, at 1x and at 4x CPU throttling:

- cold (a first visit: a new profile) and warm (the visit after, with the
  service worker's copies): the time to the main menu, the bytes before it and,
  cold, the bytes of the whole visit once everything has come down, and the
  longest main-thread task between the menu and then;
- once everything has come down, a tour of the busiest screens (a spread dealt
  and a card's popup opened, the card browser opened), each picture drawn for
  the first time: the longest main-thread task, and the frames (animation
  callbacks) longer than 16.7 ms and 50 ms;
- with --lighthouse (a folder where `npm i -E lighthouse@12.2.3` was run),
  Lighthouse's mobile scores for performance, best practices and SEO, on the
  same server without the shaping (Lighthouse simulates its own slow 4G).

Works on any build of the site, older ones included, to compare before and after.
"""
import argparse
import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import browser_test as bt  # noqa: E402
from cdp import Chromium  # noqa: E402

RATE = 1.6e6 / 8  # bytes a second, shared
LATENCY = 0.150   # seconds before each answer


class Link:
    """One shared pipe: each chunk waits for its turn at RATE bytes a second."""

    def __init__(self):
        self.lock = threading.Lock()
        self.free_at = 0.0
        self.sent = []  # (time the chunk was through, bytes)

    def send(self, out, chunk):
        with self.lock:
            start = max(time.monotonic(), self.free_at)
            self.free_at = start + len(chunk) / RATE
            done = self.free_at
        delay = done - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        out.write(chunk)
        with self.lock:
            self.sent.append((time.monotonic(), len(chunk)))


class ShapedHandler(bt.SiteHandler):
    def send_head(self):
        time.sleep(LATENCY)
        return super().send_head()

    def copyfile(self, source, outputfile):
        link = self.server.link
        while True:
            chunk = source.read(16 * 1024)
            if not chunk:
                break
            if link:
                link.send(outputfile, chunk)
            else:
                outputfile.write(chunk)


# Collected in the page from its first script on: long tasks and frame lengths.
PROBE = """
window.__bench = { tasks: [], frames: [] };
try {
  new PerformanceObserver((l) => { for (const e of l.getEntries())
    window.__bench.tasks.push([e.startTime, e.duration]); }).observe({ type: 'longtask', buffered: true });
} catch (e) {}
(() => { let last = 0; const f = (now) => { if (last) window.__bench.frames.push([now, now - last]);
  last = now; requestAnimationFrame(f); }; requestAnimationFrame(f); })();
"""


def tour(app, page):
    """The busiest screens, by touch, as a person goes through them."""
    app.tap(*bt.SPREADS)
    app.wait_room("rm_tarotreading", timeout=120)
    time.sleep(0.5)
    app.tap(*bt.CELTIC_CROSS)
    app.wait_room("rm_thecelticcross_explain", timeout=120)
    time.sleep(0.5)
    app.tap(*bt.CONTINUE)
    app.wait_room("rm_thecelticcross", timeout=120)
    page.wait_for("tarot.state().objects.filter(o => o.kind === 'thecelticcross_cardback')"
                  ".every(o => o.alpha >= 1)", timeout=120, interval=0.3)
    app.tap(*bt.A_CARD)
    time.sleep(2.5)
    app.tap(*bt.A_CARD)
    time.sleep(2.5)
    page.evaluate("history.back()")  # the app's back key: the popup closes
    time.sleep(1)
    app.tap(*bt.MENU)
    app.wait_room("rm_main", timeout=60)
    time.sleep(0.5)
    app.tap(716, 416)  # the card browser (its button on the main menu)
    time.sleep(3)


def visit(browser_page, url, cpu, link_server):
    page = browser_page
    page.send("Emulation.setCPUThrottlingRate", rate=cpu)
    link = link_server.httpd.link
    t0 = time.monotonic()
    page.navigate(url)
    app = bt.App(page)
    page.wait_for("window.tarot && tarot.timings && tarot.timings.started", timeout=300, interval=0.1)
    menu_ms = app.wait_room("rm_main", timeout=300)
    offset = time.monotonic() - page.evaluate("performance.now()") / 1000
    menu_at = offset + menu_ms / 1000
    before = sum(n for t, n in list(link.sent) if t <= menu_at and t >= t0)
    return app, {"menu_ms": round(menu_ms), "bytes_before_menu": before}


def after_menu(page, menu_ms):
    b = page.evaluate("window.__bench")
    tasks = [d for s, d in b["tasks"] if s > menu_ms]
    frames = [d for s, d in b["frames"] if s > menu_ms]
    return {"longest_task_ms": round(max(tasks, default=0)),
            "tasks_over_50ms": len(tasks),
            "frames": len(frames),
            # A callback interval of 16.7 ms is one frame on time; the margin
            # takes in the timer's jitter.
            "frames_over_16_7ms": sum(1 for d in frames if d > 16.7 * 1.2),
            "frames_over_50ms": sum(1 for d in frames if d > 50),
            "longest_frame_ms": round(max(frames, default=0))}


def run_cpu(site, cpu):
    server = bt.Server(site, ShapedHandler)
    server.httpd.link = Link()
    url = f"http://127.0.0.1:{server.port}/?lang=en&date={bt.DATE}&seed={bt.SEED}"
    browser = Chromium(bt.PHONE_W, bt.PHONE_H)
    out = {}
    try:
        page = browser.page()
        page.send("Page.enable")
        page.send("Runtime.enable")
        page.send("Page.addScriptToEvaluateOnNewDocument", source=PROBE)
        bt.phone(page)
        app, cold = visit(page, url, cpu, server)
        start_tasks = page.evaluate("window.__bench.tasks")
        cold["longest_task_before_menu_ms"] = round(max((d for s, d in start_tasks), default=0))
        # Everything down (a newer page says when; an older one has it all
        # already), so that the tour draws every picture, each for the first time.
        try:
            page.wait_for("!tarot.timings.rest || tarot.timings.everything", timeout=300, interval=0.5)
        except Exception:
            pass
        everything_ms = page.evaluate("performance.now()")
        cold["everything_ms"] = round(everything_ms)
        # While the rest comes down after the menu (the sheets are decoded as they arrive).
        arriving = [d for s, d in page.evaluate("window.__bench.tasks") if cold["menu_ms"] < s <= everything_ms]
        cold["longest_task_while_the_rest_arrives_ms"] = round(max(arriving, default=0))
        cold["tasks_over_50ms_while_the_rest_arrives"] = len(arriving)
        try:
            tour(app, page)
        except Exception as e:  # the figures so far still say something
            cold["tour_stopped"] = str(e)[:200]
        cold.update(after_menu(page, everything_ms))
        time.sleep(2)
        cold["bytes_whole_visit"] = sum(n for t, n in list(server.httpd.link.sent))
        out["cold"] = cold
        server.httpd.link = Link()
        _, warm = visit(page, url, cpu, server)
        warm["bytes_whole_visit"] = None
        time.sleep(3)
        warm["bytes_after_menu_3s"] = sum(n for t, n in list(server.httpd.link.sent)) - warm["bytes_before_menu"]
        out["warm"] = warm
    finally:
        browser.close()
        server.stop()
    return out


def lighthouse(site, folder):
    server = bt.Server(site)
    server.httpd.link = None
    cli = os.path.join(folder, "node_modules", "lighthouse", "cli", "index.js")
    flags = "--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking " \
            "--disable-component-update --disable-sync"
    if os.geteuid() == 0:
        flags += " --no-sandbox"
    report = os.path.join(folder, "report.json")
    try:
        subprocess.run(["node", cli, f"http://127.0.0.1:{server.port}/?lang=en", "--quiet",
                        "--chrome-path=" + (os.environ.get("CHROMIUM") or "/usr/bin/chromium"),
                        "--chrome-flags=" + flags, "--only-categories=performance,accessibility,best-practices,seo",
                        "--output=json", "--output-path=" + report], check=True, timeout=600)
    finally:
        server.stop()
    r = json.load(open(report))
    a = r["audits"]
    return {"performance": r["categories"]["performance"]["score"],
            "accessibility": r["categories"]["accessibility"]["score"],
            "best_practices": r["categories"]["best-practices"]["score"],
            "seo": r["categories"]["seo"]["score"],
            "total_blocking_time_ms": round(a["total-blocking-time"]["numericValue"]),
            "speed_index_s": round(a["speed-index"]["numericValue"] / 1000, 1),
            "interactive_s": round(a["interactive"]["numericValue"] / 1000, 1),
            "largest_contentful_paint_s": round(a["largest-contentful-paint"]["numericValue"] / 1000, 1),
            "failed": sorted(k for k, v in a.items() if v.get("score") is not None and v["score"] < 1
                             and v.get("scoreDisplayMode") == "binary")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--lighthouse", help="a folder holding node_modules/lighthouse")
    ap.add_argument("--out")
    ap.add_argument("--cpu", default="1,4")
    a = ap.parse_args()
    figures = {}
    for cpu in [int(c) for c in a.cpu.split(",")]:
        figures[f"cpu_{cpu}x"] = run_cpu(a.site, cpu)
        print(json.dumps({f"cpu_{cpu}x": figures[f"cpu_{cpu}x"]}), flush=True)
    if a.lighthouse:
        figures["lighthouse_mobile"] = lighthouse(a.site, a.lighthouse)
        print(json.dumps({"lighthouse_mobile": figures["lighthouse_mobile"]}), flush=True)
    if a.out:
        with open(a.out, "w") as f:
            json.dump(figures, f, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
