"""The measures of words set in the pictures' font, read from the font file itself: how wide a
line is and where its ink lies, so the drawing code can fit words to their room.

A small TrueType reader of the tables that matter for that: `cmap` (characters to glyphs),
`hmtx` (advances), `glyf` (each glyph's ink box) and `kern` (the pairs set closer or apart).
Measures are in font units; `Face.line` gives them at a font size.
"""

import os
import struct

# Where the renderer finds DejaVu (fontconfig's copy, the one the build's pictures are drawn
# with); the manifest copies the same files into the assets folder.
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FACES = {"bold": "DejaVuSans-Bold.ttf", "normal": "DejaVuSans.ttf"}


class FontError(Exception):
    pass


class Line:
    """A line of words at a font size: its advance (what the renderer centres on) and its
    ink box from the pen's start on the baseline, y up: (x0, y0, x1, y1)."""

    def __init__(self, advance, ink):
        self.advance, self.ink = advance, ink


class Face:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = data = f.read()
        self.path = path
        try:
            count = struct.unpack_from(">H", data, 4)[0]
            self.tables = {}
            for i in range(count):
                tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
                self.tables[tag.decode("latin-1")] = (offset, length)
            self.units = struct.unpack_from(">H", data, self._at("head") + 18)[0]
            self._long_loca = struct.unpack_from(">h", data, self._at("head") + 50)[0] == 1
            self._glyphs = struct.unpack_from(">H", data, self._at("maxp") + 4)[0]
            self._metrics = struct.unpack_from(">H", data, self._at("hhea") + 34)[0]
            self._cmap = self._read_cmap()
            self._kern = self._read_kern()
        except (struct.error, KeyError) as e:
            raise FontError("%s is not a TrueType font this reader knows: %s" % (path, e))
        self._boxes = {}

    def _at(self, tag):
        return self.tables[tag][0]

    # ------------------------------------------------------------ tables

    def _read_cmap(self):
        data, cmap = self.data, self._at("cmap")
        subtables = {}
        for i in range(struct.unpack_from(">H", data, cmap + 2)[0]):
            platform, encoding, offset = struct.unpack_from(">HHI", data, cmap + 4 + 8 * i)
            subtables[(platform, encoding)] = cmap + offset
        out = {}
        if (3, 10) in subtables:
            at = subtables[(3, 10)]
            for g in range(struct.unpack_from(">I", data, at + 12)[0]):
                start, end, glyph = struct.unpack_from(">III", data, at + 16 + 12 * g)
                for c in range(start, end + 1):
                    out[c] = glyph + c - start
            return out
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
                    out[c] = glyph
        return out

    def _read_kern(self):
        """{(left glyph, right glyph): adjustment} of the horizontal pairs of `kern`."""
        pairs = {}
        if "kern" not in self.tables:
            return pairs
        data, at = self.data, self._at("kern")
        count = struct.unpack_from(">H", data, at + 2)[0]
        at += 4
        for _ in range(count):
            _, length, coverage = struct.unpack_from(">HHH", data, at)
            fmt, horizontal = coverage >> 8, coverage & 1
            if fmt == 0 and horizontal:
                n = struct.unpack_from(">H", data, at + 6)[0]
                for i in range(n):
                    left, right, value = struct.unpack_from(">HHh", data, at + 14 + 6 * i)
                    pairs[(left, right)] = value
            at += length
        return pairs

    def glyph(self, char):
        g = self._cmap.get(ord(char))
        if g is None:
            raise FontError("%s has no glyph for %r (U+%04X)"
                            % (os.path.basename(self.path), char, ord(char)))
        return g

    def advance(self, glyph):
        i = min(glyph, self._metrics - 1)
        return struct.unpack_from(">H", self.data, self._at("hmtx") + 4 * i)[0]

    def box(self, glyph):
        """The glyph's ink box (x0, y0, x1, y1) in font units, y up; None for a blank one."""
        if glyph not in self._boxes:
            loca = self._at("loca")
            if self._long_loca:
                start, end = struct.unpack_from(">II", self.data, loca + 4 * glyph)
            else:
                start, end = (2 * v for v in struct.unpack_from(">HH", self.data,
                                                                loca + 2 * glyph))
            box = None
            if end > start:
                box = struct.unpack_from(">hhhh", self.data, self._at("glyf") + start + 2)
            self._boxes[glyph] = box
        return self._boxes[glyph]

    # ------------------------------------------------------------ lines

    def line(self, text, size, spacing=0.0):
        """The Line of `text` at font size `size` (pixels an em), with `spacing` more between
        letters (SVG's letter-spacing)."""
        k = size / self.units
        pen, previous = 0.0, None
        x0 = y0 = float("inf")
        x1 = y1 = float("-inf")
        for i, char in enumerate(text):
            g = self.glyph(char)
            if previous is not None:
                pen += self._kern.get((previous, g), 0) * k + spacing
            b = self.box(g)
            if b:
                x0, x1 = min(x0, pen + b[0] * k), max(x1, pen + b[2] * k)
                y0, y1 = min(y0, b[1] * k), max(y1, b[3] * k)
            pen += self.advance(g) * k
            previous = g
        if x0 == float("inf"):
            return Line(pen, (0.0, 0.0, 0.0, 0.0))
        return Line(pen, (x0, y0, x1, y1))


_faces = {}


def face(weight="bold"):
    """The DejaVu Sans face of `weight` ("bold" or "normal"), read once."""
    if weight not in _faces:
        _faces[weight] = Face(os.path.join(FONT_DIR, FACES[weight]))
    return _faces[weight]
