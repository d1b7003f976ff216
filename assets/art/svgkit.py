"""The house style of every picture: palette, outlines, shading, words and the picture registry.

Each picture is a function that returns SVG markup for a canvas of its design size (y grows
downwards, as in SVG). Positions that the game gives as fractions of a sprite (origin bottom-left)
are turned into canvas points with `at(w, h, fx, fy)`, so the drawing code uses the game's own
numbers.
"""

import math
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "words"))
import words as word_tables  # noqa: E402  (the tables of every language's words)
import fontmetrics  # noqa: E402
import shown  # noqa: E402

# Palette: a small bright set plus a dark outline.
OUT = "#3b2f4a"
SKY = "#8fd3ff"
MINT = "#9ee6c5"
PEACH = "#ffd3b0"
BROWN = "#c98b5e"
CORAL = "#ff7a7a"
SUN = "#ffd25e"
LILAC = "#c7a6ff"
WHITE = "#f7f9fc"
WOOD = "#e0a96d"
# Supporting shades, derived from the palette for details (never new hues).
BLUSH = "#ff9f9f"
GRASS = "#7fd49a"
BLUE = "#5fb4f0"
NAVY = "#4a5fa8"
ORANGE = "#ffa65e"
PINK = "#ff9ec7"
GREY = "#c9cfdc"
STEEL = "#aeb8cc"
RED = "#f25c5c"
GREEN = "#5cc98a"

OUTLINE_OPACITY = 0.85
FONT = "DejaVu Sans"

PICTURES = {}  # file name -> (width, height, function)
# Pictures the game stretches to the window (backgrounds): their function takes a layout.Frame,
# the canvas of one window shape, and draws the picture for it (the base picture without one).
FULL_WINDOW = set()


def picture(name, w, h, full_window=False):
    """Registers a drawing function as the picture `name` of design size w x h."""

    def register(fn):
        PICTURES[name] = (w, h, fn)
        if full_window:
            FULL_WINDOW.add(name)
        return fn

    return register


# ---------------------------------------------------------------- colours


def _rgb(c):
    c = c.lstrip("#")
    return [int(c[i : i + 2], 16) for i in (0, 2, 4)]


def _hex(rgb):
    return "#" + "".join("%02x" % max(0, min(255, round(v))) for v in rgb)


def darken(c, f=0.85):
    return _hex([v * f for v in _rgb(c)])


def lighten(c, f=0.35):
    return _hex([v + (255 - v) * f for v in _rgb(c)])


def mix(a, b, t=0.5):
    return _hex([x + (y - x) * t for x, y in zip(_rgb(a), _rgb(b))])


# ---------------------------------------------------------------- geometry


def at(w, h, fx, fy):
    """Canvas point of a sprite fraction (origin bottom-left, y up)."""
    return (fx * w, (1 - fy) * h)


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def attrs(a):
    out = []
    for k, v in a.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append('%s="%s"' % (k, fmt(v) if isinstance(v, float) else v))
    return " ".join(out)


class Shape:
    """A geometry without paint, drawn in the house style by `draw`."""

    def __init__(self, tag, **a):
        self.tag = tag
        self.a = a

    def el(self, **style):
        a = dict(self.a)
        a.update(style)
        return "<%s %s/>" % (self.tag, attrs(a))


def Circle(cx, cy, r):
    return Shape("circle", cx=float(cx), cy=float(cy), r=float(r))


def Ellipse(cx, cy, rx, ry, rot=0):
    tr = "rotate(%s %s %s)" % (fmt(rot), fmt(cx), fmt(cy)) if rot else None
    return Shape("ellipse", cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), transform=tr)


def Rect(x, y, w, h, r=0, rot=0):
    tr = "rotate(%s %s %s)" % (fmt(rot), fmt(x + w / 2), fmt(y + h / 2)) if rot else None
    return Shape("rect", x=float(x), y=float(y), width=float(w), height=float(h), rx=float(r),
                 transform=tr)


def Path(d, transform=None):
    return Shape("path", d=d, transform=transform)


def poly(points, closed=True):
    d = "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in points)
    return d + (" Z" if closed else "")


def smooth(points, closed=True, tension=0.5):
    """A soft closed (or open) curve through the points (Catmull-Rom as cubic Beziers)."""
    n = len(points)
    if n < 3:
        return poly(points, closed)
    d = ["M%s %s" % (fmt(points[0][0]), fmt(points[0][1]))]
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = points[(i - 1) % n] if closed or i > 0 else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else points[-1]
        t = tension / 3 * 2
        c1 = (p1[0] + (p2[0] - p0[0]) * t / 2, p1[1] + (p2[1] - p0[1]) * t / 2)
        c2 = (p2[0] - (p3[0] - p1[0]) * t / 2, p2[1] - (p3[1] - p1[1]) * t / 2)
        d.append("C%s %s %s %s %s %s" % tuple(fmt(v) for v in (*c1, *c2, *p2)))
    return " ".join(d) + (" Z" if closed else "")


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star(cx, cy, r_out, r_in, n=5, rot=-90):
    return smooth(star_points(cx, cy, r_out, r_in, n, rot), tension=0.18)


def heart_path(cx, cy, s):
    """A heart about 2s wide centred on (cx, cy), its point downwards."""
    pts = [(0, 0.9), (-0.35, 0.65), (-1, 0.25), (-1, -0.3), (-1, -0.7), (-0.7, -0.95),
           (-0.45, -0.95), (-0.2, -0.95), (-0.05, -0.8), (0, -0.6), (0.05, -0.8), (0.2, -0.95),
           (0.45, -0.95), (0.7, -0.95), (1, -0.7), (1, -0.3), (1, 0.25), (0.35, 0.65), (0, 0.9)]
    p = ["%s %s" % (fmt(cx + x * s), fmt(cy + y * s)) for x, y in pts]
    return "M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" % tuple(p)


# ---------------------------------------------------------------- painting

_ids = [0]
_defs = []


def uid(prefix="i"):
    _ids[0] += 1
    return "%s%d" % (prefix, _ids[0])


def define(markup):
    _defs.append(markup)


def clip(shape, content):
    cid = uid("c")
    define('<clipPath id="%s">%s</clipPath>' % (cid, shape.el()))
    return '<g clip-path="url(#%s)">%s</g>' % (cid, content)


def outline(shape, sw=4, color=OUT, opacity=OUTLINE_OPACITY):
    return shape.el(fill="none", stroke=color, stroke_width=float(sw), stroke_opacity=opacity,
                    stroke_linejoin="round", stroke_linecap="round")


def draw(shape, fill, sw=4, shade=True, shade_color=None, dx=5, dy=6, hl=None, opacity=None,
         extra=""):
    """One shape in the house style: flat fill, one soft inner shade to the lower right, an
    optional highlight (an (x, y, rx, ry[, colour]) ellipse) and the dark soft outline."""
    parts = [shape.el(fill=fill)]
    if shade:
        sc = shade_color or darken(fill, 0.86)
        inner = shape.el(fill=sc) + shape.el(fill=fill, transform=_shift(shape, -dx, -dy))
        parts = [clip(shape, inner)]
    if hl:
        x, y, rx, ry = hl[:4]
        parts.append(Ellipse(x, y, rx, ry).el(fill=hl[4] if len(hl) > 4 else "#ffffff",
                                              opacity=0.55))
    parts.append(extra)
    if sw:
        parts.append(outline(shape, sw))
    body = "".join(parts)
    if opacity is not None:
        return '<g opacity="%s">%s</g>' % (fmt(opacity), body)
    return body


def _shift(shape, dx, dy):
    t = "translate(%s %s)" % (fmt(dx), fmt(dy))
    if shape.a.get("transform"):
        return t + " " + shape.a["transform"]
    return t


def line(points, sw=4, color=OUT, opacity=OUTLINE_OPACITY, curve=False, fill="none", dash=None):
    d = smooth(points, closed=False) if curve else poly(points, closed=False)
    return Path(d).el(fill=fill, stroke=color, stroke_width=float(sw), stroke_opacity=opacity,
                      stroke_linecap="round", stroke_linejoin="round", stroke_dasharray=dash)


def tube(points, width, fill, sw=4.5):
    """A soft limb: a round-capped band along the points with the dark outline."""
    d = smooth(points, closed=False)
    return (Path(d).el(fill="none", stroke=OUT, stroke_width=float(width + 2 * sw),
                       stroke_opacity=OUTLINE_OPACITY, stroke_linecap="round",
                       stroke_linejoin="round")
            + Path(d).el(fill="none", stroke=fill, stroke_width=float(width),
                         stroke_linecap="round", stroke_linejoin="round"))


def stroke_path(d, sw=4, color=OUT, opacity=OUTLINE_OPACITY, fill="none"):
    return Path(d).el(fill=fill, stroke=color, stroke_width=float(sw), stroke_opacity=opacity,
                      stroke_linecap="round", stroke_linejoin="round")


def group(content, tx=0, ty=0, s=1, rot=0, sx=None, sy=None, opacity=None):
    _move_words(content, tx, ty, s, rot, sx, sy)
    t = []
    if tx or ty:
        t.append("translate(%s %s)" % (fmt(tx), fmt(ty)))
    if rot:
        t.append("rotate(%s)" % fmt(rot))
    if sx is not None or sy is not None:
        t.append("scale(%s %s)" % (fmt(sx if sx is not None else s), fmt(sy if sy is not None else s)))
    elif s != 1:
        t.append("scale(%s)" % fmt(s))
    a = {"transform": " ".join(t) if t else None, "opacity": opacity}
    return "<g %s>%s</g>" % (attrs(a), content)


def _move_words(content, tx, ty, s, rot, sx, sy):
    """The words placed in `content` moved as group() moves them: translate, rotate, scale."""
    found = [int(n) for n in _WORDS_ID.findall(content)]
    if not found:
        return
    kx = sx if sx is not None else s
    ky = sy if sy is not None else s
    r = math.radians(rot)
    cos, sin = math.cos(r), math.sin(r)
    m = (cos * kx, sin * kx, -sin * ky, cos * ky, tx, ty)
    for n in found:
        _placed[n].transform(m)


def soft_shadow(cx, cy, rx, ry, opacity=0.18):
    fid = uid("f")
    define('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
           '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, fmt(max(rx, ry) * 0.12)))
    return Ellipse(cx, cy, rx, ry).el(fill=OUT, opacity=opacity, filter="url(#%s)" % fid)


def blur(content, amount):
    fid = uid("f")
    define('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
           '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, fmt(amount)))
    return '<g filter="url(#%s)">%s</g>' % (fid, content)


def radial(stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    """A radial gradient id; stops = [(offset, colour, opacity), ...]."""
    gid = uid("g")
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(o), c, fmt(a))
                for o, c, a in stops)
    define('<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s">%s</radialGradient>'
           % (gid, fmt(cx), fmt(cy), fmt(r), fmt(cx if fx is None else fx),
              fmt(cy if fy is None else fy), s))
    return "url(#%s)" % gid


def radial_circle(stops, cx, cy, r):
    """A radial gradient id of a circle in the canvas's own units (round whatever the shape it
    fills); stops = [(offset, colour, opacity), ...]."""
    gid = uid("g")
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(o), c, fmt(a))
                for o, c, a in stops)
    define('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">%s'
           '</radialGradient>' % (gid, fmt(cx), fmt(cy), fmt(r), s))
    return "url(#%s)" % gid


def linear(stops, x1=0, y1=0, x2=0, y2=1):
    gid = uid("g")
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(o), c, fmt(a))
                for o, c, a in stops)
    define('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
           % (gid, fmt(x1), fmt(y1), fmt(x2), fmt(y2), s))
    return "url(#%s)" % gid


# ---------------------------------------------------------------- words

# The language of the picture being drawn (document() sets it) and the words placed in it so far,
# each a Placed: the build writes them beside the picture and the tests hold them to their room.
_language = [word_tables.ENGLISH]
_least = [0.0]  # the least font size of the picture being drawn (shown.least_type)
_placed = []
_WORDS_ID = re.compile(r'id="words-(\d+)"')


# Words stay in fewer lines as long as that keeps this share of the type the broken ones get.
ONE_LINE_SHARE = 0.92
# How much longer (a share of its advance, and of its size up and down) the renderer may lay out
# a line of words that a group scales.
SCALED_SLACK = 0.012


class FitError(Exception):
    pass


class Placed:
    """Words set in a picture: their key, lines and font size, the box their ink takes (with
    the outline) and the room the drawing gave them, both (x0, y0, x1, y1) in canvas units, y
    down."""

    def __init__(self, key, lines, size, ink, room):
        self.key, self.lines, self.size, self.ink, self.room = key, lines, size, ink, room

    def transform(self, m):
        """Moved by the affine m = (a, b, c, d, e, f) (x' = a x + c y + e, y' = b x + d y + f),
        as a group's transform moves its content."""
        a, b, c, d, e, f = m

        def box(r):
            xs, ys = [], []
            for x, y in ((r[0], r[1]), (r[2], r[1]), (r[0], r[3]), (r[2], r[3])):
                xs.append(a * x + c * y + e)
                ys.append(b * x + d * y + f)
            return (min(xs), min(ys), max(xs), max(ys))

        self.ink, self.room = box(self.ink), box(self.room)
        self.size *= math.hypot(c, d)  # as the dump measures a label: by the vertical scale


def least():
    """The least font size the words of the picture being drawn may take, in its units."""
    return _least[0]


def language():
    """The language whose words the picture being drawn shows."""
    return _language[0]


def word(key, **fill):
    """The words of `key` in the picture's language, each `{name}` filled from `fill`."""
    s = word_tables.word(key, language())
    for name, value in fill.items():
        s = s.replace("{%s}" % name, str(value))
    return s


def text(s, x, y, size, fill="#ffffff", stroke=OUT, sw=None, anchor="middle", weight="bold",
         spacing=None, family=FONT, ident=None):
    """Words in DejaVu Sans Bold with a dark soft outline behind the fill. (x, y) is the centre
    of the line's capital letters, so words sit where they are meant to."""
    sw = size * 0.17 if sw is None else sw
    base = y + size * 0.36
    a = {"id": ident, "x": float(x), "y": float(base), "font-family": family,
         "font-weight": weight, "font-size": float(size), "text-anchor": anchor, "fill": fill,
         "letter-spacing": spacing}
    if stroke:
        a.update({"stroke": stroke, "stroke-width": float(sw), "stroke-opacity": OUTLINE_OPACITY,
                  "stroke-linejoin": "round", "paint-order": "stroke fill"})
    esc = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return "<text %s>%s</text>" % (attrs(a), esc)


def _ink(lines, x, y, size, gap, anchor, weight, outline, spacing, slack=0.0):
    """The ink box of `lines` set about (x, y) as text() sets them: the outline's half width
    around the glyphs' own boxes, from the font's metrics; `slack` widens each line by that
    share of its advance and of the size each way (words drawn scaled, below)."""
    face = fontmetrics.face(weight)
    n = len(lines)
    x0 = y0 = float("inf")
    x1 = y1 = float("-inf")
    for i, s in enumerate(lines):
        m = face.line(s, size, spacing or 0)
        start = {"start": x, "middle": x - m.advance / 2, "end": x - m.advance}[anchor]
        base = y + (i - (n - 1) / 2) * gap + size * 0.36
        wide, high = outline + slack * m.advance, outline + slack * size
        x0, x1 = min(x0, start + m.ink[0] - wide), max(x1, start + m.ink[2] + wide)
        y0, y1 = min(y0, base - m.ink[3] - high), max(y1, base - m.ink[1] + high)
    return (x0, y0, x1, y1)


def _inside(box, room):
    return (box[0] >= room[0] - 1e-6 and box[1] >= room[1] - 1e-6 and box[2] <= room[2] + 1e-6
            and box[3] <= room[3] + 1e-6)


def _splits(s, most):
    """The ways to set `s` in one line, or in up to `most` lines broken at spaces (which go) or
    after hyphens (which stay)."""
    cuts = [(i, i + 1) for i, c in enumerate(s) if c == " "]
    cuts += [(i + 1, i + 1) for i, c in enumerate(s[:-1]) if c == "-" and i > 0]
    cuts.sort()
    out = [[s]]

    def more(start, lines):
        for cut in cuts:
            if cut[0] <= start:
                continue
            parts = lines + [s[start:cut[0]]]
            out.append(parts + [s[cut[1]:]])
            if len(parts) + 1 < most:
                more(cut[1], parts)

    if most >= 2:
        more(0, [])
    return [ls for ls in out if all(ls)]


def largest_size(ink, size, room):
    """The largest font size up to `size` at which ink(size) -> box lies inside `room`, to the
    hundredth as fmt() writes it; None when not even a quarter of `size` does."""
    if _inside(ink(size), room):
        return size
    lo, hi = size * 0.25, size  # lo fits, hi does not
    if not _inside(ink(lo), room):
        return None
    for _ in range(24):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if _inside(ink(mid), room) else (lo, mid)
    return math.floor(lo * 100) / 100


def fit(s, x, y, size, room, lines=2, gap=1.12, anchor="middle", weight="bold", sw=None,
        outlined=True, spacing=None, broken_y=None, least=None, slack=0.0):
    """How `s` fits `room` when set about (x, y) (about (x, broken_y) when broken, if given):
    (lines, font size, y). At `size` on one line if it fits there, else broken into at most
    `lines` lines or shrunk: the fewest lines that keep ONE_LINE_SHARE of the largest type any
    way of setting them gets (and `least`), then the larger type, then the more even lines.
    FitError when nothing fits at `least` (by default the least size of the picture being
    drawn, where the game shows it smallest: 12 px; words drawn scaled give their own) or at a
    quarter of `size`: the room is wrong, or the words too long."""

    def ink_of(ls, at):
        def ink(v):
            outline = ((v * 0.17 if sw is None else sw) / 2) if outlined else 0
            return _ink(ls, x, at, v, gap * v, anchor, weight, outline, spacing, slack)
        return ink

    found = []
    for ls in _splits(s, lines):
        at = y if len(ls) == 1 or broken_y is None else broken_y
        v = largest_size(ink_of(ls, at), size, room)
        if v is not None:
            widest = max(fontmetrics.face(weight).line(part, v).advance for part in ls)
            found.append((v, ls, at, widest))
    least = max(_least[0] if least is None else least, size * 0.25)
    largest = max((f[0] for f in found), default=0)
    if largest < least - 0.005:
        raise FitError("%r does not fit %s at %s units or more: give it more room, or shorter "
                       "words" % (s, [round(c, 1) for c in room], fmt(least)))
    # Fewer lines read better than a little more size.
    near = [f for f in found if f[0] >= max(least, largest * ONE_LINE_SHARE)]
    v, ls, at, _ = min(near, key=lambda f: (len(f[1]), -f[0], f[3]))
    return ls, v, at


def record(key, lines, size, ink, room):
    """Records words placed in the picture being drawn; returns the id their markup carries."""
    _placed.append(Placed(key, lines, size, ink, tuple(room)))
    return "words-%d" % (len(_placed) - 1)


def words(key, x, y, size, room, lines=2, gap=1.12, fill="#ffffff", stroke=OUT, sw=None,
          anchor="middle", weight="bold", spacing=None, broken_y=None, least=None,
          scaled=False, **placeholders):
    """The words of `key` in the picture's language, set about (x, y) as text() sets a line
    (several lines centred there, or about broken_y, `gap` font sizes apart) and fitted to
    `room` (x0, y0, x1, y1) by fit(): never cut, never past the room. The placement is recorded
    for the build and the tests. Words in a group that scales them (`scaled`) keep a little
    further in: the renderer lays a scaled line out hinted at the scale it is drawn at, up to
    SCALED_SLACK of it longer than the font says."""
    s = word(key, **placeholders)
    slack = SCALED_SLACK if scaled else 0.0
    ls, v, at = fit(s, x, y, size, room, lines, gap, anchor, weight, sw, bool(stroke), spacing,
                    broken_y, least, slack)
    outline = ((v * 0.17 if sw is None else sw) / 2) if stroke else 0
    ident = record(key, ls, v, _ink(ls, x, at, v, gap * v, anchor, weight, outline, spacing,
                                    slack), room)
    one = len(ls) == 1
    out = "".join(text(t, x, at + (i - (len(ls) - 1) / 2) * (gap * v), v, fill, stroke, sw,
                       anchor, weight, spacing, ident=ident if one else None)
                  for i, t in enumerate(ls))
    return out if one else '<g id="%s">%s</g>' % (ident, out)  # one id for all the lines


def placed():
    """The words the last document() placed, in its picture's units (y down)."""
    return list(_placed)


# ---------------------------------------------------------------- document


def document(name, frame=None, language=word_tables.ENGLISH, shape=None):
    """The SVG of picture `name`; for a full-window picture and a layout.Frame, its variant for
    that window shape (whose folder `shape` names), drawn on the frame's canvas at its own
    proportions: as many pixels a
    unit each way as the picture stored at its size has in the denser direction. The build then
    resamples it to the picture's size (a stretch along one axis), which the game's stretch to
    the window undoes. (Drawn straight at the picture's size, the text would be misplaced: the
    renderer anchors centred words wrongly under an uneven scale.)"""
    w, h, fn = PICTURES[name]
    _ids[0] = 0
    del _defs[:]
    del _placed[:]
    word_tables.words(language)  # an unknown language is refused here
    _language[0] = language
    _least[0] = shown.least_type(name, shape)
    try:
        if frame is None:
            body = fn()
        elif name not in FULL_WINDOW:
            raise ValueError("%s is not drawn for window shapes" % name)
        else:
            body = fn(frame)
    finally:
        _language[0] = word_tables.ENGLISH
        _least[0] = 0.0
    least = shown.least_type(name, shape)
    for n, p in enumerate(_placed):
        drawn = len(re.findall(r'id="words-%d"' % n, body))
        if drawn != 1:
            raise ValueError("%s: the words %r are drawn %d times" % (name, p.key, drawn))
        if p.size < least - 0.005:
            raise FitError("%r is set at %s units, under the %s (%s px where the game shows %s "
                           "smallest): give it more room, or shorter words"
                           % (" ".join(p.lines), fmt(p.size), fmt(least), shown.READABLE_PX,
                              name))
    if frame is None:
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>\n'
                % (w, h, w, h, "".join(_defs), body))
    # The words' boxes in the stored picture's units: the canvas stretched to its size.
    for p in _placed:
        p.transform((w / frame.w, 0, 0, h / frame.h, 0, 0))
    s = max(w / frame.w, h / frame.h)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %s %s" '
            'preserveAspectRatio="none"><defs>%s</defs>%s</svg>\n'
            % (round(frame.w * s), round(frame.h * s), fmt(frame.w), fmt(frame.h),
               "".join(_defs), body))
