#!/usr/bin/env python3
"""The browser build as a screen reader meets it, in Debian's headless Chromium.

Walks a topic reading, the card of the day, the card browser and a spread using
only the buttons of the page's accessible mirror, found by their names in
Chromium's accessibility tree (Accessibility.getFullAXTree) and pressed through
it, never by a point of the screen. Checks that the reading's text in the tree
is the catalogue's, that the tree changes with each screen, and that the live
region says each new screen's heading.

Usage: a11y_test.py --site build-web/site --tarot build/app/tarot --out DIR
(the program writes the catalogue the texts are compared with).
"""
import argparse
import csv
import functools
import http.server
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from cdp import CdpError, Chromium  # noqa: E402
from web_serve import Handler  # noqa: E402

DATE, SEED = "2026-12-24", "7"
PHONE_W, PHONE_H = 915, 412

from checks import check, failures  # noqa: E402


def words(text):
    """Text as a screen reader says it: runs of white space are one space."""
    return re.sub(r"\s+", " ", text or "").strip()


class Server:
    def __init__(self, site):
        handler = functools.partial(Handler, directory=site)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.quiet = True
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def catalogue(tarot):
    """The card tables of the English catalogue, by key: {key: row}."""
    out = tempfile.mkdtemp(prefix="tarot-catalogue-")
    subprocess.run([tarot, "--export-catalogue", out], check=True, capture_output=True)
    # The store's CSV: the record id, then the table's columns in order.
    columns = {
        "arcanosMayores_en": ["id", "clave", "nombre", "descripcion", "simbolismo", "descripcionLarga",
                              "descripcionInversa", "salud", "amor", "amistad", "familia", "dinero", "trabajo"],
        "arcanosMenores_en": ["id", "clave", "nombre", "descripcion", "descripcionInversa"],
    }
    cards = {}
    for table, names in columns.items():
        with open(os.path.join(out, table + ".csv"), newline="", encoding="utf-8") as f:
            for row in csv.reader(f):
                record = dict(zip(names, row))
                cards[int(record["clave"])] = record
    return cards


class Tree:
    """The page's accessibility tree, as a screen reader is given it."""

    def __init__(self, page):
        self.page = page
        page.send("Accessibility.enable")
        page.send("DOM.enable")

    def nodes(self):
        self.page.send("DOM.getDocument", depth=-1)
        nodes = self.page.send("Accessibility.getFullAXTree")["nodes"]
        # In reading order: depth first from the root, as a screen reader walks it.
        by_id = {n["nodeId"]: n for n in nodes}
        out, stack = [], [nodes[0]["nodeId"]] if nodes else []
        while stack:
            n = by_id.get(stack.pop())
            if n is None:
                continue
            if not n.get("ignored"):
                out.append(n)
            stack.extend(reversed(n.get("childIds", [])))
        return out

    @staticmethod
    def role(n):
        return n.get("role", {}).get("value", "")

    @staticmethod
    def name(n):
        return n.get("name", {}).get("value", "")

    def buttons(self):
        return [n for n in self.nodes() if self.role(n) == "button"]

    def button_names(self):
        return [self.name(n) for n in self.buttons()]

    def signature(self):
        return tuple((self.role(n), self.name(n)) for n in self.nodes() if self.role(n) in ("button", "heading",
                                                                                            "StaticText"))

    def texts_after(self, heading):
        """The heading's name and the static texts that follow it, in tree order."""
        seen, out, own = False, [], None
        for n in self.nodes():
            if self.role(n) == "heading" and self.name(n) == heading:
                seen, own = True, set(n.get("childIds", []))
                continue
            if seen and self.role(n) == "StaticText" and n["nodeId"] not in own:
                out.append(self.name(n))
            if seen and self.role(n) == "button":
                break
        return out

    def wait_button(self, name, timeout=30, match=None):
        """The first button named `name` (or whose name `match` accepts)."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for n in self.buttons():
                if (match(self.name(n)) if match else self.name(n) == name):
                    return n
            time.sleep(0.2)
        raise CdpError(f"no button {name or match} in the tree; it has {self.button_names()}")

    def press(self, node):
        """What a screen reader's activation does: the element's default action."""
        obj = self.page.send("DOM.resolveNode", backendNodeId=node["backendDOMNodeId"])["object"]
        self.page.send("Runtime.callFunctionOn", objectId=obj["objectId"], functionDeclaration="function () { this.click(); }")

    def press_named(self, name, timeout=30, match=None):
        self.press(self.wait_button(name, timeout, match))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--tarot", required=True, help="the desktop program, for the catalogue")
    ap.add_argument("--assets", default="", help="unused: every browser test takes the same arguments")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    cards = catalogue(a.tarot)

    server = Server(a.site)
    browser = Chromium(PHONE_W, PHONE_H)
    try:
        page = browser.page()
        page.send("Page.enable")
        page.send("Runtime.enable")
        page.send("Emulation.setDeviceMetricsOverride", width=PHONE_W, height=PHONE_H, deviceScaleFactor=1,
                  mobile=True, screenOrientation={"type": "landscapePrimary", "angle": 90})
        page.navigate(f"http://127.0.0.1:{server.port}/?lang=en&date={DATE}&seed={SEED}")
        page.wait_for("window.tarot && tarot.timings.started", timeout=120)
        tree = Tree(page)
        state = lambda: page.evaluate("tarot.state()")
        said = lambda: page.evaluate("document.getElementById('announce').textContent")

        signatures = []

        def screen(what, heading):
            """The tree has changed since the last screen, and the live region says the heading."""
            try:
                page.wait_for(f"document.getElementById('announce').textContent === {heading!r}", timeout=10)
            except CdpError:
                pass
            sig = tree.signature()
            check(not signatures or sig != signatures[-1], f"the tree changes: {what}")
            check(said() == heading, f"the live region says {heading!r} (said {said()!r})")
            signatures.append(sig)

        tree.wait_button("Card of the day", timeout=60)
        screen("the main menu", "Main menu")
        names = tree.button_names()
        check(all(names), "every button of the main menu has a name")
        check({"Sound on", "Close the app", "Rate the app in the store"} <= set(names),
              "the icon buttons are named: " + ", ".join(names))
        check(page.evaluate("document.documentElement.lang") == "en", "the page's language is the app's")

        # The keyboard: Tab from nowhere reaches the first button, the page's focus
        # and the app's ring move together, Shift+Tab goes back.
        def key(k, code, vk, shift=False):
            for kind in ("keyDown", "keyUp"):
                page.send("Input.dispatchKeyEvent", type=kind, key=k, code=code, windowsVirtualKeyCode=vk,
                          nativeVirtualKeyCode=vk, modifiers=8 if shift else 0)
            time.sleep(0.3)
        focused = lambda: page.evaluate("[document.activeElement.textContent, "
                                        "Number(document.activeElement.dataset.node || -1) === "
                                        "Module._tarot_access_focus()]")
        key("Tab", "Tab", 9)
        check(focused() == ["Sound on", True], f"Tab reaches the first button, ring and page alike ({focused()})")
        key("Tab", "Tab", 9)
        check(focused() == ["Close the app", True], f"Tab goes on in reading order ({focused()})")
        key("Tab", "Tab", 9, shift=True)
        check(focused() == ["Sound on", True], f"Shift+Tab goes back ({focused()})")
        page.evaluate("document.activeElement.blur()")

        # --- a topic reading ---------------------------------------------------------------
        tree.press_named("Reading by topic")
        tree.wait_button("Health")
        screen("the topic menu", "Choose one topic")
        tree.press_named("Health")
        tree.wait_button(None, match=lambda n: n.startswith("Face-down card"))
        screen("the ritual", "Choose one card")
        # The backs can be picked once they are dealt; until then a press does nothing.
        end = time.monotonic() + 40
        while time.monotonic() < end and "Continue" not in tree.button_names():
            tree.press_named(None, match=lambda n: n.startswith("Face-down card"))
            time.sleep(1)
        tree.press_named("Continue", timeout=20)
        tree.wait_button("Scroll up")
        key = state()["globals"]["cartaelegida"]
        card = cards[int(key)]
        screen("the reading", card["nombre"])
        body = tree.texts_after(card["nombre"])
        want = words(card["descripcion"] + " HEALTH: " + card["salud"])
        check(words(" ".join(body)) == want, f"the reading's text in the tree is the catalogue's ({card['nombre']})")
        page.screenshot(os.path.join(a.out, "a11y_reading.png"))
        tree.press_named("Back to the main menu")

        # --- the card of the day -----------------------------------------------------------
        tree.press_named("Card of the day")
        tree.wait_button("Scroll down")
        day = cards[int(state()["globals"]["dia"])]
        screen("the card of the day", "Card of the day")
        check(words(" ".join(tree.texts_after(day["nombre"]))) == words(day["descripcion"]),
              f"the card of the day's text in the tree is the catalogue's ({day['nombre']})")
        tree.press_named("Back to the main menu")

        # --- the card browser: a card below the screen, pressed through the tree ------------
        tree.press_named("The 78 cards")
        tree.wait_button(cards[78]["nombre"])
        screen("the card browser", "The 78 cards")
        check(sum(1 for n in tree.button_names() if n in {c["nombre"] for c in cards.values()}) == 78,
              "the browser's 78 cards are buttons named by their cards")
        tree.press_named(cards[78]["nombre"])
        tree.wait_button("Scroll up")
        screen("a card of the browser", cards[78]["nombre"])
        check(words(" ".join(tree.texts_after(cards[78]["nombre"]))) == words(cards[78]["descripcion"]),
              "the browser's last card opens with the catalogue's text")
        tree.press_named("Back to the main menu")

        # --- a spread ----------------------------------------------------------------------
        tree.press_named("Tarot spreads")
        tree.wait_button("Five cards")
        screen("the spread menu", "Tarot spreads")
        tree.press_named("Five cards")
        tree.wait_button("Continue")
        screen("the spread's introduction", "Five cards")
        tree.press_named("Continue")
        tree.wait_button("RESET")
        screen("the spread", "Five cards")
        control = next(o for o in state()["objects"] if o["kind"] == "control_fivecards")["fields"]
        first = control["tiempo_carta1"]
        check(first in tree.button_names(), f"a card is named by its position ({first[:40]}...)")
        # The backs turn once the last has faded in; then the card is named by its card.
        slot1 = None
        end = time.monotonic() + 40
        while time.monotonic() < end:
            slot1 = state()["globals"]["fivecard1"]
            if cards[int(slot1)]["nombre"] in tree.button_names():
                break
            tree.press_named(first, timeout=5)
            time.sleep(1)
        name1 = cards[int(slot1)]["nombre"]
        check(name1 in tree.button_names(), f"once turned, the card is named by its card ({name1})")
        end = time.monotonic() + 20
        while time.monotonic() < end and "Close the card" not in tree.button_names():
            tree.press_named(name1, timeout=5)
            time.sleep(1)
        tree.wait_button("Close the card")
        time.sleep(1)  # the popup's text is drawn once it is open
        texts = [tree.name(n) for n in tree.nodes() if tree.role(n) == "StaticText"]
        check(any(words(cards[int(slot1)]["descripcion"]) in words(t) for t in texts) or
              words(cards[int(slot1)]["descripcion"]) in words(" ".join(texts)),
              "the popup's text is in the tree")
        sig = tree.signature()
        check(sig != signatures[-1], "the tree changes: the popup opened")
        page.screenshot(os.path.join(a.out, "a11y_popup.png"))
        tree.press_named("Close the card")
        end = time.monotonic() + 10
        while time.monotonic() < end and "Close the card" in tree.button_names():
            time.sleep(0.2)
        check("Close the card" not in tree.button_names(), "the popup closes through the tree")
    finally:
        browser.close()
        server.stop()
    if failures:
        print(f"{len(failures)} failed", flush=True)
        sys.exit(1)
    print("all passed", flush=True)


if __name__ == "__main__":
    main()
