"""Backgrounds (728 x 1024, stretched to the window), the bed, the selection table, the heart
monitor and the germ dish.

Each background is drawn on a layout.Frame: the design's own canvas for the base picture, or the
canvas of one window shape for its variants. On a frame, what spans the window spans its width,
what the game places over it (the trays, the patient buttons) stands where the game's rules put
those nodes on that shape, and every object keeps its proportions at the size the game gives
its sprites there (the frame's mean scale k)."""

import math

from svgkit import (BLUE, BLUSH, CORAL, GREEN, GREY, LILAC, MINT, OUT, PINK, RED, SKY, STEEL, SUN,
                    WHITE, WOOD, Circle, Ellipse, Path, Rect, blur, clip, darken, draw, group,
                    fmt, heart_path, lighten, line, linear, mix, picture, radial, radial_circle,
                    rounded_star,
                    smooth, soft_shadow, stroke_path, text, word, words, fit, FitError)
import layout as L
import shown
import svgkit

FW, FH = 728, 1024
BASE = L.BASE_FRAME


def steps(start, stop, step):
    """start, start + step, ... below stop (ints stay ints for the base canvas)."""
    v, i = start, 0
    while v < stop:
        yield v
        i += 1
        v = start + i * step


def moved(content, ax, ay, to_x, to_y, s=1.0):
    """Content drawn about (ax, ay) placed at (to_x, to_y) and scaled by s; as it is when that
    changes nothing (the base canvas)."""
    if ax == to_x and ay == to_y and s == 1:
        return content
    return group(content, tx=to_x - ax * s, ty=to_y - ay * s, s=s)


def at_right(f, content, right, y, ax=None):
    """Content whose right edge is at design x `right` (and anchor y), kept as far from the
    canvas's right edge in the frame's scale."""
    return moved(content, right, y, f.w - (FW - right) * f.k, y, f.k)


def at_left(f, content, left, y):
    """Content whose left edge is at design x `left`, as far from the left edge in scale."""
    return moved(content, left, y, left * f.k, y, f.k)


def at_fraction(f, content, cx, cy):
    """Content about (cx, cy) at the same fraction of the width, in the frame's scale."""
    return moved(content, cx, cy, f.x(cx), cy, f.k)


def cloud(cx, cy, s=1.0, opacity=1.0):
    parts = [(-40, 8, 26), (-12, -8, 34), (22, -2, 30), (46, 10, 22), (4, 14, 28)]
    shape = "".join(Circle(cx + dx * s, cy + dy * s, r * s).el(fill=WHITE) for dx, dy, r in parts)
    base = Rect(cx - 62 * s, cy + 6 * s, 124 * s, 30 * s, 15 * s).el(fill=WHITE)
    return '<g opacity="%s">%s%s</g>' % (opacity, shape, base)


def wallpaper(y0, y1, color, motif="cross", f=BASE):
    k = f.k
    out = Rect(0, y0, f.w, y1 - y0).el(fill=color)
    for row, y in enumerate(steps(int(y0) + 40 * k, int(y1), 88 * k)):
        for x in steps((30 + (row % 2) * 44) * k, f.w, 88 * k):
            if motif == "cross":
                a, b = fmt(6 * k), fmt(-6 * k)
                moves = "h%s v%s h%s v%s h%s v%s h%s v%s h%s v%s h%s" % (a, a, a, a, b, a, b, b,
                                                                          b, b, a)
                out += Path("M%s %s %s z" % (fmt(x - 3 * k), fmt(y - 9 * k), moves)).el(
                    fill="#ffffff", opacity=0.55)
            elif motif == "star":
                out += Path(rounded_star(x, y, 9 * k, 4 * k)).el(fill="#ffffff", opacity=0.55)
            else:
                out += Path(heart_path(x, y, 8 * k)).el(fill="#ffffff", opacity=0.5)
    return out


def wood_floor(y0, y1, f=BASE):
    k = f.k
    out = Rect(0, y0, f.w, y1 - y0).el(fill=WOOD)
    for i, y in enumerate(steps(int(y0) + 34, int(y1), 34)):
        out += line([(0, y), (f.w, y)], sw=3, color=darken(WOOD, 0.82), opacity=0.6)
        for x in steps((60 + (i % 2) * 90) * k, f.w, 180 * k):
            out += line([(x, y - 34), (x, y)], sw=3, color=darken(WOOD, 0.82), opacity=0.5)
    out += Rect(0, y0 - 14, f.w, 18).el(fill=WHITE)
    out += line([(0, y0 - 14), (f.w, y0 - 14)], sw=3, opacity=0.3)
    out += line([(0, y0 + 4), (f.w, y0 + 4)], sw=3, opacity=0.3)
    return out


def window(x, y, w, h):
    frame = Rect(x, y, w, h, 16)
    sky = Rect(x, y, w, h).el(fill=linear([(0, SKY, 1), (1, lighten(SKY, 0.5), 1)]))
    view = sky + cloud(x + w * 0.4, y + h * 0.35, 0.5) + Circle(x + w * 0.8, y + h * 0.2, 16).el(
        fill=SUN)
    view += Path("M%g %g Q%g %g %g %g L%g %g L%g %g Z" % (x, y + h * 0.8, x + w * 0.5, y + h * 0.6,
                                                        x + w, y + h * 0.78, x + w, y + h, x,
                                                        y + h)).el(fill=GREEN)
    out = draw(frame, WHITE, sw=5, dx=0, dy=0, shade=False)
    out += clip(Rect(x + 10, y + 10, w - 20, h - 20, 10), view)
    out += Rect(x + 10, y + 10, w - 20, h - 20, 10).el(fill="none", stroke=OUT, stroke_width=3.5,
                                                      stroke_opacity=0.6)
    out += line([(x + w / 2, y + 10), (x + w / 2, y + h - 10)], sw=8, color=WHITE, opacity=1)
    out += line([(x + 10, y + h / 2), (x + w - 10, y + h / 2)], sw=8, color=WHITE, opacity=1)
    # Curtains.
    for side in (0, 1):
        cx = x - 14 if side == 0 else x + w - 22
        out += draw(Path("M%g %g h36 q-8 %g 8 %g h-36 q-10 %g -8 %g z" % (
            cx, y - 10, h * 0.5, h + 20, -h * 0.3, -h - 20)), CORAL, sw=4, dx=4, dy=0)
    out += draw(Rect(x - 30, y - 22, w + 60, 14, 7), WOOD, sw=4, shade=False)
    return out


# ---------------------------------------------------------------- treatment room


@picture("character1_bg.png", FW, FH, full_window=True)
def treatment_bg(f=BASE):
    out = wallpaper(0, 700, lighten(MINT, 0.55), "cross", f)
    out += Rect(0, 640, f.w, 260).el(fill=lighten(SKY, 0.35))
    out += line([(0, 640), (f.w, 640)], sw=10, color=WHITE, opacity=1)
    out += line([(0, 646), (f.w, 646)], sw=3, opacity=0.3)
    out += wood_floor(900, FH, f)
    out += at_right(f, window(600, 300, 116, 220), 716, 300)
    out += red_cross_sign(f)
    out += pegboard(f)
    out += at_right(f, plant(), 690, 1010)
    return out


def red_cross_sign(f):
    """A framed red-cross sign over the bed, between the tabs and the settings button."""
    sign = draw(Rect(340, 40, 150, 110, 18), WHITE, sw=5, dx=0, dy=6)
    sign += draw(Path("M400 56 h30 v26 h26 v30 h-26 v26 h-30 v-26 h-26 v-30 h26 z"), RED, sw=4,
                 dx=3, dy=3)
    if f.is_base():
        return sign
    tabs_end, settings_start = L.tabs(f)[2], L.settings_button(f)[0]
    room = settings_start - tabs_end - 24 * f.k
    s = min(f.k, room / 150)
    y = (L.settings_button(f)[1] + L.settings_button(f)[3]) / 2 - 17 * f.k
    return moved(sign, 415, 95, (tabs_end + settings_start) / 2, y, s)


def pegboard(f):
    """A pegboard behind the tool column. On the base picture, which every window stretched,
    it spans the column wherever it lands, from 1136-high windows to 3:4 ones, and marks no
    slot; drawn for one shape it stands just around the column as the layout puts it there."""
    board = lighten(LILAC, 0.55)
    if f.is_base():
        out = soft_shadow(92, 892, 70, 8, 0.25)
        out += draw(Rect(18, 150, 148, 740, 34), board, sw=5, dx=6, dy=0)
        for x in (28, 156):  # the holes show in the margins beside the buttons
            for y in range(186, 862, 26):
                out += Circle(x, y, 3).el(fill=darken(board, 0.8))
        return out
    k = f.k
    x0, y0, x1, y1 = L.tray_panel(f)
    out = soft_shadow((x0 + x1) / 2, y1 + 2 * k, 70 * k, 8 * k, 0.25)
    out += draw(Rect(x0, y0, x1 - x0, y1 - y0, 34 * k), board, sw=5 * k, dx=6 * k, dy=0)
    m = L.tray_panel_margin(f)
    for x in (x0 + m * 0.6, x1 - m * 0.6):  # in the margins beside the buttons
        for y in steps(y0 + 36 * k, y1 - 26 * k, 26 * k):
            out += Circle(x, y, 3 * k).el(fill=darken(board, 0.8))
    return out


def plant():
    """A little plant on the floor at the right."""
    out = draw(Path("M610 930 L690 930 L680 1010 L620 1010 Z"), CORAL, sw=4.5, dx=4, dy=0)
    for dx, rot in ((-22, -25), (0, 0), (22, 25)):
        out += draw(Ellipse(650 + dx, 890, 16, 42, rot=rot), GREEN, sw=4, dx=3, dy=0)
    return out


# ---------------------------------------------------------------- bed

BW, BH = L.BED_W, L.BED_H
BED_CX = L.bed_canvas_x(L.PATIENT_X)  # the bed is drawn centred under the patient


@picture("character1_bed.png", BW, BH)
def bed():
    cx = BED_CX
    out = ""
    # Headboard with posts.
    hb = Path("M%g %g Q%g %g %g %g Q%g %g %g %g L%g %g L%g %g Z" % (
        cx - 200, 150, cx - 190, 30, cx, 24, cx + 190, 30, cx + 200, 150, cx + 200, 560,
        cx - 200, 560))
    out += draw(hb, WOOD, sw=5, dx=10, dy=0, shade_color=darken(WOOD, 0.88))
    inner = Path("M%g %g Q%g %g %g %g Q%g %g %g %g L%g %g L%g %g Z" % (
        cx - 168, 160, cx - 160, 64, cx, 58, cx + 160, 64, cx + 168, 160, cx + 168, 560,
        cx - 168, 560))
    out += draw(inner, lighten(WOOD, 0.3), sw=3.5, shade=False)
    out += draw(Path(heart_path(cx, 110, 28)), CORAL, sw=4, dx=3, dy=3, hl=(cx - 10, 96, 6, 4))
    for px in (cx - 206, cx + 206):
        out += draw(Rect(px - 14, 90, 28, 700, 12), darken(WOOD, 0.92), sw=4.5, dx=5, dy=0)
        out += draw(Circle(px, 82, 20), SUN, sw=4.5, dx=3, dy=4, hl=(px - 6, 76, 5, 4))
    # Mattress and sheet (mostly under the blanket).
    out += draw(Rect(cx - 196, 300, 392, 500, 30), WHITE, sw=5, dx=0, dy=0, shade=False)
    # Pillow behind the head.
    pillow = Path(smooth([(cx - 170, 170), (cx, 150), (cx + 170, 170), (cx + 182, 260),
                          (cx + 170, 350), (cx, 366), (cx - 170, 350), (cx - 182, 260)],
                         tension=0.55))
    out += draw(pillow, WHITE, sw=5, dx=6, dy=8, shade_color="#dde6f2")
    out += stroke_path("M%g %g q20 10 0 20" % (cx - 150, 250), sw=3, opacity=0.4)
    out += stroke_path("M%g %g q-20 10 0 20" % (cx + 150, 250), sw=3, opacity=0.4)
    return out


# ---------------------------------------------------------------- menus


@picture("splash-bg.png", FW, FH, full_window=True)
def splash_bg(f=BASE):
    k = f.k
    out = Rect(0, 0, f.w, FH).el(fill=linear([(0, "#6ec6ff", 1), (0.6, "#bfe8ff", 1),
                                              (1, "#e8f7ff", 1)]))
    sun = Circle(640, 90, 60).el(fill=SUN) + Circle(640, 90, 84).el(fill=SUN, opacity=0.25)
    out += at_right(f, sun, 640, 90)
    for cx, cy, s in ((110, 110, 1.1), (420, 60, 0.8), (600, 300, 0.9), (80, 420, 0.7)):
        out += cloud(f.x(cx), cy, s * k)
    # Hills.
    x = f.x
    out += draw(Path("M0 640 Q%s 560 %s 620 Q%s 540 %s 600 L%s 1024 L0 1024 Z" % tuple(
        fmt(v) for v in (x(180), x(380), x(560), x(728), x(728)))),
        lighten(GREEN, 0.25), sw=0, shade=False)
    out += draw(Path("M0 760 Q%s 700 %s 740 Q%s 700 %s 720 L%s 1024 L0 1024 Z" % tuple(
        fmt(v) for v in (x(200), x(420), x(600), x(728), x(728)))), GREEN, sw=0, shade=False)
    out += at_right(f, hospital(), 700, 770)
    # Ambulance on the road.
    out += draw(Rect(0, 880, f.w, 60, 0), "#d8d3e6", sw=0, shade=False)
    for dash in steps(20 * k, f.w, 90 * k):
        out += Rect(dash, 906, 44 * k, 8, 4).el(fill=WHITE)
    out += at_right(f, ambulance(), 680, 904)
    # Flowers.
    for fx, fy, col in ((40, 980, PINK), (200, 1000, SUN), (360, 990, LILAC), (700, 985, CORAL)):
        bloom = ""
        for a in range(5):
            ang = math.radians(a * 72)
            bloom += Circle(fx + 10 * math.cos(ang), fy + 10 * math.sin(ang), 8).el(fill=col)
        bloom += Circle(fx, fy, 6).el(fill=SUN if col != SUN else CORAL)
        out += at_fraction(f, bloom, fx, fy)
    return out


def hospital():
    hx, hy = 440, 380
    out = soft_shadow(hx + 130, hy + 392, 150, 14, 0.2)
    out += draw(Rect(hx, hy + 60, 260, 330, 14), WHITE, sw=5, dx=8, dy=0)
    out += draw(Path("M%g %g L%g %g L%g %g Z" % (hx - 16, hy + 70, hx + 130, hy - 4, hx + 276,
                                                hy + 70)), CORAL, sw=5, dx=0, dy=6)
    out += draw(Circle(hx + 130, hy + 44, 26), WHITE, sw=4, shade=False)
    out += Path("M%g %g h10 v10 h10 v10 h-10 v10 h-10 v-10 h-10 v-10 h10 z" % (
        hx + 125, hy + 29)).el(fill=RED)
    for row in range(3):
        for col in range(4):
            out += draw(Rect(hx + 22 + col * 58, hy + 100 + row * 72, 42, 46, 8),
                        lighten(SKY, 0.2), sw=3.5, shade=False)
    out += draw(Rect(hx + 100, hy + 318, 60, 72, 10), SUN, sw=4, shade=False)
    return out


def ambulance():
    ax, ay = 470, 800
    out = draw(Path("M%g %g h160 q20 0 28 18 l22 38 v26 h-210 z" % (ax, ay)), WHITE, sw=5,
               dx=6, dy=4)
    out += draw(Path("M%g %g h44 l18 34 h-62 z" % (ax + 150, ay + 12)), lighten(SKY, 0.2), sw=4,
                shade=False)
    out += Rect(ax, ay + 52, 210, 12).el(fill=RED)
    out += Path("M%g %g h10 v10 h10 v10 h-10 v10 h-10 v-10 h-10 v-10 h10 z" % (
        ax + 60, ay + 10)).el(fill=RED)
    out += draw(Rect(ax + 70, ay - 16, 26, 16, 6), BLUE, sw=4, shade=False)
    for wx in (ax + 44, ax + 170):
        out += draw(Circle(wx, ay + 84, 20), OUT, sw=0, shade=False, opacity=0.9)
        out += Circle(wx, ay + 84, 8).el(fill=GREY)
    return out


@picture("selection_bg.png", FW, FH, full_window=True)
def selection_bg(f=BASE):
    k = f.k
    out = wallpaper(0, 780, lighten(LILAC, 0.6), "star", f)
    out += wood_floor(780, FH, f)
    # Banner, at most 0.92 of the width.
    banner = draw(Path("M84 70 L644 70 L620 110 L644 150 L84 150 L108 110 Z"), CORAL, sw=5, dx=0,
                  dy=6)
    scale = min(k, 0.92 * f.w / 560)
    banner += words("select.banner", 364, 110, 40, (114, 74, 614, 146),
                    least=svgkit.least() / scale, scaled=scale != 1)
    out += moved(banner, 364, 110, f.w / 2, 110, scale)
    out += at_left(f, window(80, 230, 160, 220), 80, 230)
    # A height chart on the wall behind the stage.
    chart = draw(Rect(300, 200, 70, 480, 16), WHITE, sw=4.5, dx=4, dy=0)
    for i, y in enumerate(range(230, 680, 40)):
        chart += line([(300, y), (320 + (10 if i % 2 else 0), y)], sw=3, opacity=0.6)
        chart += Rect(300, y - 20, 70, 40).el(fill=[SKY, MINT, SUN, PINK][i % 4], opacity=0.25)
    out += at_fraction(f, chart, 335, 440)
    # Frames for the two patient buttons, where the game puts them: (0.8 W, 0.7 H), (0.8 W,
    # 0.4 H).
    for y in (225, 532):
        out += at_fraction(f, draw(Rect(496, y, 170, 170, 40), WHITE, sw=5, dx=0, dy=6), 581,
                           y + 85)
    return out


def veil(opacity_centre, opacity_edge, cx=0.5, cy=0.5, f=BASE):
    if f.is_base():
        g = radial([(0, OUT, opacity_centre), (1, OUT, opacity_edge)], cx=cx, cy=cy, r=0.8)
        return Rect(0, 0, FW, FH).el(fill=g)
    # Round on the window it is drawn for, as wide as the base's is on average.
    g = radial_circle([(0, OUT, opacity_centre), (1, OUT, opacity_edge)], cx * f.w, cy * f.h,
                      0.8 * (f.w + f.h) / 2)
    return Rect(0, 0, f.w, f.h).el(fill=g)


# The zoom screens' and checklist's backdrop: a dark translucent veil, lighter where the
# magnifier stands (0.65 W, 0.3 H -> its glass higher up and left).
picture("microscope_transparent_bg.png", FW, FH, full_window=True)(
    lambda f=BASE: veil(0.45, 0.72, 0.5, 0.5, f))
picture("cp_transparent_bg.png", FW, FH, full_window=True)(
    lambda f=BASE: veil(0.55, 0.65, f=f))


@picture("table.png", 600, 190)
def table():
    out = soft_shadow(300, 184, 270, 8, 0.25)
    out += draw(Rect(30, 40, 540, 146, 20), WHITE, sw=5, dx=8, dy=0)
    out += draw(Rect(10, 20, 580, 34, 16), WOOD, sw=5, dx=0, dy=6, hl=(120, 28, 60, 4))
    out += draw(Path("M285 86 h30 v26 h26 v30 h-26 v26 h-30 v-26 h-26 v-30 h26 z"), RED, sw=4,
                dx=3, dy=3)
    for x in (70, 530):
        out += draw(Rect(x - 40, 80, 80, 80, 14), lighten(SKY, 0.3), sw=4, shade=False)
        out += draw(Circle(x, 120, 8), WHITE, sw=3, shade=False)
    return out


@picture("stethoscope_machine.png", 258, 241)
def monitor():
    # Drawn on a 300 x 280 grid and shown at 0.86, small enough to leave the buttons free.
    return group(monitor_grid(), s=MONITOR_SCALE)


MONITOR_SCALE = 0.86


def monitor_grid():
    out = soft_shadow(150, 272, 110, 8, 0.25)
    out += draw(Rect(120, 210, 60, 48, 10), GREY, sw=4.5, dx=4, dy=0)
    out += draw(Rect(70, 248, 160, 24, 12), STEEL, sw=4.5, dx=0, dy=4)
    out += draw(Rect(10, 10, 280, 214, 34), WHITE, sw=5, dx=8, dy=8, shade_color="#dde4ef")
    # The screen holds the heart, which the game lays at (0.48, 0.63) and beats to 1.2 times.
    screen = Rect(30, 26, 240, 130, 20)
    ecg = line([(30, 120), (80, 120), (92, 100), (104, 140), (116, 86), (128, 120), (180, 120),
                (192, 108), (204, 130), (214, 120), (270, 120)], sw=4, color="#7dffb0",
               opacity=1)
    grid = "".join(line([(x, 26), (x, 156)], sw=1.5, color="#ffffff", opacity=0.12)
                   for x in range(50, 270, 24))
    out += draw(screen, "#2d3e6b", sw=4, shade=False, extra=clip(screen, grid + ecg))
    # The readout in a display of its own under the screen, as big as the case allows: the
    # monitor is shown at about 120 px wide on the smallest phones.
    # Words too long for it at a readable size take a wider display and smaller lights.
    least = svgkit.least() / MONITOR_SCALE
    try:
        fit(word("monitor.bpm", number=86), 109, 189, 34, (34, 170, 184, 208), lines=1,
            outlined=False, least=least, slack=svgkit.SCALED_SLACK)
        width, lights, light_r = 158, (214, 238, 262), 8
    except FitError:
        width, lights, light_r = 184, (234, 254, 274), 7
    out += draw(Rect(30, 166, width, 46, 14), "#2d3e6b", sw=4, shade=False)
    out += words("monitor.bpm", 30 + width / 2, 189, 34, (34, 170, 26 + width, 208), lines=1,
                 fill="#8dffbd", stroke=None, least=least, scaled=True, number=86)
    for x, col in zip(lights, (GREEN, SUN, CORAL)):
        out += draw(Circle(x, 189, light_r), col, sw=3, shade=False)
    return out


@picture("heart.png", 160, 140)
def heart():
    return draw(Path(heart_path(80, 74, 72)), RED, sw=5, dx=8, dy=9, shade_color="#d94848",
                hl=(48, 40, 14, 9))


@picture("tweezer_tray.png", 240, 150)
def dish():
    out = soft_shadow(120, 140, 100, 8, 0.25)
    out += draw(Ellipse(120, 80, 112, 62), STEEL, sw=5, dx=0, dy=8, shade_color="#96a2ba")
    out += draw(Ellipse(120, 76, 88, 44), lighten(STEEL, 0.5), sw=4, shade=False)
    out += Ellipse(96, 60, 30, 10).el(fill="#ffffff", opacity=0.6)
    return out
