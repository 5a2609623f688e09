#!/usr/bin/env python3
"""Counts the stock frames of the card texts, so an editor can see where the
deck repeats itself.

For the major and the minor arcana apart, in each language, it prints how often
the worn openings and words turn up, the health lines that fall back on rest
and routine or name their card in the first sentence, the love lines that take
a partner for granted, and, for every field, the most common opening of its
texts with its share. An opening used by more than a quarter of a field's
texts is flagged with "!".

The frames count the texts the screens show (the description and the six
topics); the openings are given for every field.

usage: text_frames.py [CATALOGUE_DIR]   (default: the catalogue/ next to tools/)
"""
import collections
import json
import os
import re
import sys

SHOWN = ["descripcion", "salud", "amor", "amistad", "familia", "dinero", "trabajo"]
FIELDS = ["descripcion", "simbolismo", "descripcionLarga", "descripcionInversa"] + SHOWN[1:]

RANK_WORDS_EN = {"2": "Two", "3": "Three", "4": "Four", "5": "Five", "6": "Six", "7": "Seven",
                 "8": "Eight", "9": "Nine", "10": "Ten"}

# Names of a card as the texts write them: "el Loco", "the Fool", "el Tres de
# copas", "the Three of Cups". Matched case-blind, article optional.
def name_pattern(card, lang):
    name = card["nombre"]
    words = name.split()
    if words[0].lower() in ("el", "la", "los", "the"):
        words = words[1:]
    if lang == "en" and len(words) == 3 and words[0] in RANK_WORDS_EN:
        words[0] = "(?:%s|%s)" % (words[0], RANK_WORDS_EN[words[0]])
    body = r"\s+".join(w if w.startswith("(?:") else re.escape(w) for w in words)
    article = r"(?:(?:el|la|los|the)\s+)?"
    return re.compile(r"\b" + article + body + r"\b", re.IGNORECASE)


def sentences(text):
    return [s for s in re.split(r"(?<=[.!?…:;])\s+", text.strip()) if s]


def opening(text, name_re, words=2):
    """The first words of a text, the card's name folded into X."""
    first = sentences(text)[0] if text.strip() else ""
    first = name_re.sub("X", first, count=1)
    tokens = re.findall(r"[\wáéíóúüñÁÉÍÓÚÜÑ]+", first.lower().replace("\u00ad", ""))
    return " ".join(tokens[:words])


def pattern(expr):
    return re.compile(expr, re.IGNORECASE)


# (label, language, regex, kind). kind: "count" counts matches and cards, over
# the shown fields and over all fields; "desc" counts the descriptions that
# hold the frame.
FRAMES = [
    ("When it/this card/she/he appears (opens a sentence)", "en",
     pattern(r"(?:^|(?<=[.!?:;]\s))When (?:it|this card|the card|she|he) appears"), "desc"),
    ("speaks of", "en", pattern(r"\bspeaks? of\b"), "count"),
    ("honest / honestly", "en", pattern(r"\bhonest(?:ly)?\b"), "count"),
    ("gentle / gently", "en", pattern(r"\bgentl[ey]"), "count"),
    ("Upright, … (opens a sentence)", "en",
     pattern(r"(?:^|(?<=[.!?:;]\s))(?:drawn |in its )?upright\b"), "count"),
    ("Habla de", "es", pattern(r"\bhabla de\b"), "count"),
    ("Anuncia / Puede anunciar", "es", pattern(r"\banuncia\b|\bpuede anunciar\b"), "count"),
    ("con calma", "es", pattern(r"\bcon calma\b"), "count"),
    ("Te invita / pide / recuerda / anima (in the description)", "es",
     pattern(r"\bte (?:invita|pide|recuerda|anima)\b"), "desc"),
]

REST = {
    "en": pattern(r"\b(rest|resting|routine|routines|habit|habits|balance|sleep|sleeping)\b"),
    "es": pattern(r"\b(descanso|descansa|descansar|rutina|rutinas|hábito|hábitos|equilibrio|dormir|sueño)\b"),
}
PARTNER = {
    "en": pattern(r"\b(partner|partners|relationship|couple|the two of you|your bond|together)\b"),
    "es": pattern(r"\b(pareja|relación|los dos|ambos)\b"),
}
SINGLE = {
    "en": pattern(r"\b(single|if you are not|if you have no partner|whether or not|someone new|someone may|"
                  r"a meeting may|unattached|"
                  r"if you are looking|if you are seeing|if you are free|if you are alone|on your own)\b"),
    "es": pattern(r"\b(sin pareja|sin ella|la buscas|si buscas|soltería|si la tienes|si no la tienes|tengas o no|"
                  r"alguien nuevo|alguien que te atrae|alguien afín|alguien especial|quien llegue|en pareja o|con pareja o|o al conocer|si aún no|si compartes|si no compartes)\b"),
}
# A sentence that opens with the card (X) and a verb of being or bringing.
NAME_VERB = {
    "en": pattern(r"^X (?:is|brings|marks|speaks|stands|shows|asks|calls|means|represents|announces|suggests)\b"),
    "es": pattern(r"^X (?:es|trae|marca|habla|anuncia|representa|simboliza|muestra|pide|indica|señala|sugiere)\b"),
}
CARD_WORD = {
    "en": pattern(r"^(?:this|the) card\b"),
    "es": pattern(r"^(?:esta|la) carta\b"),
}


def count(cards, regex, fields):
    total, in_cards = 0, 0
    for c in cards:
        k = sum(len(regex.findall(c[f])) for f in fields if f in c)
        total += k
        in_cards += k > 0
    return total, in_cards


# "The X of Y is…", "This card brings…", "La carta trae…": the card, by name or
# as "the card", made the subject of a sentence of its own description.
def names_card_as_subject(text, name_re, lang):
    for part in sentences(text):
        part = name_re.sub("X", part, count=1)
        part = CARD_WORD[lang].sub("X", part, count=1)
        if NAME_VERB[lang].search(part):
            return True
    return False


def report(cards, lang, group):
    out = []
    n = len(cards)
    names = {c["clave"]: name_pattern(c, lang) for c in cards}
    out.append("== %s %s (%d cards)" % (lang, group, n))
    for label, frame_lang, regex, kind in FRAMES:
        if frame_lang != lang:
            continue
        if kind == "desc":
            hits = sum(1 for c in cards if regex.search(c["descripcion"]))
            out.append("  %-58s %3d of %d descriptions" % (label, hits, n))
        else:
            shown = count(cards, regex, SHOWN)
            every = count(cards, regex, FIELDS)
            out.append("  %-58s %3d times in %2d cards shown, %3d in %2d in all fields" % ((label,) + shown + every))
    hits = sum(1 for c in cards if names_card_as_subject(c["descripcion"], names[c["clave"]], lang))
    label = "The X (of Y) / this card is, brings, marks… (a sentence)" if lang == "en" else \
        "[escena]. El X (de Y) / la carta es, trae… (una frase)"
    out.append("  %-58s %3d of %d descriptions" % (label, hits, n))
    first = sum(1 for c in cards if opening(c["descripcion"], names[c["clave"]], 1) == "x")
    out.append("  %-58s %3d of %d descriptions" % ("the description opens with the card's name", first, n))
    if all("salud" in c for c in cards):
        rest = sum(1 for c in cards if REST[lang].search(c["salud"]))
        named = sum(1 for c in cards if names[c["clave"]].search(sentences(c["salud"])[0]))
        partner = sum(1 for c in cards if PARTNER[lang].search(c["amor"]) and not SINGLE[lang].search(c["amor"]))
        out.append("  %-58s %3d of %d" % ("salud about rest, routine, habit, balance or sleep", rest, n))
        out.append("  %-58s %3d of %d" % ("salud naming the card in its first sentence", named, n))
        out.append("  %-58s %3d of %d" % ("amor assuming a partner (no word for single readers)", partner, n))
    out.append("  most common opening per field (first two words, the card's name as X):")
    for field in FIELDS:
        if not all(field in c for c in cards):
            continue
        counts = collections.Counter(opening(c[field], names[c["clave"]]) for c in cards)
        top, k = counts.most_common(1)[0]
        share = k / n
        flag = "!" if share > 0.25 else " "
        out.append("   %s %-20s %-28s %2d of %d (%3.0f%%)" % (flag, field, '"%s"' % top, k, n, 100 * share))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "catalogue")
    for lang in ("es", "en"):
        with open(os.path.join(folder, "cards.%s.json" % lang), encoding="utf-8") as f:
            cards = json.load(f)["cards"]
        majors = [c for c in cards if int(c["clave"]) <= 22]
        minors = [c for c in cards if int(c["clave"]) > 22]
        for group, subset in (("majors", majors), ("minors", minors)):
            print("\n".join(report(subset, lang, group)))
            print()


if __name__ == "__main__":
    main()
