"""The tools the player drags, each drawn so its working end sits where the game puts the tool's
hit area: the brush head at (0.98, 0.8), the tweezer tips at (0.2, 0.9), the cleaner's point at
(0.7, 0.99), the needle at (0.5, 0.99), the chest piece at (0.98, 0.9), the dropper's nozzle
ending just above the drop, which the game puts 30 x 10 units from the picture's lower left, the
spoon's bowl under the syrup at (0.18, 0.85). Fractions are of the tool's own size, origin
bottom-left.

TOOLS maps a picture name (or, for the dropper, "dropper": the drawing without the room above it)
to (w, h, draw-function) so the tool buttons and the charts can reuse the drawings.
"""

from svgkit import (BLUE, CORAL, GREY, LILAC, MINT, OUT, PINK, RED, SKY, STEEL, SUN, WHITE, WOOD,
                    Circle, Ellipse, Path, Rect, clip, darken, draw, group, heart_path, lighten,
                    line, picture, smooth, stroke_path)
import effects

TOOLS = {}


def tool(name, w, h):
    def register(fn):
        TOOLS[name] = (w, h, fn)
        return picture(name, w, h)(fn)

    return register


GLASS = "#e6f6ff"
MEDICINE = "#ff8fb8"
SYRUP = "#ff6f9a"


# ---------------------------------------------------------------- wash


@tool("foarm.png", 150, 110)
def sponge():
    body = Rect(14, 40, 122, 62, 18, rot=-4)
    out = draw(body, SUN, sw=4.5, dx=6, dy=7, shade_color="#f0b93a")
    for x, y, r in ((40, 68, 6), (70, 82, 5), (98, 66, 7), (118, 86, 4.5), (56, 90, 4), (86, 56, 4)):
        out += Circle(x, y, r).el(fill="#e8a92a")
    # Foam on top.
    for x, y, r in ((30, 40, 16), (52, 30, 20), (80, 34, 18), (104, 30, 17), (124, 42, 14),
                    (66, 14, 11), (94, 12, 9)):
        out += draw(Circle(x, y, r), WHITE, sw=3.5, dx=2, dy=3, shade_color="#dfeefb")
    out += draw(Circle(128, 14, 8), "#eaf7ff", sw=3, shade=False, hl=(125, 11, 2.5, 2))
    return out


@tool("character-2-towel.png", 150, 110)
def towel():
    out = ""
    for i, (y, col) in enumerate(((62, lighten(SKY, 0.1)), (36, WHITE), (12, MINT))):
        shape = Rect(12 + i * 3, y, 126 - i * 6, 38, 14)
        stripes = (line([(12, y + 10), (140, y + 10)], sw=5, color=WHITE if i != 1 else SKY,
                        opacity=0.9))
        out += draw(shape, col, sw=4.5, dx=5, dy=5, extra=clip(shape, stripes))
    return out


# ---------------------------------------------------------------- eye drops


def dropper(squeezed):
    bulb = (Path(smooth([(14, 64), (12, 26), (22, 6), (42, 6), (52, 26), (50, 64)], tension=0.5))
            if not squeezed else
            Path(smooth([(14, 70), (20, 44), (14, 18), (26, 4), (38, 4), (50, 18), (44, 44),
                         (50, 70)], tension=0.5)))
    out = ""
    tube = Path("M20 72 L44 72 L44 178 Q44 188 38 196 L34 226 Q32 232 30 226 L26 196 "
                "Q20 188 20 178 Z")
    level = 120 if not squeezed else 150
    liquid = Rect(10, level, 44, 130)
    out += draw(tube, GLASS, sw=4, shade=False, extra=clip(tube, liquid.el(fill=SKY, opacity=0.9)
                                                           + Rect(24, 80, 5, 110).el(
                                                               fill="#ffffff", opacity=0.7)))
    out += draw(Rect(12, 62, 40, 16, 6), WHITE, sw=4, dx=2, dy=2)
    out += draw(bulb, CORAL, sw=4.5, dx=5, dy=5, hl=(24, 20, 4, 9))
    if squeezed:
        out += line([(2, 40), (8, 40)], sw=3) + line([(56, 40), (62, 40)], sw=3)
        out += line([(4, 28), (9, 32)], sw=3) + line([(60, 28), (55, 32)], sw=3)
    return out


# The dropper's pictures are taller than the dropper, with clear room above it: the squeezing
# dropper stands at a point fixed above the eye and the drop appears 10 units above its lower
# edge, so the picture's height decides where the drop falls. At 372 the nozzle ends at the top
# of the eye mark on a 3:4 window and about 45 units above it on 9:16 (the stand-off grows with
# the window's height, the picture with its mean scale). The held dropper hangs from the finger
# at the bulb, as before.
DROPPER_W, DROPPER_H, DROPPER_BODY = 64, 372, 240
DROPPER_TOP = DROPPER_H - 26 - 230  # the nozzle's tip (230 in the body) just above the drop

tool("dropper_1.png", DROPPER_W, DROPPER_H)(lambda: group(dropper(False), 0, DROPPER_TOP))
tool("dropper_2.png", DROPPER_W, DROPPER_H)(lambda: group(dropper(True), 0, DROPPER_TOP))
# The dropper itself, for the tool button's icon.
TOOLS["dropper"] = (DROPPER_W, DROPPER_BODY, lambda: dropper(False))


@tool("drop.png", 24, 32)
def drop():
    shape = Path("M12 2 Q22 16 21 21 Q20 30 12 30 Q4 30 3 21 Q2 16 12 2 Z")
    return draw(shape, SKY, sw=3, dx=2, dy=3, hl=(9, 20, 2.5, 4))


# ---------------------------------------------------------------- teeth


@tool("brush.png", 240, 72)
def toothbrush():
    handle = Path(smooth([(6, 26), (60, 16), (130, 18), (176, 10), (236, 8), (238, 22), (178, 24),
                          (130, 30), (60, 34), (8, 38)], tension=0.4))
    out = ""
    bristles = ""
    for i in range(7):
        x = 182 + i * 8
        bristles += draw(Rect(x, 22, 7, 30, 3), WHITE if i % 2 else lighten(SKY, 0.3), sw=2.5,
                         shade=False)
    out += bristles
    out += draw(handle, MINT, sw=4.5, dx=3, dy=4, hl=(60, 22, 24, 3))
    out += draw(Ellipse(40, 28, 14, 6), CORAL, sw=3, shade=False)
    return out


# ---------------------------------------------------------------- tweezers


def tweezers(state):
    """state: 'open', 'germ' (closed on a germ) or 'wide' (open after a drop). Two tapered steel
    arms from a rounded coral end at the lower right to the tips at (0.2, 0.9), each with a
    ridged grip; everything stays inside the picture, the tips' round ends too."""
    import math
    gap = {"open": 9, "germ": 1.5, "wide": 15}[state]
    tip, end = (30.0, 15.0), (124.0, 124.0)
    length = math.hypot(end[0] - tip[0], end[1] - tip[1])
    ux, uy = (end[0] - tip[0]) / length, (end[1] - tip[1]) / length
    nx, ny = -uy, ux  # across the tweezers

    def at(t, side, edge):
        """A point t of the way from the tips to the end on one arm (side -1, +1): on its middle
        line (edge 0) or on its outer (+1) or inner (-1) edge. The arms part by the gap at the
        tips and meet at the end; they widen from the tips to the grip."""
        middle = side * ((gap / 2 + 3.2) * (1 - t) ** 1.3 + 5.6 * t)
        half = 3.0 + 4.6 * min(1.0, t / 0.7)
        offset = middle + side * edge * half
        return (tip[0] + ux * length * t + nx * offset, tip[1] + uy * length * t + ny * offset)

    out = ""
    ts = [i / 10 for i in range(11)]
    for side in (-1, 1):
        arm = Path(smooth([at(t, side, 1) for t in ts] + [at(t, side, -1) for t in ts[::-1]],
                          tension=0.3))
        shine = line([at(t, side, 0.2) for t in (0.08, 0.45)], sw=2, color="#ffffff",
                     opacity=0.7)
        grip = "".join(line([at(t, side, 0.8), at(t, side, -0.5)], sw=2, color="#8e9ab3",
                            opacity=1) for t in (0.55, 0.62, 0.69))
        out += draw(arm, STEEL, sw=3.2, dx=1.5, dy=2.5, shade_color="#8e9ab3",
                    extra=shine + grip)
    # The rounded end where the arms meet.
    cx, cy = end[0] + ux * 4, end[1] + uy * 4
    out += draw(Circle(cx, cy, 12.5), CORAL, sw=3.5, dx=2, dy=2, hl=(cx - 3, cy - 4, 4, 2.5))
    if state == "germ":
        # Held between the tips, wholly inside the picture.
        out += group(effects.germ(2), tip[0] - 0.44 * 32, tip[1] + 1 - 0.44 * 34, s=0.44)
    return out


tool("tweezer_1.png", 150, 150)(lambda: tweezers("open"))
tool("tweezer_prickBug_4.png", 150, 150)(lambda: tweezers("germ"))
tool("tweezer_2.png", 150, 150)(lambda: tweezers("wide"))


# ---------------------------------------------------------------- nails


@tool("nail_cleaner.png", 90, 230)
def nail_cleaner():
    """A nail file: a gritty sand-coloured board, rounded at its narrow end, the cleaning point
    at (0.7, 0.99), on a chubby lilac handle with a heart; nothing about it is sharp."""
    import math
    top, bottom = (63.0, 3.0), (27.0, 225.0)
    length = math.hypot(bottom[0] - top[0], bottom[1] - top[1])
    ux, uy = (bottom[0] - top[0]) / length, (bottom[1] - top[1]) / length
    nx, ny = -uy, ux

    def at(along, across):
        return (top[0] + ux * along + nx * across, top[1] + uy * along + ny * across)

    # The board: a round end at the point, widening to 22 units, into the handle.
    board_pts = [at(0, 0), at(5, 5.5), at(20, 9.5), at(60, 11), at(118, 11), at(118, -11),
                 at(60, -11), at(20, -9.5), at(5, -5.5)]
    board = Path(smooth(board_pts, tension=0.45))
    grit = "".join(Circle(*at(a, c), 1.3).el(fill="#b88a4e", opacity=0.55)
                   for a in range(16, 116, 7) for c in (-6, 0, 6)
                   if (a // 7 + c // 6) % 2 == 0)
    out = draw(board, "#f2d29b", sw=3.8, dx=2, dy=3, shade_color="#e0b774", extra=grit)
    out += line([at(14, -4.5), at(100, -6.5)], sw=2.2, color="#ffffff", opacity=0.6)
    # The handle, rounder and softer than the board.
    handle = Path(smooth([at(112, 14), at(150, 16), at(205, 15), at(length, 9), at(length, -9),
                          at(205, -15), at(150, -16), at(112, -14)], tension=0.5))
    out += draw(handle, LILAC, sw=4.2, dx=3, dy=4, hl=(*at(150, -7), 3, 12))
    hx, hy = at(178, 0)
    out += draw(Path(heart_path(hx, hy, 8)), PINK, sw=2.5, shade=False)
    return out


# ---------------------------------------------------------------- injection


def syringe(stage):
    """stage 1 full, 2 half pushed, 3 empty; same size, needle up at (0.5, 0.99)."""
    top = {1: 140, 2: 96, 3: 52}[stage]
    out = line([(45, 3), (45, 38)], sw=4, color="#8e9ab3", opacity=1)
    out += line([(45, 3), (45, 38)], sw=1.5, color=WHITE, opacity=0.9)
    out += draw(Rect(37, 34, 16, 14, 4), SKY, sw=3.5, dx=1, dy=2)
    barrel = Rect(24, 46, 42, 106, 10)
    fill = Rect(20, 48, 50, top - 48).el(fill=MEDICINE, opacity=0.95) if top > 52 else ""
    marks = "".join(line([(28, y), (38, y)], sw=2, opacity=0.5) for y in range(62, 146, 14))
    out += draw(barrel, GLASS, sw=4, shade=False,
                extra=clip(barrel, fill + Rect(30, 52, 6, 94).el(fill="#ffffff", opacity=0.8))
                + marks)
    out += draw(Rect(26, top, 38, 10, 3), OUT, sw=0, shade=False, opacity=0.75)
    out += draw(Rect(10, 150, 70, 10, 5), WHITE, sw=3.5, dx=1, dy=2)
    rod_end = top + 64
    out += draw(Rect(40, top + 10, 10, rod_end - top - 10, 3), WHITE, sw=3, shade=False)
    out += draw(Rect(22, rod_end, 46, 10, 5), CORAL, sw=3.5, dx=1, dy=2)
    return out


for _s in (1, 2, 3):
    tool("injection_%d.png" % _s, 90, 216)(lambda s=_s: syringe(s))


# ---------------------------------------------------------------- stethoscope


@tool("stethoscope.png", 310, 140)
def stethoscope():
    out = ""
    # Tube from the ear pieces' joint to the chest piece.
    out += stroke_path("M70 78 C100 140 190 140 230 96 C250 74 262 62 270 52", sw=14, opacity=0.85)
    out += stroke_path("M70 78 C100 140 190 140 230 96 C250 74 262 62 270 52", sw=8,
                       color=CORAL, opacity=1)
    # Ear tubes.
    for ex, ey in ((22, 24), (56, 10)):
        out += stroke_path("M70 78 Q%g %g %g %g" % (ex + 6, ey + 40, ex, ey), sw=9, opacity=0.85)
        out += stroke_path("M70 78 Q%g %g %g %g" % (ex + 6, ey + 40, ex, ey), sw=4.5,
                           color=STEEL, opacity=1)
        out += draw(Circle(ex, ey, 7), OUT, sw=0, shade=False, opacity=0.85)
    out += draw(Circle(70, 78, 7), STEEL, sw=3, shade=False)
    # Chest piece, its upper right edge at (0.98, 0.9).
    out += draw(Circle(276, 42, 28), STEEL, sw=4.5, dx=3, dy=4, shade_color="#8e9ab3")
    out += draw(Circle(276, 42, 18), lighten(SKY, 0.2), sw=3, shade=False, hl=(270, 36, 5, 3))
    return out


# ---------------------------------------------------------------- ice


@tool("ice.png", 130, 120)
def ice_pack():
    bag = Path(smooth([(20, 30), (64, 20), (110, 30), (122, 70), (108, 110), (64, 116), (20, 110),
                       (8, 70)], tension=0.5))
    out = draw(bag, SKY, sw=4.5, dx=6, dy=7, hl=(34, 44, 8, 14))
    for x, y, r in ((48, 62, -10), (80, 58, 12), (62, 88, 4), (92, 90, -6)):
        out += draw(Rect(x - 11, y - 11, 22, 22, 6, rot=r), WHITE, sw=3, dx=2, dy=2,
                    shade_color="#d7efff", opacity=0.9)
    out += draw(Rect(40, 6, 50, 22, 8), WHITE, sw=4, dx=2, dy=3)
    return out


# ---------------------------------------------------------------- medicine


@tool("spoon.png", 210, 120)
def spoon():
    handle = Path(smooth([(62, 38), (120, 70), (196, 100), (204, 112), (190, 114), (112, 84),
                          (58, 50)], tension=0.4))
    out = draw(handle, STEEL, sw=4.5, dx=2, dy=3, shade_color="#96a2ba", hl=(130, 80, 20, 3))
    bowl = Ellipse(40, 32, 36, 24, rot=-8)
    out += draw(bowl, STEEL, sw=4.5, dx=4, dy=5, shade_color="#96a2ba")
    out += Ellipse(40, 28, 26, 13, rot=-8).el(fill=lighten(STEEL, 0.45))
    return out


@tool("dawa.png", 54, 30)
def syrup_dose():
    """The syrup in the spoon; the game hangs it from its top centre (anchor (0.5, 1))."""
    shape = Path("M3 6 Q27 -2 51 6 Q50 26 27 28 Q4 26 3 6 Z")
    return draw(shape, SYRUP, sw=3.5, dx=2, dy=3, hl=(18, 9, 8, 3))


# ---------------------------------------------------------------- dressings


@tool("rash_cream.png", 90, 170)
def cream_tube():
    tube = Path("M16 40 L74 40 L70 150 Q45 160 20 150 Z")
    out = draw(Rect(34, 8, 22, 24, 5), WHITE, sw=4, dx=2, dy=2)
    out += draw(Rect(28, 28, 34, 14, 4), CORAL, sw=4, dx=2, dy=2)
    out += draw(tube, WHITE, sw=4.5, dx=6, dy=5)
    out += draw(Rect(10, 148, 70, 14, 4), "#ffd9e8", sw=4, dx=2, dy=2)
    out += draw(Path("M38 70 h14 v14 h14 v14 h-14 v14 h-14 v-14 h-14 v-14 h14 z"), CORAL, sw=3,
                dx=2, dy=2)
    return out


@tool("character-2-wound-cotton.png", 96, 96)
def cotton():
    out = ""
    for x, y, r in ((34, 54, 22), (60, 50, 24), (46, 34, 20), (66, 70, 18), (30, 72, 16)):
        out += draw(Circle(x, y, r), WHITE, sw=3.5, dx=3, dy=4, shade_color="#e6ecf5")
    out += group(effects.cream_dab(), 30, 36, s=0.6)
    return out


def bandage(w, h, rot):
    pad_w = w * 0.3

    def strip():
        body = Rect(0, 0, w, h, h / 2)
        holes = "".join(Circle(x, y, 1.6).el(fill=darken("#f5c89a", 0.8), opacity=0.6)
                        for x in (w * 0.12, w * 0.2, w * 0.8, w * 0.88) for y in (h * 0.35, h * 0.65))
        return draw(body, "#f5c89a", sw=3.5, dx=2, dy=3,
                    extra=holes + draw(Rect((w - pad_w) / 2, h * 0.18, pad_w, h * 0.64, 4),
                                       "#fff3e3", sw=2.5, shade=False))

    return strip, rot


def bandage_piece(cw, ch, w, h, rot):
    strip, _ = bandage(w, h, rot)
    return group(group(strip(), -w / 2, -h / 2), cw / 2, ch / 2, rot=rot)


# The three plasters land on the three cuts without the cuts' rotation; the second cut is turned
# -20 (counter-clockwise), so its plaster is drawn turned the same way.
tool("character--bandage.png", 64, 30)(lambda: bandage_piece(64, 30, 60, 24, 0))
tool("character--bandage-2.png", 72, 46)(lambda: bandage_piece(72, 46, 64, 24, -20))
tool("character--bandage-3.png", 66, 30)(lambda: bandage_piece(66, 30, 62, 24, 0))
