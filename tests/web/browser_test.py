#!/usr/bin/env python3
"""End-to-end test of the browser build in Debian's headless Chromium.

Serves the built site from 127.0.0.1, drives a phone-sized page with touches
over the DevTools protocol, and checks: a first visit downloads at most 1.5 MB
before the main menu and each file once, and a returning visit after a new
build only the files that changed; the main menu shows; a tap on the card
of the day shows the day's card for the given date; a spread deals and a turned
card opens its popup; the back gesture is the back key; the page's language
follows the browser; the state JSON equals the headless program's for the same
script, date and seed; the manifest and service worker pass Chromium's
installability check; the app starts again with the server gone (offline); a
failed download says so and its button fetches what was missing.

Writes screenshots and the measured figures (load time, frame time, memory,
download size) into --out; nothing here asserts on speed.
"""
import argparse
import functools
import gzip
import http.server
import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from cdp import CdpError, Chromium  # noqa: E402
from web_serve import Handler  # noqa: E402

DATE, SEED = "2026-12-24", "7"
PHONE_W, PHONE_H = 915, 412  # a phone held sideways, in CSS pixels

# Screen-space positions (1024 x 600) of what the test touches.
CARD_OF_THE_DAY = (716, 324)
SPREADS = (716, 232)
CELTIC_CROSS = (336, 450)
CONTINUE = (512, 478)
A_CARD = (96, 300)
MENU = (60, 45)

from checks import check, failures  # noqa: E402

# Bytes a first visit may download before the main menu, the page and its icons
# included, as served with brotli.
BEFORE_MENU_BUDGET = 1_500_000


class SlowHandler(Handler):
    """Sends files at about 6 MB a second, as a phone's connection might."""

    def copyfile(self, source, outputfile):
        while True:
            chunk = source.read(64 * 1024)
            if not chunk:
                break
            outputfile.write(chunk)
            time.sleep(0.01)


class SiteHandler(Handler):
    """The site as a static host set up as docs/web.md says serves it: FILE.br or
    FILE.gz in place of FILE to a browser that accepts it. Notes each file it
    sends (a revalidation answered 304 sends none) with its bytes; a path in
    `failing` gets a 503 while it is there."""

    def __init__(self, request, client_address, server, directory=None):
        # The server's `site`, when set, replaces the folder: a new build at the same address.
        super().__init__(request, client_address, server, directory=getattr(server, "site", None) or directory)

    def send_head(self):
        self.asked_at = time.monotonic()
        path = self.path.split("?")[0]
        if path in self.server.failing:
            self.send_error(503)
            return None
        local = self.translate_path(self.path)
        accept = self.headers.get("Accept-Encoding", "")
        for encoding, ext in (("br", ".br"), ("gzip", ".gz")):
            if encoding in accept and os.path.isfile(local + ext):
                f = open(local + ext, "rb")
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(local))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return f
        return super().send_head()

    def copyfile(self, source, outputfile):
        sent = 0
        while True:
            chunk = source.read(64 * 1024)
            if not chunk:
                break
            outputfile.write(chunk)
            sent += len(chunk)
        self.server.requests.append(self.path.split("?")[0])
        self.server.sent.append(sent)
        self.server.log.append((self.asked_at, sent))


class Server:
    def __init__(self, site, handler_class=SiteHandler):
        handler = functools.partial(handler_class, directory=site)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.quiet = True
        self.httpd.requests, self.httpd.sent, self.httpd.log, self.httpd.failing = [], [], [], set()
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class App:
    """The page of the app, seen through window.tarot."""

    def __init__(self, page):
        self.page = page

    def open(self, url):
        self.page.navigate(url)
        self.page.wait_for("window.tarot && tarot.timings.started", timeout=120)

    def state(self):
        return json.loads(self.page.evaluate("tarot.run('state -')"))

    def wait_room(self, room, timeout=30):
        return self.page.wait_for(f"tarot.state().room === {json.dumps(room)} && performance.now()", timeout)

    def wait_kind(self, kind, timeout=30):
        self.page.wait_for(f"tarot.state().objects.some(o => o.kind === {json.dumps(kind)})", timeout)

    def tap(self, x, y):
        """Touches the screen point (x, y) of the app's 1024 x 600 screen."""
        r = self.page.evaluate(
            "(() => { const r = canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
        left, top, w, h = r
        scale = min(w / 1024, h / 600)
        px = left + (w - 1024 * scale) / 2 + x * scale
        py = top + (h - 600 * scale) / 2 + y * scale
        self.page.tap(px, py)


def new_build(site, dest, changed):
    """A copy of the site as the next build would make it with one file changed:
    its content, its version in the page and in the service worker."""
    import hashlib
    import shutil
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(site, dest)
    path = os.path.join(dest, changed)
    old = hashlib.sha256(open(path, "rb").read()).hexdigest()[:12]
    with open(path, "ab") as f:
        f.write(b"\n")
    new = hashlib.sha256(open(path, "rb").read()).hexdigest()[:12]
    for ext in (".br", ".gz"):
        if os.path.exists(path + ext):
            os.unlink(path + ext)
    for name in ("index.html", "sw.js"):
        p = os.path.join(dest, name)
        text = open(p).read().replace(old, new)
        open(p, "w").write(text)
        for ext in (".br", ".gz"):
            if os.path.exists(p + ext):
                os.unlink(p + ext)
    return dest


def headless_states(tarot, assets, script, lang="en"):
    out = subprocess.run([tarot, "--headless", "--lang", lang, "--date", DATE, "--seed", SEED, "--assets", assets,
                          "--script", "-"], input=script, capture_output=True, text=True, check=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def phone(page, portrait=False):
    w, h = (PHONE_H, PHONE_W) if portrait else (PHONE_W, PHONE_H)
    page.send("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=1, mobile=True,
              screenOrientation={"type": "portraitPrimary" if portrait else "landscapePrimary",
                                 "angle": 0 if portrait else 90})
    page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--tarot", required=True, help="the desktop program, for the headless comparison")
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    shot = lambda page, name: (page.screenshot(os.path.join(a.out, name + ".png")), print("     screenshot " + name))
    figures = {}

    sizes = {}
    for folder, _, names in os.walk(a.site):
        for name in sorted(names):
            path = os.path.join(folder, name)
            data = open(path, "rb").read()
            sizes[os.path.relpath(path, a.site)] = {"bytes": len(data), "gzip": len(gzip.compress(data, 9))}
    figures["download_bytes"] = sum(s["bytes"] for s in sizes.values())
    figures["download_gzip_bytes"] = sum(s["gzip"] for s in sizes.values())
    figures["files"] = sizes

    server = Server(a.site)
    base = f"http://127.0.0.1:{server.port}/"
    browser = Chromium(PHONE_W, PHONE_H)
    try:
        page = browser.page()
        page.send("Page.enable")
        page.send("Runtime.enable")
        page.send("Performance.enable")
        phone(page)
        app = App(page)

        # --- the main menu, by touch --------------------------------------------------
        app.open(f"{base}?lang=en&date={DATE}&seed={SEED}")
        menu_at = app.wait_room("rm_main", timeout=60)
        # What came before the main menu: every file asked for before the page
        # began on the rest, which it does once the menu shows.
        rest_at = page.wait_for("tarot.timings.rest", timeout=10)
        offset = time.monotonic() - page.evaluate("performance.now()") / 1000
        time.sleep(0.5)
        before_menu = sum(n for t, n in list(server.httpd.log) if t < offset + rest_at / 1000)
        figures["bytes_before_main_menu"] = before_menu
        check(before_menu <= BEFORE_MENU_BUDGET and rest_at >= menu_at - 200,
              f"a first visit downloads {before_menu / 1e6:.2f} MB before the main menu, the rest after it "
              f"(budget {BEFORE_MENU_BUDGET / 1e6} MB)")
        figures["page_load_to_main_menu_ms"] = round(menu_at)
        figures["page_load_to_app_started_ms"] = round(page.evaluate("tarot.timings.started"))
        time.sleep(0.5)
        shot(page, "main_menu")
        texts = [t["text"] for t in app.state()["texts"]]
        check("Card of the day" in texts, "the main menu shows, in English")

        # A second finger is ignored: the first, on no button, owns the touch.
        def at(x, y):
            r = page.evaluate("(() => { const r = canvas.getBoundingClientRect(); "
                              "return [r.left, r.top, r.width, r.height]; })()")
            s = min(r[2] / 1024, r[3] / 600)
            return {"x": r[0] + (r[2] - 1024 * s) / 2 + x * s, "y": r[1] + (r[3] - 600 * s) / 2 + y * s}
        first, second = dict(at(500, 560), id=1), dict(at(*CARD_OF_THE_DAY), id=2)
        page.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[first])
        time.sleep(0.05)
        page.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[first, second])
        time.sleep(0.1)
        # The second lifts first, over the button; then the first, over nothing.
        page.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[second])
        time.sleep(0.05)
        page.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        time.sleep(0.5)
        check(app.state()["room"] == "rm_main", "a second finger is ignored")

        app.tap(*CARD_OF_THE_DAY)
        app.wait_room("rm_cardoftheday")
        time.sleep(1.5)
        shot(page, "card_of_the_day")
        seen = {o["kind"]: o for o in app.state()["objects"]}
        want = {o["kind"]: o for o in headless_states(
            a.tarot, a.assets, f"frames 200\ntap {CARD_OF_THE_DAY[0]} {CARD_OF_THE_DAY[1]}\nframes 90\nstate -\n")[-1]
            ["objects"]}
        same_card = (seen["texto_cardoftheday"]["fields"]["carta_id"] == want["texto_cardoftheday"]["fields"]["carta_id"]
                     and seen["cartas_cardoftheday"]["subimage"] == want["cartas_cardoftheday"]["subimage"])
        check(same_card, f"a tap on the card of the day shows the day's card for {DATE} "
                         f"({seen['texto_cardoftheday']['fields']['nombre_carta']})")

        app.tap(*MENU)
        app.wait_room("rm_main")
        time.sleep(0.3)

        # --- a spread, by touch --------------------------------------------------------
        app.tap(*SPREADS)
        app.wait_room("rm_tarotreading")
        time.sleep(0.3)
        app.tap(*CELTIC_CROSS)
        app.wait_room("rm_thecelticcross_explain")
        time.sleep(0.3)
        app.tap(*CONTINUE)
        app.wait_room("rm_thecelticcross")
        # Every card back faded in: the deal is over.
        page.wait_for("tarot.state().objects.filter(o => o.kind === 'thecelticcross_cardback')"
                      ".every(o => o.alpha >= 1)", timeout=60)
        shot(page, "celtic_cross_dealt")
        check(True, "the Celtic cross deals its ten cards")
        app.tap(*A_CARD)
        app.wait_kind("thecelticcross_cartas")
        # The face opens its popup once it has turned over: wait for its scale to settle.
        scale = lambda: next(o["xscale"] for o in app.state()["objects"] if o["kind"] == "thecelticcross_cartas")
        previous, end = None, time.monotonic() + 20
        while time.monotonic() < end:
            now = scale()
            if now > 0 and now == previous:
                break
            previous = now
            time.sleep(0.3)
        app.tap(*A_CARD)
        app.wait_kind("popup")
        time.sleep(1.5)  # the last 120 callbacks: the popup growing open, then open
        figures["callback_ms_celtic_cross_popup_mean"] = round(page.evaluate("Module._tarot_callback_ms(0)"), 2)
        figures["callback_ms_celtic_cross_popup_max"] = round(page.evaluate("Module._tarot_callback_ms(1)"), 2)
        shot(page, "celtic_cross_popup")
        popup_text = next((t["text"] for t in app.state()["texts"] if "____" in t["text"]), "")
        check(bool(popup_text), "a turned card opens its popup (" + popup_text.split("\r")[0] + ")")

        # Frame time on this, the busiest screen: 120 frames run back to back
        # (update and drawing), the GPU's work finished before the clock stops.
        frame_ms = page.evaluate("""(() => {
            const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
            const t0 = performance.now();
            tarot.run('frames 120');
            if (gl) gl.finish();
            return (performance.now() - t0) / 120;
        })()""")
        figures["frame_ms_celtic_cross_popup"] = round(frame_ms, 2)
        intervals = page.evaluate("""new Promise(done => {
            const t = []; const f = (now) => { t.push(now); if (t.length < 121) requestAnimationFrame(f);
              else done(t.slice(1).map((v, i) => v - t[i])); }; requestAnimationFrame(f); })""")
        intervals.sort()
        figures["animation_frame_interval_ms_median"] = round(intervals[len(intervals) // 2], 2)
        metrics = {m["name"]: m["value"] for m in page.send("Performance.getMetrics")["metrics"]}
        figures["js_heap_used_bytes"] = int(metrics.get("JSHeapUsedSize", 0))
        figures["wasm_memory_bytes"] = page.evaluate("Module.HEAP8.length")
        figures["wasm_malloc_in_use_bytes"] = int(page.evaluate("Module._tarot_heap_bytes()"))

        # A hidden page runs no frames; shown again, it goes on.
        hide = """(hidden => { Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
                   document.dispatchEvent(new Event('visibilitychange')); })"""
        page.evaluate(hide + "(true)")
        f0 = app.state()["frame"]
        time.sleep(0.5)
        f1 = app.state()["frame"]
        page.evaluate(hide + "(false)")
        time.sleep(0.5)
        f2 = app.state()["frame"]
        check(f1 == f0 and f2 > f1, f"a hidden page runs no frames ({f0} -> {f1} hidden, {f2} shown again)")

        # --- installable, and offline through the service worker -------------------------
        errors = page.send("Page.getInstallabilityErrors")["installabilityErrors"]
        check(errors == [], "Chromium's installability check passes" + (f" ({errors})" if errors else ""))
        manifest = page.send("Page.getAppManifest")
        check(not manifest.get("errors"), "the manifest parses without errors")
        cached = page.wait_for("""navigator.serviceWorker.ready.then(() => caches.keys()).then(keys =>
            keys.length === 1 && caches.open(keys[0]).then(c => c.keys()).then(r => r.length))""", timeout=60)
        check(cached >= 10, f"the service worker cached the app's {cached} files")
        # Everything has come down by now, each file once: the service worker
        # kept what the page fetched rather than fetch it again.
        page.wait_for("tarot.timings.everything", timeout=120)
        every = page.evaluate("JSON.parse(document.getElementById('files').textContent).length")
        page.wait_for(f"caches.open('tarot-files').then(c => c.keys()).then(k => k.length >= {every})", timeout=60)
        counts = {}
        for path in server.httpd.requests:
            counts[path] = counts.get(path, 0) + 1
        twice = {p: n for p, n in counts.items() if n > 1}
        figures["bytes_first_visit"] = sum(server.httpd.sent)
        unfetched = [p for p in page.evaluate(
            "JSON.parse(document.getElementById('files').textContent).map(f => '/' + f.path)") if p not in counts]
        check(not twice and not unfetched,
              f"a first visit fetches each of its {len(counts)} files once "
              f"({figures['bytes_first_visit'] / 1e6:.2f} MB in all)" + (f"; more than once: {twice}" if twice else "")
              + (f"; never: {unfetched}" if unfetched else ""))

        # --- back: on the main menu the app's back key closes it, and the page goes back
        app.tap(*MENU)
        app.wait_room("rm_main")
        time.sleep(0.3)
        page.evaluate("history.back()")
        try:
            page.wait_for("location.href === 'about:blank'", timeout=10)
            check(True, "the browser's back is the app's back key (on the main menu it leaves the app)")
        except CdpError:
            check(False, "the browser's back is the app's back key (on the main menu it leaves the app)")

        # --- a new build with one file changed: a returning visit fetches that one
        # (and the page and its service worker), nothing else -----------------------------
        server.httpd.site = new_build(a.site, os.path.join(a.out, "site-next"), "assets/LICENSES")
        asked = len(server.httpd.requests)
        app.open(f"{base}?lang=en&date={DATE}&seed={SEED}")
        app.wait_room("rm_main", timeout=60)
        page.wait_for("tarot.timings.everything", timeout=60)
        time.sleep(2)  # the new service worker installs meanwhile
        fetched = sorted(set(server.httpd.requests[asked:]) - {"/", "/sw.js"})
        check(fetched == ["/assets/LICENSES"],
              f"a new build with one file changed: a returning visit downloads that one file ({fetched})")

        # --- the browser's language ----------------------------------------------------
        page.send("Emulation.setUserAgentOverride", userAgent=page.evaluate("navigator.userAgent"),
                  acceptLanguage="es-MX,es;q=0.9,en;q=0.5")
        app.open(f"{base}?date={DATE}&seed={SEED}")
        app.wait_room("rm_main", timeout=60)
        g = app.state()["globals"]
        check(page.evaluate("navigator.languages[0]") == "es-MX" and g.get("idioma") == "es",
              "with no ?lang= the app takes the browser's language (es-MX: Spanish)")
        time.sleep(0.3)
        shot(page, "main_menu_es")

        # --- offline ---------------------------------------------------------------------
        server.stop()
        app.open(f"{base}?lang=en&date={DATE}&seed={SEED}")
        app.wait_room("rm_main", timeout=60)
        check(True, "the app starts again with the server gone (service worker)")
        shot(page, "offline_main_menu")

        # --- the state equals the headless program's -----------------------------------------
        # (served by the service worker now: automation mode is a page option)
        script = (f"frames 200\ntap {SPREADS[0]} {SPREADS[1]}\nframes 60\nstate -\n"
                  f"tap {CELTIC_CROSS[0]} {CELTIC_CROSS[1]}\nframes 60\ntap {CONTINUE[0]} {CONTINUE[1]}\n"
                  f"frames 700\ntap {A_CARD[0]} {A_CARD[1]}\nframes 120\ntap {A_CARD[0]} {A_CARD[1]}\nframes 60\n"
                  "back\nframes 5\nstate -\n")
        app.open(f"{base}?automation=1&lang=en&date={DATE}&seed={SEED}")
        out = page.evaluate(f"tarot.run({json.dumps(script)})")
        browser_states = [json.loads(line) for line in out.splitlines() if line.strip()]
        headless = headless_states(a.tarot, a.assets, script)
        same = browser_states == headless
        if not same:
            for i, (b, h) in enumerate(zip(browser_states, headless)):
                for k in h:
                    if b.get(k) != h.get(k):
                        print(f"     state {i}: '{k}' differs:\n       browser  {json.dumps(b.get(k))[:300]}\n"
                              f"       headless {json.dumps(h.get(k))[:300]}")
        check(same and len(headless) == 2, "the state JSON equals the headless program's for the same script")

        # --- portrait: the page asks to turn the phone ----------------------------------------
        phone(page, portrait=True)
        time.sleep(0.3)
        check(page.evaluate("getComputedStyle(document.getElementById('turn')).display") == "flex",
              "held upright, the page asks to turn the phone")
        shot(page, "portrait")

        # --- the loading bar: a first visit (a new origin, so no service worker yet)
        # from a slow server -------------------------------------------------------------
        phone(page)
        slow = Server(a.site, SlowHandler)
        page.navigate(f"http://127.0.0.1:{slow.port}/?lang=es")
        shown = page.wait_for("(() => { const v = Number(document.querySelector('#loading .bar')"
                              ".getAttribute('aria-valuenow')); return v >= 20 && v <= 80 && v; })()",
                              timeout=30, interval=0.02)
        shot(page, "loading")
        page.wait_for("window.tarot && tarot.timings.started", timeout=60)
        check(bool(shown), f"the loading bar shows the download's progress ({shown} %)")
        slow.stop()

        # --- a failed download says what happened, and the button tries again -------
        broken = Server(a.site)
        broken.httpd.failing.add("/assets/sprites/spr_fondo.webp")
        page.navigate(f"http://127.0.0.1:{broken.port}/?lang=en")
        message = page.wait_for("document.getElementById('loading').classList.contains('failed') && "
                                "!document.querySelector('#loading .retry').hidden && "
                                "document.querySelector('#loading .status').textContent", timeout=60)
        shot(page, "download_failed")
        check("spr_fondo.webp" in message and "503" in message,
              f"a failed download shows what happened and a button to try again ({message})")
        broken.httpd.failing.clear()
        fetched = len(broken.httpd.requests)
        page.evaluate("document.querySelector('#loading .retry').click()")
        page.wait_for("window.tarot && tarot.timings.started", timeout=60)
        again = broken.httpd.requests[fetched:]
        check("/assets/sprites/spr_fondo.webp" in again and "/tarot.wasm" not in again,
              "the button fetches what was missing, and only that, and the app starts")
        broken.stop()
    finally:
        browser.close()
        try:
            server.stop()
        except Exception:
            pass

    with open(os.path.join(a.out, "figures.json"), "w") as f:
        json.dump(figures, f, indent=2)
    print("figures: " + json.dumps({k: v for k, v in figures.items() if k != "files"}))
    if failures:
        print(f"{len(failures)} browser check(s) failed")
        return 1
    print("browser test: all green")
    return 0


if __name__ == "__main__":
    sys.exit(main())
