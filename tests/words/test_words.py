#!/usr/bin/env python3
"""The word tables (assets/words): whole and sound, drawable with the game's fonts, and holding
every word the pictures draw.

  test_words.py [--fonts DIR] [--cmake PATH]   (DIR: the DejaVu fonts, the built assets' or by
                                               default the system's; PATH: the build's cmake)
"""

import glob
import html
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WORDS = os.path.join(ROOT, "assets", "words")
ART = os.path.join(ROOT, "assets", "art")
sys.path.insert(0, WORDS)
sys.dont_write_bytecode = True

import words  # noqa: E402

FONTS = "/usr/share/fonts/truetype/dejavu"
CMAKE = shutil.which("cmake") or "cmake"


def font_characters(path):
    """The code points a TrueType font maps to a glyph, from its cmap's Unicode subtable
    (format 12, else format 4)."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from(">H", data, 4)[0]
    tables = {}
    for i in range(count):
        tag, _, offset, _ = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        tables[tag] = offset
    cmap = tables[b"cmap"]
    subtables = {}
    for i in range(struct.unpack_from(">H", data, cmap + 2)[0]):
        platform, encoding, offset = struct.unpack_from(">HHI", data, cmap + 4 + 8 * i)
        subtables[(platform, encoding)] = cmap + offset
    chars = set()
    if (3, 10) in subtables:
        at = subtables[(3, 10)]
        groups = struct.unpack_from(">I", data, at + 12)[0]
        for g in range(groups):
            start, end, glyph = struct.unpack_from(">III", data, at + 16 + 12 * g)
            chars.update(c for c in range(start, end + 1) if glyph + c - start)
        return chars
    at = subtables[(3, 1)]
    segments = struct.unpack_from(">H", data, at + 6)[0] // 2
    ends = struct.unpack_from(">%dH" % segments, data, at + 14)
    starts = struct.unpack_from(">%dH" % segments, data, at + 16 + 2 * segments)
    deltas = struct.unpack_from(">%dh" % segments, data, at + 16 + 4 * segments)
    range_at = at + 16 + 6 * segments
    ranges = struct.unpack_from(">%dH" % segments, data, range_at)
    for s in range(segments):
        for c in range(starts[s], ends[s] + 1):
            if c == 0xFFFF:
                continue
            if ranges[s] == 0:
                glyph = (c + deltas[s]) & 0xFFFF
            else:
                where = range_at + 2 * s + ranges[s] + 2 * (c - starts[s])
                glyph = struct.unpack_from(">H", data, where)[0]
                if glyph:
                    glyph = (glyph + deltas[s]) & 0xFFFF
            if glyph:
                chars.add(c)
    return chars


def copy_tables(into):
    for path in glob.glob(os.path.join(WORDS, "*.tsv")):
        shutil.copy(path, into)


def edit(folder, language, fn):
    """Rewrites a table's lines through fn(lines) -> lines."""
    path = words.table_path(language, folder)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(fn(lines)))


def replace_line(key, new):
    return lambda lines: [new if l.split("\t")[0] == key else l for l in lines]


class Tables(unittest.TestCase):
    def test_every_table_has_every_key_of_english_and_nothing_else(self):
        self.assertEqual(words.problems(), [])
        english = set(words.words("en"))
        self.assertGreater(len(english), 0)
        for language in words.LANGUAGES:
            self.assertTrue(os.path.isfile(words.table_path(language)), language)
            self.assertEqual(set(words.words(language)), english, language)

    def test_the_checks_find_each_kind_of_fault(self):
        # Each fault in a copy of the tables, and the problem it must give.
        cases = [
            ("de", lambda l: [x for x in l if not x.startswith("menu.play\t")],
             "de.tsv: menu.play is missing"),
            ("es", lambda l: l + ["menu.extra\tEXTRA\tEXTRA"],
             "menu.extra: no such key in the English table"),
            ("fr", replace_line("menu.play", "menu.play\tPLAY NOW\tJOUER"),
             "the English beside it is 'PLAY NOW'"),
            ("ru", replace_line("gate.question", "gate.question\tType {number}\tВведите"),
             "placeholders [], English has ['number']"),
            ("pt-BR", replace_line("menu.play", "menu.play\tPLAY"), "3 fields"),
            ("de", lambda l: l + ["menu.play\tPLAY\tLOS"], "menu.play again"),
            ("fr", replace_line("promo.new", "promo.new\tNEW!\tNOUVEAU !"),
             "a plain space before !"),
            ("es", replace_line("promo.new", "promo.new\tNEW!\t"), "words is empty"),
            ("es", replace_line("promo.new", "promo.new\tNEW!\t NUEVO"), "begins or ends"),
            ("de", replace_line("promo.new", "promo.new\tNEW!\tNEU\u0308"), "NFC"),
            ("en", lambda l: l + ["Bad Key\tWORDS"], "is not lower-case words"),
        ]
        for language, fault, expected in cases:
            with self.subTest(language=language, expected=expected):
                folder = tempfile.mkdtemp(prefix="kd-words-")
                try:
                    copy_tables(folder)
                    edit(folder, language, fault)
                    found = words.problems(folder)
                    self.assertTrue(any(expected in p for p in found),
                                    "%r not among %r" % (expected, found))
                finally:
                    shutil.rmtree(folder)

    def test_the_build_makes_the_games_table_and_refuses_a_wrong_one(self):
        # The game's compiled-in table is CMake's to make (every build has CMake, not Python).
        script = os.path.join(ROOT, "cmake", "WordTables.cmake")
        cases = [
            (None, lambda l: l, None),
            ("de", lambda l: [x for x in l if not x.startswith("gate.question\t")],
             "words: de.tsv: gate.question is missing"),
            ("fr", replace_line("menu.play", "menu.play\tPLAY NOW\tJOUER"),
             "menu.play stands beside \"PLAY NOW\""),
            ("ru", lambda l: l + ["menu.extra\tEXTRA\tЕЩЁ"], "menu.extra is no key"),
            ("es", replace_line("promo.new", "promo.new\tNEW!"), "no words beside the English"),
            # A ';' is a word's like any other character (CMake's lists never hold the text).
            ("fr", replace_line("promo.new", "promo.new\tNEW!\tNOUVEAU\u00a0; OUI"), None),
        ]
        for language, fault, expected in cases:
            with self.subTest(language=language, expected=expected):
                folder = tempfile.mkdtemp(prefix="kd-words-")
                try:
                    copy_tables(folder)
                    if language:
                        edit(folder, language, fault)
                    out = os.path.join(folder, "WordRows.cpp")
                    run = subprocess.run([CMAKE, "-DWORDS=" + folder, "-DOUT=" + out, "-P",
                                          script], capture_output=True, text=True)
                    if expected:
                        self.assertNotEqual(run.returncode, 0)
                        self.assertIn(expected, run.stderr)
                        self.assertFalse(os.path.exists(out))
                        continue
                    self.assertEqual(run.returncode, 0, run.stderr)
                    with open(out, encoding="utf-8") as f:
                        source = f.read()
                    rows = re.findall(r'\{"([a-z0-9_.]+)",\n     \{(.*)\}\},', source)
                    self.assertEqual([k for k, _ in rows], sorted(words.words("en")))
                    for key, cells in rows:
                        self.assertEqual(len(re.findall(r'"((?:[^"\\]|\\.)*)"', cells)),
                                         len(words.LANGUAGES), key)
                    if language == "fr":
                        self.assertIn('"NOUVEAU\u00a0; OUI"', source)
                    else:
                        self.assertIn('"Gib {number} ein"', source)
                finally:
                    shutil.rmtree(folder)

    def test_a_word_falls_back_to_english_and_an_unknown_language_is_refused(self):
        self.assertEqual(words.word("menu.play"), "PLAY")
        self.assertEqual(words.word("gate.question", "de"), "Gib {number} ein")
        with self.assertRaises(KeyError):
            words.word("menu.play", "pt")


class Fonts(unittest.TestCase):
    def test_every_character_of_every_word_is_in_both_faces(self):
        # The pictures draw in DejaVu Sans Bold, the labels in Bold and in the regular face.
        for face in ("DejaVuSans-Bold.ttf", "DejaVuSans.ttf"):
            have = font_characters(os.path.join(FONTS, face))
            for language in words.LANGUAGES:
                for key, text in words.words(language).items():
                    missing = sorted({c for c in text if ord(c) not in have})
                    self.assertEqual(missing, [], "%s %s %s in %s" % (language, key, text, face))

    def test_the_font_reader_tells_a_missing_character(self):
        have = font_characters(os.path.join(FONTS, "DejaVuSans-Bold.ttf"))
        for c in "AßçãÉœЁжё\u00a0’":
            self.assertTrue(ord(c) in have, c)
        for c in "\u4e2d\u0915":  # a CJK ideograph, a Devanagari letter: not in DejaVu
            self.assertFalse(ord(c) in have, c)


class Pictures(unittest.TestCase):
    def test_every_word_the_pictures_draw_is_in_the_english_table(self):
        sys.path.insert(0, ART)
        try:
            import importlib
            import svgkit
            for module in sorted(glob.glob(os.path.join(ART, "*.py"))):
                name = os.path.splitext(os.path.basename(module))[0]
                if name not in ("render", "svgkit"):
                    importlib.import_module(name)
            drawn = set()
            for picture in svgkit.PICTURES:
                markup = svgkit.document(picture)
                for text in re.findall(r"<text[^>]*>([^<]*)</text>", markup):
                    drawn.add(html.unescape(text))
        finally:
            sys.path.remove(ART)
        self.assertTrue(drawn)
        english = list(words.words("en").values())
        patterns = [re.compile(re.escape(e).replace(r"\{number\}", r"\d+") + r"\Z")
                    for e in english]

        def covered(s):
            # Numbers are the same in every language; a picture may draw a line or a letter of
            # its words at a time ("NEXT" over "PATIENT", the logo's letters one by one).
            return (s.isdigit() or any(s in e for e in english)
                    or any(p.match(s) for p in patterns))

        self.assertEqual(sorted(s for s in drawn if not covered(s)), [])


if __name__ == "__main__":
    for flag in ("--fonts", "--cmake"):
        if flag in sys.argv:
            i = sys.argv.index(flag)
            globals()[flag[2:].upper()] = sys.argv[i + 1]
            del sys.argv[i:i + 2]
    unittest.main()
