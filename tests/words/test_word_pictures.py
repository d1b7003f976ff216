#!/usr/bin/env python3
"""The pictures of words, in every language: each word's ink, rendered, lies inside the room its
drawing gave it and clear of the picture's edges, where the pipeline says it lies; the fitting
itself on small cases; and the pictures of words are the ones the manifest draws per language.

  test_word_pictures.py [-j N]   (N renderers at once; default 2)
"""

import concurrent.futures
import glob
import importlib
import itertools
import json
import operator
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
ART = os.path.join(ASSETS, "art")
sys.path.insert(0, ART)
sys.dont_write_bytecode = True

import layout  # noqa: E402
import svgkit  # noqa: E402

JOBS = 2
SVG = "{http://www.w3.org/2000/svg}"
# A word's ink may reach this far past its room or the pipeline's box: the renderer's smoothing.
SLACK_PX = 1.0
ALPHA = 24  # a pixel this opaque is ink


def load_modules():
    for module in sorted(glob.glob(os.path.join(ART, "*.py"))):
        name = os.path.splitext(os.path.basename(module))[0]
        if name not in ("render", "svgkit", "fontmetrics", "shown", "layout"):
            importlib.import_module(name)


def shapes():
    """(folder, layout.Frame) of each window shape of variants.json."""
    with open(os.path.join(ASSETS, "variants.json")) as f:
        table = json.load(f)
    return [(s["folder"], layout.Frame.for_window(*s["window"]) if "window" in s
             else layout.Frame(s["drawnFor"])) for s in table["shapes"]]


# ---------------------------------------------------------------- PNG

_MOD = bytes(range(256)) * 2


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA PNG, as rsvg-convert writes it."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    at, chunks = 8, []
    while at < len(data):
        n, tag = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + n]
        if tag == b"IHDR":
            w, h, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, kind, interlace) != (8, 6, 0):
                raise ValueError("%s is not 8-bit RGBA without interlacing" % path)
        elif tag == b"IDAT":
            chunks.append(body)
        at += 12 + n
    raw = zlib.decompress(b"".join(chunks))
    stride = 4 * w
    zero = bytes(stride)
    rows, prev = [], zero
    for y in range(h):
        start = y * (stride + 1)
        kind, line = raw[start], raw[start + 1:start + 1 + stride]
        if kind == 0 or (line == zero and prev == zero):
            out = line if kind == 0 else zero
        elif kind == 2:  # up
            out = bytes(map(_MOD.__getitem__, map(operator.add, line, prev)))
        elif kind == 1:  # sub
            out = bytearray(stride)
            for c in range(4):
                out[c::4] = bytes(itertools.accumulate(line[c::4], lambda a, b: (a + b) & 255))
            out = bytes(out)
        else:  # average, Paeth
            out = bytearray(line)
            for i in range(stride):
                a = out[i - 4] if i >= 4 else 0
                b = prev[i]
                if kind == 3:
                    out[i] = (out[i] + ((a + b) >> 1)) & 255
                    continue
                c = prev[i - 4] if i >= 4 else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                out[i] = (out[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            out = bytes(out)
        rows.append(out)
        prev = out
    return w, h, rows


# ---------------------------------------------------------------- the words alone

# A colour each for the words of one picture, far apart in at least one channel.
PALETTE = [c for c in itertools.product((0, 128, 255), repeat=3)
           if c not in ((0, 0, 0), (255, 255, 255), (128, 128, 128))]


def words_alone(markup):
    """The SVG with nothing but its words, each placement in a colour of its own: (svg text,
    {palette index: placement number})."""
    root = ET.fromstring(markup)
    colours = {}

    def keep(element, ident):
        for child in list(element):
            tag = child.tag.replace(SVG, "")
            own = child.get("id", "")
            here = int(own[6:]) if own.startswith("words-") else ident
            if tag == "g":
                for a in ("filter", "clip-path", "mask", "opacity"):
                    child.attrib.pop(a, None)
                keep(child, here)
            elif tag == "text" and here is not None:
                colour = colours.setdefault(here, len(colours))
                hex_colour = "#%02x%02x%02x" % PALETTE[colour]
                child.set("fill", hex_colour)
                if child.get("stroke"):
                    child.set("stroke", hex_colour)
                    child.set("stroke-opacity", "1")
                child.attrib.pop("opacity", None)
            else:
                element.remove(child)

    keep(root, None)
    if len(colours) > len(PALETTE):
        raise ValueError("more words than colours")
    ET.register_namespace("", SVG[1:-1])
    return ET.tostring(root, encoding="unicode"), {c: n for n, c in colours.items()}


def inks(png, colours):
    """{placement number: (x0, y0, x1, y1)} in pixels of the ink of each colour's words."""
    w, h, rows = read_png(png)
    found = {}
    for y, row in enumerate(rows):
        alpha = row[3::4]
        if max(alpha) < ALPHA:
            continue
        for x, a in enumerate(alpha):
            if a < ALPHA:
                continue
            r, g, b = row[4 * x:4 * x + 3]
            colour = min(range(len(colours)), key=lambda i: (PALETTE[i][0] - r) ** 2
                         + (PALETTE[i][1] - g) ** 2 + (PALETTE[i][2] - b) ** 2)
            n = colours[colour]
            box = found.get(n)
            found[n] = (x, y, x + 1, y + 1) if box is None else (
                min(box[0], x), min(box[1], y), max(box[2], x + 1), max(box[3], y + 1))
    return w, h, found


def draw_words_alone(job, folder):
    """Draws one picture of words in one language (for one shape) and writes its words alone:
    (its placements, the SVG of its words, their colours). One at a time: svgkit draws one
    picture at once."""
    name, language, shape, frame = job
    markup = svgkit.document(name, frame, language, shape)
    alone, colours = words_alone(markup)
    svg = os.path.join(folder, "%s-%s-%s.svg" % (language, shape or "base", name))
    with open(svg, "w", encoding="utf-8") as f:
        f.write(alone)
    return svgkit.placed(), svg, colours


def render_inks(svg, colours):
    png = svg + ".png"
    subprocess.run(["rsvg-convert", "--format=png", "--output", png, svg], check=True)
    return inks(png, colours)


def every_picture_of_words():
    """(name, language, shape, frame) of every picture of words the build draws."""
    load_modules()
    names = sorted(n for n in svgkit.PICTURES if picture_draws_words(n))
    out = []
    for name, language in itertools.product(names, svgkit.word_tables.LANGUAGES):
        out.append((name, language, None, None))
        if name in svgkit.FULL_WINDOW:
            out += [(name, language, folder, frame) for folder, frame in shapes()]
    return out


def picture_draws_words(name):
    svgkit.document(name)
    return bool(svgkit.placed())


class WordsInTheirRoom(unittest.TestCase):
    def test_every_word_of_every_language_lies_inside_its_room_and_the_picture(self):
        jobs = every_picture_of_words()
        self.assertGreater(len(jobs), 100)
        with tempfile.TemporaryDirectory(prefix="kd-word-pictures-") as folder:
            drawn = [draw_words_alone(job, folder) for job in jobs]
            with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
                rendered = list(pool.map(lambda d: render_inks(d[1], d[2]), drawn))
        for (name, language, shape, _), (placed, _, _), (width, height, found) in zip(
                jobs, drawn, rendered):
            w, h, _ = svgkit.PICTURES[name]
            kx, ky = width / w, height / h  # pixels a unit of the stored picture
            where = "%s%s in %s" % (shape + "/" if shape else "", name, language)
            for n, p in enumerate(placed):
                with self.subTest(picture=where, words=" / ".join(p.lines)):
                    self.assertIn(n, found, "no ink at all")
                    ink = found[n]
                    units = (ink[0] / kx, ink[1] / ky, ink[2] / kx, ink[3] / ky)
                    slack = SLACK_PX / min(kx, ky)
                    # Inside the room the drawing gave it, and the room inside the picture.
                    for i, sign in enumerate((-1, -1, 1, 1)):
                        self.assertLessEqual(sign * (units[i] - p.room[i]), slack,
                                             "ink %s past room %s" % (fmt(units), fmt(p.room)))
                    self.assertTrue(0 <= p.room[0] and 0 <= p.room[1] and p.room[2] <= w
                                    and p.room[3] <= h, "room %s" % fmt(p.room))
                    # Nothing of it cut at the picture's edge.
                    self.assertTrue(ink[0] >= 1 and ink[1] >= 1 and ink[2] <= width - 1
                                    and ink[3] <= height - 1, "ink %s at the edge" % (ink,))
                    # Where the pipeline says it lies (the screens check reads that): around
                    # the ink, and close around it.
                    said = "ink %s, said %s" % (fmt(units), fmt(p.ink))
                    close = 2 * slack + 0.03 * (units[2] - units[0])
                    for i, sign in enumerate((-1, -1, 1, 1)):
                        past = sign * (units[i] - p.ink[i])
                        self.assertLessEqual(past, slack, said)
                        self.assertGreaterEqual(past, -close, said)


def fmt(box):
    return "[%s]" % ", ".join("%.1f" % v for v in box)


class Fitting(unittest.TestCase):
    """svgkit.fit: words keep their size where they fit, else break at a space or after a
    hyphen, else shrink; never past the room; refused below the least size."""

    def test_words_keep_break_or_shrink_to_their_room(self):
        wide = (0, 0, 1000, 200)
        cases = [
            # words, room, lines allowed, the lines expected
            ("PLAY", wide, 2, ["PLAY"]),
            ("NEXT PATIENT", (0, 0, 150, 200), 2, ["NEXT", "PATIENT"]),
            ("NOTEZ-NOUS", (0, 0, 180, 200), 2, ["NOTEZ-", "NOUS"]),
            # A no-break space holds: French sets one before "!".
            ("NOUVEAU\u00a0!", (0, 0, 170, 200), 2, ["NOUVEAU\u00a0!"]),
            ("A B C", (0, 0, 60, 300), 3, ["A", "B", "C"]),
            ("LONGWORD", (0, 0, 120, 200), 2, ["LONGWORD"]),
        ]
        for s, room, most, expected in cases:
            with self.subTest(words=s):
                cx = (room[0] + room[2]) / 2
                lines, size, y = svgkit.fit(s, cx, 100, 40, room, lines=most)
                self.assertEqual(lines, expected)
                self.assertLessEqual(size, 40)
                ink = svgkit._ink(lines, cx, y, size, 1.12 * size, "middle", "bold",
                                  size * 0.17 / 2, None)
                self.assertTrue(svgkit._inside(ink, room), (ink, room))
        # Fits at its size: kept; too long for its room on one line: shrunk, to the hundredth.
        self.assertEqual(svgkit.fit("PLAY", 500, 100, 40, wide)[1], 40)
        lines, size, _ = svgkit.fit("LONGWORD", 60, 100, 40, (0, 0, 120, 200))
        self.assertLess(size, 40)
        self.assertGreater(size, 10)
        # A line kept whole while it keeps most of the size broken lines get; broken when not.
        self.assertEqual(svgkit.fit("Eye drops", 100, 100, 30, (0, 0, 200, 200))[0],
                         ["Eye drops"])
        self.assertEqual(svgkit.fit("Eye drops", 60, 100, 30, (0, 0, 120, 200))[0],
                         ["Eye", "drops"])

    def test_words_that_cannot_reach_the_least_size_are_refused(self):
        with self.assertRaises(svgkit.FitError):
            svgkit.fit("SIGUIENTE", 60, 100, 30, (0, 0, 120, 200), least=28)
        with self.assertRaises(svgkit.FitError):  # a room no type fits
            svgkit.fit("PLAY", 5, 100, 40, (0, 0, 10, 200))
        self.assertEqual(svgkit.fit("WEITER", 60, 100, 30, (0, 0, 120, 200), least=22)[0],
                         ["WEITER"])


class Manifest(unittest.TestCase):
    def test_the_manifest_draws_in_every_language_exactly_the_pictures_of_words(self):
        load_modules()
        flagged = set()
        with open(os.path.join(ASSETS, "manifest.txt")) as f:
            for line in f:
                fields = line.split()
                if fields and not line.startswith("#") and "words" in fields[2:]:
                    flagged.add(fields[0])
        drawing = {n for n in svgkit.PICTURES if picture_draws_words(n)}
        self.assertTrue(drawing)
        self.assertEqual(flagged, drawing)

    def test_every_language_but_english_has_its_folder(self):
        with open(os.path.join(ASSETS, "variants.json")) as f:
            table = json.load(f)
        folders = {entry["language"]: entry["folder"] for entry in table["languages"]}
        languages = svgkit.word_tables.LANGUAGES
        self.assertEqual(folders, {code: code for code in languages[1:]})

    def test_the_pipeline_writes_where_a_pictures_words_lie(self):
        load_modules()
        with tempfile.TemporaryDirectory(prefix="kd-word-boxes-") as folder:
            out = os.path.join(folder, "words.json")
            subprocess.run([sys.executable, os.path.join(ART, "render.py"),
                            os.path.join(ART, "room.py"), "selection_bg.png",
                            os.path.join(folder, "bg.svg"), "--shape", "9x19.5",
                            "--language", "fr", "--words", out], check=True)
            with open(out, encoding="utf-8") as f:
                written = json.load(f)
        self.assertEqual((written["picture"], written["language"], written["size"]),
                         ("selection_bg.png", "fr", [728, 1024]))
        (banner,) = written["words"]
        self.assertEqual(banner["key"], "select.banner")
        self.assertEqual(" ".join(banner["lines"]), svgkit.word_tables.word("select.banner", "fr"))
        ink, room = banner["ink"], banner["room"]
        # In the stored picture's units: the banner spans the narrow canvas stretched to 728.
        self.assertTrue(room[0] <= ink[0] < ink[2] <= room[2] <= 728)
        self.assertGreater(ink[2] - ink[0], 300)


if __name__ == "__main__":
    if "-j" in sys.argv:
        i = sys.argv.index("-j")
        JOBS = int(sys.argv[i + 1])
        del sys.argv[i:i + 2]
    unittest.main()
