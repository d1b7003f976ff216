"""Small pictures that the scenes lay on the patient and the room: germs, dirt, cuts, the fever
mark, cream, hit areas, hint arrow, target circle, star, tick and particle textures."""

from svgkit import (CORAL, GREEN, OUT, SUN, WHITE, Circle, Ellipse, Path, Rect, blur, darken,
                    draw, group, lighten, line, picture, radial, rounded_star, smooth, stroke_path)

GERM = "#5fb4f0"


# ---------------------------------------------------------------- germs (three frames)


def germ(frame):
    """A round little blue germ with stubby arms and antennae; the three frames wriggle (squash,
    stretch, lean) around the same centre, so the swap looks like a wiggle."""
    cx, cy = 32, 34
    rx, ry, lean = {1: (20, 18, 0), 2: (22, 16, -6), 3: (18, 20, 6)}[frame]
    out = ""
    # Spiky bumps around the body.
    import math
    bumps = []
    for i in range(10):
        a = math.radians(i * 36 + frame * 8)
        bumps.append((cx + (rx + 6) * math.cos(a) + lean * 0.3, cy + (ry + 6) * math.sin(a)))
    for x, y in bumps:
        out += draw(Circle(x, y, 4.2), darken(GERM, 0.9), sw=2.5, shade=False)
    body = Ellipse(cx + lean * 0.3, cy, rx, ry, rot=lean)
    out += draw(body, GERM, sw=3.5, dx=3, dy=4, hl=(cx - 7, cy - 9, 6, 3.5))
    # Eyes and a cheeky grin.
    for ex in (cx - 7, cx + 7):
        out += Circle(ex + lean * 0.4, cy - 3, 4.6).el(fill=WHITE)
        out += Circle(ex + lean * 0.4 + (1 if frame == 2 else 0), cy - 2.5, 2.4).el(fill=OUT)
    m = {1: "M%g %g q7 7 14 0", 2: "M%g %g q7 4 14 0", 3: "M%g %g q7 9 14 0"}[frame]
    out += stroke_path(m % (cx - 7 + lean * 0.4, cy + 6), sw=2.8, opacity=1)
    return out


# Drawn on a 64 x 68 grid, shown at 0.8 so the four germs on the hair stay apart.
for _f in (1, 2, 3):
    picture("Blue-Creature-%d.png" % _f, 52, 55)(lambda f=_f: group(germ(f), s=0.8))


# ---------------------------------------------------------------- dirt, cuts, fever, cream

MUD = "#6e4a2c"


def mud(w, h, seed):
    cx, cy = w / 2, h / 2
    import math
    pts = []
    for i in range(9):
        a = math.radians(i * 40 + seed * 13)
        r = 1 - 0.22 * ((i * 7 + seed * 3) % 4) / 3
        pts.append((cx + (w / 2 - 5) * r * math.cos(a), cy + (h / 2 - 5) * r * math.sin(a)))
    out = draw(Path(smooth(pts, tension=0.6)), MUD, sw=2.5, dx=3, dy=4, opacity=0.9)
    for dx, dy, r in ((-0.3, -0.25, 0.1), (0.25, 0.2, 0.08), (0.05, -0.05, 0.14)):
        out += Circle(cx + dx * w, cy + dy * h, r * w).el(fill=darken(MUD, 0.8), opacity=0.55)
    out += Ellipse(cx - w * 0.18, cy - h * 0.2, w * 0.12, h * 0.06).el(fill="#ffffff",
                                                                      opacity=0.25)
    return out


picture("dirt-foam-1.png", 58, 46)(lambda: mud(58, 46, 1))
picture("dirt-foam-2.png", 48, 40)(lambda: mud(48, 40, 2))


def cut(w, h, n):
    """A small red scratch with a pink sore around it."""
    cx, cy = w / 2, h / 2
    out = Ellipse(cx, cy, w / 2 - 2, h / 2 - 2).el(fill="#ff8a8a", opacity=0.45)
    d = {1: [(8, cy + 2), (cx - 4, cy - 3), (cx + 6, cy + 2), (w - 8, cy - 2)],
         2: [(8, cy), (cx, cy - 3), (w - 8, cy + 1)],
         3: [(8, cy - 2), (cx - 2, cy + 3), (w - 8, cy)]}[n]
    out += line(d, sw=6, color="#d9364a", opacity=1, curve=True)
    out += line(d, sw=2, color="#ffb3b3", opacity=0.8, curve=True)
    for i in range(1, len(d)):
        x = (d[i - 1][0] + d[i][0]) / 2
        out += line([(x - 2, cy - 7), (x + 2, cy + 7)], sw=2.5, color="#d9364a", opacity=0.7)
    return out


picture("character--bandage-cut.png", 48, 22)(lambda: cut(48, 22, 1))
picture("character--bandage-cut-2.png", 54, 22)(lambda: cut(54, 22, 2))
picture("character--bandage-cut-3.png", 50, 22)(lambda: cut(50, 22, 3))


def fever():
    """A hot red flush on the forehead with three little heat wiggles (drawn 1.5 times larger
    than shown)."""
    w, h = 180, 84
    glow = radial([(0, "#ff4d4d", 0.75), (0.6, "#ff6b6b", 0.45), (1, "#ff7a7a", 0)])
    out = Ellipse(w / 2, h / 2 + 6, w / 2 - 2, h / 2 - 8).el(fill=glow)
    for x in (w / 2 - 44, w / 2, w / 2 + 44):
        out += stroke_path("M%g %g q-8 -7 0 -14 q8 -7 0 -14" % (x, h / 2 + 12), sw=5,
                           color="#e8283c", opacity=0.9)
    return out


picture("ice-fever.png", 180, 84)(fever)


def cream_dab():
    """A dab of white healing cream with a soft pink edge."""
    w, h = 60, 40
    blob = Path(smooth([(8, 22), (14, 10), (28, 6), (44, 8), (54, 18), (50, 32), (32, 36),
                        (14, 34)], tension=0.6))
    out = draw(blob, "#fff7fb", sw=3, dx=2, dy=3, shade_color="#ffd9e8", hl=(22, 14, 8, 3))
    out += stroke_path("M22 22 q8 -8 16 0", sw=2.5, color="#f2b8cf", opacity=0.9)
    return out


picture("rash-cream.png", 60, 40)(cream_dab)


# ---------------------------------------------------------------- hit areas


def plain_hit(w, h, r, color, opacity):
    return Rect(0, 0, w, h, r).el(fill=color, opacity=opacity)


# The tools' tips and the dish target: a plain soft square. The tweezers show it at a quarter
# scale on their tip, so it is only a faint dark dot there.
picture("black_container.png", 60, 60)(lambda: plain_hit(60, 60, 18, OUT, 0.22))
# The mouth's hit area (always hidden): a plain shape the size of the mouth.
picture("mouth-colider.png", 64, 34)(lambda: plain_hit(64, 34, 17, CORAL, 0.5))


# ---------------------------------------------------------------- guides and rewards


def arrow():
    """The hint arrow, pointing down at the target below it."""
    shape = Path("M22 6 L50 6 Q56 6 56 12 L56 46 L68 46 Q74 46 70 52 L40 84 Q36 88 32 84 "
                 "L2 52 Q-2 46 4 46 L16 46 L16 12 Q16 6 22 6 Z")
    return draw(shape, SUN, sw=4.5, dx=4, dy=5, hl=(30, 18, 5, 8))


picture("pd_work_todo_arrow.png", 72, 90)(arrow)


def target_circle():
    """Where the tool goes: a soft pink spot in a ring of round red dashes (they show it
    turning) and a round dot in the middle; no cross-hair, nothing that looks like aiming."""
    out = Circle(48, 48, 41).el(fill="#ffb3bd", opacity=0.35)
    out += Circle(48, 48, 40).el(fill="none", stroke="#ffffff", stroke_width=12, opacity=0.85)
    out += Circle(48, 48, 40).el(fill="none", stroke="#f24b5a", stroke_width=8,
                                 stroke_dasharray="0.1 15.6", stroke_linecap="round")
    out += Circle(48, 48, 24).el(fill="#ffffff", opacity=0.55)
    out += Circle(48, 48, 24).el(fill="none", stroke="#ff8a96", stroke_width=3,
                                 stroke_dasharray="5 6", stroke_linecap="round")
    out += draw(Circle(48, 48, 10), "#f24b5a", sw=3, dx=1.5, dy=2, hl=(45, 45, 3.5, 2.5))
    return out


picture("red_circle.png", 96, 96)(target_circle)


def gold_star(w):
    c = w / 2
    shape = Path(rounded_star(c, c + 2, w * 0.47, w * 0.22))
    out = draw(shape, SUN, sw=4, dx=3, dy=4, shade_color="#f5b62c",
               hl=(c - w * 0.12, c - w * 0.12, w * 0.07, w * 0.05))
    out += Circle(c - w * 0.09, c + 1, w * 0.035).el(fill=OUT)
    out += Circle(c + w * 0.09, c + 1, w * 0.035).el(fill=OUT)
    out += stroke_path("M%g %g q%g %g %g 0" % (c - w * 0.07, c + w * 0.09, w * 0.07, w * 0.07,
                                               w * 0.14), sw=2.5, opacity=1)
    return out


picture("complete_star.png", 64, 64)(lambda: gold_star(64))


def tick():
    shape = Path("M6 34 Q2 28 8 24 L20 34 L48 6 Q54 2 58 8 L24 56 Q20 60 16 56 Z")
    return draw(shape, GREEN, sw=4.5, dx=3, dy=4, hl=(40, 14, 5, 3))


picture("checklist_tick.png", 62, 62)(tick)


# ---------------------------------------------------------------- particle textures


def soft_dot():
    g = radial([(0, "#ffffff", 1), (0.45, "#ffffff", 0.85), (1, "#ffffff", 0)])
    return Circle(32, 32, 32).el(fill=g)


def bubble():
    g = radial([(0, "#ffffff", 0.08), (0.8, "#ffffff", 0.25), (1, "#ffffff", 0.6)])
    out = Circle(32, 32, 29).el(fill=g, stroke="#ffffff", stroke_width=3, stroke_opacity=0.95)
    out += Ellipse(22, 20, 8, 5, rot=-35).el(fill="#ffffff", opacity=0.9)
    out += Circle(42, 44, 3).el(fill="#ffffff", opacity=0.6)
    return out


def sparkle():
    """A plump white star with a grey rim: the particle's colour tints the white to a clear,
    full colour and the rim to a deeper shade of it, so every spark reads as a solid little
    star on light walls and skin alike."""
    star = Path(rounded_star(32, 34, 29, 15))
    out = star.el(fill="#ffffff", stroke="#8c8c8c", stroke_width=3.5, stroke_linejoin="round")
    out += Circle(26, 27, 4.5).el(fill="#ffffff")
    return out


picture("particle_soft.png", 64, 64)(soft_dot)
picture("particle_bubble.png", 64, 64)(bubble)
picture("particle_sparkle.png", 64, 64)(sparkle)
