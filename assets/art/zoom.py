"""The magnifier and the close-ups behind its glass: the teeth, the hands and the arm.

The magnifier's glass is centred at (0.384, 0.71) of its picture; each close-up is a disc of the
glass's size centred there. The teeth dirt is drawn from the same tooth geometry as the teeth and
placed at (0.5, 0.53); the hands are drawn from the points where the game puts the nail dirt, so
every nail sits under its dirt spot.
"""

import math

from svgkit import (BLUE, BROWN, CORAL, LILAC, MINT, OUT, PEACH, PINK, SKY, STEEL, SUN, WHITE,
                    WOOD, Circle, Ellipse, Path, Rect, clip, darken, draw, group, lighten, line,
                    mix, picture, radial, rounded_star, smooth, soft_shadow, stroke_path, tube)

LENS_W, LENS_H = 640, 820
GLASS_X, GLASS_Y = 0.384 * LENS_W, (1 - 0.71) * LENS_H
RING_R, GLASS_R = 232, 204
DISC = 440  # close-up canvas; its disc reaches under the ring
DISC_R = 216


@picture("microscope.png", LENS_W, LENS_H)
def magnifier():
    cx, cy = GLASS_X, GLASS_Y
    a = math.radians(45)
    hx0, hy0 = cx + (RING_R - 6) * math.cos(a), cy + (RING_R - 6) * math.sin(a)
    out = ""
    # Handle to the bottom right.
    out += draw(Path("M%g %g L%g %g L%g %g L%g %g Z" % (hx0 - 30, hy0 + 4, hx0 + 4, hy0 - 30,
                                                      hx0 + 60, hy0 + 26, hx0 + 26, hy0 + 60)),
                STEEL, sw=5, dx=3, dy=3)
    grip = Path(smooth([(hx0 + 40, hy0 + 70), (hx0 + 70, hy0 + 40), (620, 760), (612, 800),
                        (578, 806)], tension=0.3))
    out += draw(grip, CORAL, sw=5.5, dx=8, dy=8, hl=(hx0 + 110, hy0 + 110, 8, 30))
    for t in (0.35, 0.5, 0.65):
        x = hx0 + 55 + (600 - hx0 - 55) * t
        y = hy0 + 55 + (785 - hy0 - 55) * t
        out += line([(x - 18, y + 18), (x + 18, y - 18)], sw=4, color=WHITE, opacity=0.6)
    # The ring; the glass inside it stays clear, with a faint glare.
    ring = Path("M%g %g a%g %g 0 1 0 %g 0 a%g %g 0 1 0 %g 0 Z M%g %g a%g %g 0 1 1 %g 0 "
                "a%g %g 0 1 1 %g 0 Z" % (cx - RING_R, cy, RING_R, RING_R, 2 * RING_R, RING_R,
                                        RING_R, -2 * RING_R, cx - GLASS_R, cy, GLASS_R, GLASS_R,
                                        2 * GLASS_R, GLASS_R, GLASS_R, -2 * GLASS_R))
    out += ring.el(fill=SUN, fill_rule="evenodd")
    out += clip(Path(ring.a["d"]), Circle(cx + 10, cy + 12, RING_R).el(fill="#f0b93a"))
    out += Circle(cx, cy, RING_R).el(fill="none", stroke=OUT, stroke_width=5.5, stroke_opacity=0.85)
    out += Circle(cx, cy, GLASS_R).el(fill="none", stroke=OUT, stroke_width=5, stroke_opacity=0.85)
    out += Circle(cx, cy, GLASS_R - 6).el(fill="none", stroke="#ffffff", stroke_width=5,
                                          opacity=0.35)
    out += stroke_path("M%g %g A%g %g 0 0 1 %g %g" % (cx - 150, cy - 60, GLASS_R - 30,
                                                      GLASS_R - 30, cx - 60, cy - 150),
                       sw=16, color="#ffffff", opacity=0.45)
    out += Circle(cx - 160, cy - 20, 8).el(fill="#ffffff", opacity=0.45)
    for i in range(8):
        ang = math.radians(i * 45 + 22.5)
        out += Circle(cx + (RING_R - 14) * math.cos(ang), cy + (RING_R - 14) * math.sin(ang),
                      4.5).el(fill="#fff1bf")
    return out


def disc(content, bg):
    d = Circle(DISC / 2, DISC / 2, DISC_R)
    return clip(d, d.el(fill=bg) + content)


# ---------------------------------------------------------------- teeth

TEETH_W = TEETH_H = DISC
DIRT_W, DIRT_H = 360, 250
DIRT_X0 = 0.5 * TEETH_W - DIRT_W / 2  # the dirt's canvas in teeth coordinates
DIRT_Y0 = (1 - 0.53) * TEETH_H - DIRT_H / 2


def teeth_rows():
    """(x, y, w, h, upper) of every tooth, in teeth coordinates."""
    out = []
    for i in range(6):
        x = 220 + (i - 2.5) * 54
        y = 112 + 0.0016 * (x - 220) ** 2
        out.append((x, y, 50, 74, True))
    for i in range(5):
        x = 220 + (i - 2) * 56
        y = 246 - 0.0016 * (x - 220) ** 2
        out.append((x, y, 52, 64, False))
    return out


def tooth_shape(x, y, w, h, upper):
    """A rounded tooth; its root end hides under the gums."""
    return Rect(x - w / 2, y - (16 if upper else 0), w, h + 16, 17)


@picture("teeth_1.png", TEETH_W, TEETH_H)
def teeth():
    lips = "#f07a8a"
    gum = "#ff9fb0"
    out = Ellipse(220, 222, 196, 170).el(fill="#5e1f33")  # the open mouth
    out += Ellipse(220, 312, 128, 66).el(fill="#ff8fa3")  # tongue
    out += stroke_path("M220 262 L220 340", sw=4, color="#e86f86", opacity=0.8)
    for x, y, w, h, up in teeth_rows():
        out += draw(tooth_shape(x, y, w, h, up), WHITE, sw=4, dx=3, dy=4 if up else -4,
                    shade_color="#dfe7f2", hl=(x - 10, y + (22 if up else h - 22), 5, 10))
    # Gums over the roots.
    out += draw(Path("M20 150 Q220 90 420 150 L420 40 L20 40 Z"), gum, sw=4, shade=False)
    out += draw(Path("M30 282 Q220 328 410 282 L410 420 L30 420 Z"), gum, sw=4, shade=False)
    lip_ring = Path("M%g %g a%g %g 0 1 0 %g 0 a%g %g 0 1 0 %g 0 Z M%g %g a%g %g 0 1 1 %g 0 "
                    "a%g %g 0 1 1 %g 0 Z" % (0, 220, 220, 220, 440, 220, 220, -440, 24, 222,
                                            196, 170, 392, 196, 170, -392))
    out += lip_ring.el(fill=lips, fill_rule="evenodd")
    out += Ellipse(220, 222, 196, 170).el(fill="none", stroke=OUT, stroke_width=5,
                                          stroke_opacity=0.85)
    out += Ellipse(120, 44, 56, 14, rot=-16).el(fill="#ffffff", opacity=0.4)
    return disc(out, lips)


@picture("teeth_dirt.png", DIRT_W, DIRT_H)
def teeth_dirt():
    """Yellow-brown plaque on each tooth and a few green specks, over the teeth of teeth_1."""
    out = ""
    for i, (x, y, w, h, up) in enumerate(teeth_rows()):
        tx, ty = x - DIRT_X0, y - DIRT_Y0
        cy = ty + (h * 0.62 if up else h * 0.38)
        blob = Path(smooth([(tx - w * 0.42, cy - 10), (tx - w * 0.1, cy - 18 + (i % 3) * 4),
                            (tx + w * 0.4, cy - 8), (tx + w * 0.38, cy + 12),
                            (tx, cy + 18 - (i % 2) * 6), (tx - w * 0.4, cy + 10)], tension=0.6))
        out += clip(tooth_shape(tx, ty, w, h, up),
                    blob.el(fill="#d9b44a", opacity=0.92)
                    + Circle(tx + (i % 3 - 1) * 10, cy + 2, 5).el(fill="#8dbb4e", opacity=0.9)
                    + Circle(tx - 12, cy - 6, 3.5).el(fill="#a07a2c", opacity=0.8))
    for px, py in ((150, 120), (230, 96), (196, 150), (120, 150), (260, 150)):
        out += Circle(px, py, 6).el(fill="#8dbb4e", opacity=0.85)
    return out


# ---------------------------------------------------------------- hands and nails

HAND_W, HAND_H = 320, 380
# One pair of hand pictures serves both patients (the game names one pair), so the skin is a tan
# between theirs, leaning to the girl's brown: a hand lighter than her face is the mismatch that
# shows; on the boy it reads as warm light through the glass.
HAND_SKIN = mix(PEACH, BROWN, 0.6)
LEFT_NAILS = [(0.24, 0.28, 0), (0.34, 0.13, 0), (0.515, 0.11, 0), (0.675, 0.17, 0),
              (0.9, 0.56, -70)]
RIGHT_NAILS = [(0.335, 0.17, 0), (0.5, 0.11, 0), (0.67, 0.13, 0), (0.78, 0.27, 0),
               (0.115, 0.56, -130)]


def _finger(base, tip, wide, narrow):
    """A finger from its root (inside the palm) to its round tip: it narrows from `wide` to
    `narrow` and ends in a half circle, like a child's chubby finger."""
    dx, dy = tip[0] - base[0], tip[1] - base[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    nx, ny = -uy, ux
    r = narrow / 2
    end = (tip[0] - ux * r * 0.2, tip[1] - uy * r * 0.2)  # the tip's centre

    def side(t, s):
        w = (wide + (narrow - wide) * t) / 2
        # A slight bulge at the middle knuckle.
        w += 1.5 * math.sin(math.pi * t)
        x = base[0] + (end[0] - base[0]) * t
        y = base[1] + (end[1] - base[1]) * t
        return x + nx * w * s, y + ny * w * s

    pts = [side(t, 1) for t in (0, 0.35, 0.7, 0.92)]
    for k in range(1, 6):  # the rounded tip
        a = math.pi * k / 6
        pts.append((end[0] + nx * r * math.cos(a) + ux * r * math.sin(a),
                    end[1] + ny * r * math.cos(a) + uy * r * math.sin(a)))
    pts += [side(t, -1) for t in (0.92, 0.7, 0.35, 0)]
    return Path(smooth(pts, tension=0.45))


def hand(nails, mirror):
    """A child's hand seen from above, fingers pointing down and a little apart, each nail under
    its dirt spot: a rounded palm like a mitten, tapered fingers with round tips parted by their
    outlines only below the knuckles, dimpled knuckles, and a plump thumb from the palm's side."""
    pts = [(fx * HAND_W, (1 - fy) * HAND_H, rot) for fx, fy, rot in nails]
    fingers, (tx, ty, _) = pts[:4], pts[4]
    s = -1 if mirror else 1  # the thumb's side
    skin = HAND_SKIN
    shade = darken(skin, 0.9)
    # Little finger to index (viewer's left to right on the left hand), thinner at the edge.
    widths = [38, 44, 46, 43] if not mirror else [43, 46, 44, 38]
    mid = sum(x for x, _, _ in fingers) / 4
    palm = Path(smooth([(mid - 76, 56), (mid + 76, 56), (mid + 104, 118), (mid + 108, 168),
                        (mid + 88, 204), (mid + 40, 215), (mid - 40, 215), (mid - 88, 204),
                        (mid - 108, 168), (mid - 104, 118)], tension=0.5))
    # The palm's outline first: the fingers and the thumb go over it, and the palm's own fill
    # goes over their roots, so only the palm's outer edge and the partings show.
    out = palm.el(fill="none", stroke=OUT, stroke_width=9, stroke_opacity=0.85,
                  stroke_linejoin="round")
    root = (mid + s * 80, 112)
    tip = (tx + (tx - root[0]) * 0.22, ty + (ty - root[1]) * 0.22)
    tip = (min(max(tip[0], 30), HAND_W - 30), tip[1])
    out += draw(_finger(root, tip, 62, 46), skin, sw=4.5, dx=-s * 2, dy=4, shade_color=shade)
    roots = []
    for (x, y, _), w in zip(fingers, widths):
        # Roots closer together than the tips: the fingers fan out a little.
        r = (mid + (x - mid) * 0.82, 180)
        roots.append(r)
        out += draw(_finger(r, (x, y + 18), w, w * 0.86), skin, sw=4.5, dx=3, dy=2,
                    shade_color=shade)
    out += draw(palm, skin, sw=0, dx=-s * 9, dy=0, shade_color=shade)
    for ((x, y, _), w), r in zip(zip(fingers, widths), roots):
        # A dimple over each knuckle and a crease at the finger's middle joint.
        out += stroke_path("M%g %g q%g -5 %g 0" % (r[0] - w * 0.2, 192, w * 0.2, w * 0.4),
                           sw=2.6, opacity=0.3)
        kx, ky = r[0] + (x - r[0]) * 0.55, 214 + (y - 214) * 0.45
        out += stroke_path("M%g %g q%g 5 %g 0" % (kx - w * 0.2, ky, w * 0.2, w * 0.4), sw=2.6,
                           opacity=0.3)
    # Sleeve cuff at the wrist.
    out += draw(Rect(mid - 100, 0, 200, 68, 24), WHITE, sw=5, dx=0, dy=6)
    out += line([(mid - 84, 34), (mid + 84, 34)], sw=3, color=SKY, opacity=0.7, dash="10 8")
    # Nails: rounded, with a shine.
    for x, y, rot in pts:
        size = 28 if rot == 0 else 32
        nail = Rect(x - size / 2, y - size / 2, size, size, size * 0.46, rot=rot)
        out += draw(nail, "#ffe6e6", sw=2.8, shade=False, hl=(x - 5, y - 5, 4, 5))
    return out


picture("left-hand.png", HAND_W, HAND_H)(lambda: hand(LEFT_NAILS, False))
picture("right_hand.png", HAND_W, HAND_H)(lambda: hand(RIGHT_NAILS, True))


@picture("hand-dirt-left.png", 40, 36)
def nail_dirt():
    blob = Path(smooth([(6, 14), (14, 5), (28, 6), (36, 16), (32, 30), (18, 32), (6, 26)],
                       tension=0.6))
    out = blob.el(fill="#7a5a2e", opacity=0.9)
    out += Circle(14, 18, 4).el(fill="#5b7a34", opacity=0.8)
    out += Circle(26, 22, 3).el(fill="#4e3a1c", opacity=0.8)
    out += Circle(24, 12, 2.5).el(fill="#a08050", opacity=0.8)
    return out


def zoom_blanket(n):
    col = MINT if n == 1 else "#ffc2d6"
    patch = SUN if n == 1 else WHITE
    out = ""
    for row in range(-1, 5):
        for colm in range(-1, 5):
            x, y = colm * 110 + 10, row * 110 + 50
            if (row + colm) % 2 == 0:
                out += Rect(x, y, 110, 110).el(fill=lighten(col, 0.35))
            else:
                out += Path(rounded_star(x + 55, y + 55, 22, 10)).el(fill=patch, opacity=0.8)
            out += line([(x, y), (x + 110, y)], sw=3, color=darken(col, 0.8), opacity=0.5,
                        dash="9 9")
            out += line([(x, y), (x, y + 110)], sw=3, color=darken(col, 0.8), opacity=0.5,
                        dash="9 9")
    # The blanket's hem runs under the wrist.
    out += Rect(0, 40, DISC, 60).el(fill=WHITE)
    out += line([(0, 40), (DISC, 40)], sw=4, opacity=0.4)
    out += line([(0, 100), (DISC, 100)], sw=4, opacity=0.4)
    out += Circle(DISC / 2, DISC / 2, DISC_R).el(fill=radial([(0.7, OUT, 0), (1, OUT, 0.18)]))
    return disc(out, col)


picture("character-1-zoom_blanket_1.png", DISC, DISC)(lambda: zoom_blanket(1))
picture("character-2-zoom_blanket_2.png", DISC, DISC)(lambda: zoom_blanket(2))


# ---------------------------------------------------------------- injection


def body_zoom(n):
    """The upper arm up close on the bed sheet, the sleeve pushed up; the target circle lands
    at (0.65, 0.55) on a freshly wiped spot."""
    skin = PEACH if n == 1 else BROWN
    pj = SKY if n == 1 else LILAC
    tx, ty = 0.65 * DISC, (1 - 0.55) * DISC
    out = Rect(0, 0, DISC, DISC).el(fill=WHITE)
    for i in range(-4, 8):
        out += line([(i * 70, 0), (i * 70 + 300, DISC)], sw=18, color=lighten(SKY, 0.6), opacity=1)
    arm = [(40, -40), (250, 200), (470, 470)]
    out += tube(arm, 300, skin, sw=5)
    out += clip(Path(smooth([(-100, -100), (600, -100), (600, 600)], tension=0.2)),
                tube([(60, -40), (270, 200), (490, 470)], 250, darken(skin, 0.95), sw=0))
    out += Ellipse(tx, ty, 74, 64).el(fill="#ffffff", opacity=0.28)  # the wiped spot
    sleeve = [(-20, -60), (110, 90)]
    out += tube(sleeve, 330, pj, sw=5)
    for i in range(3):
        out += stroke_path("M%g %g l%g %g" % (30 + i * 36, 190 - i * 40, 110, -110), sw=3.5,
                           opacity=0.35)
    if n == 1:
        for x, y in ((330, 300), (350, 320), (306, 330)):
            out += Circle(x, y, 3.5).el(fill=darken(skin, 0.75), opacity=0.6)
    return disc(out, WHITE)


picture("character1_body_1_zoom.png", DISC, DISC)(lambda: body_zoom(1))
picture("character2_body_1_zoom.png", DISC, DISC)(lambda: body_zoom(2))
