"""Buttons with words or icons, the logo and the progress bar.

Every button has a raised "lip" under it; its hover picture is the same button pressed: 7 %
darker and 3 units lower on the same lip, same canvas."""

import math

from svgkit import (BLUE, CORAL, GREEN, LILAC, MINT, ORANGE, OUT, PINK, RED, SKY, SUN, WHITE, Circle,
                    Ellipse, Path, Rect, define, draw, darken, group, heart_path, lighten, line,
                    linear, picture, rounded_star, smooth, soft_shadow, stroke_path, text, uid,
                    words, word, fit, largest_size, record, FitError)
import fontmetrics

LIP = 6
PRESS = 3


def pressed_filter():
    fid = uid("f")
    define('<filter id="%s"><feColorMatrix type="matrix" values="0.93 0 0 0 0 0 0.93 0 0 0 '
           '0 0 0.93 0 0 0 0 0 1 0"/></filter>' % fid)
    return fid


def button(w, h, color, content, pressed=False, round_=False, shadow=True):
    """A raised button in a w x h canvas: body, lip, content (markup in body coordinates, where
    the body spans (4, 2)-(w-4, h-LIP-6))."""
    bw, bh = w - 8, h - LIP - 8
    r = bh / 2 if round_ else min(26, bh / 2)
    shape = (lambda y: Ellipse(w / 2, y + bh / 2, bw / 2, bh / 2)) if round_ else (
        lambda y: Rect(4, y, bw, bh, r))
    off = PRESS if pressed else 0
    out = soft_shadow(w / 2, h - 5, bw * 0.42, 5, 0.2) if shadow else ""
    out += draw(shape(2 + LIP), darken(color, 0.72), sw=4, shade=False)
    body = draw(shape(2 + off), color, sw=4.5, dx=0, dy=6, shade_color=darken(color, 0.88),
                hl=(4 + bw * 0.25, 2 + off + bh * 0.2, bw * 0.14, bh * 0.08))
    body += group(content, 0, off)
    if pressed:
        return '<g filter="url(#%s)">%s</g>' % (pressed_filter(), out + body)
    return out + body


# The words on a button keep this far inside its face: clear of its outline (whose inner half
# is 2.25 units wide) and its round ends.
FACE_PAD = 3.5


def face_room(w, h):
    """The room for words on the face of a w x h button (body coordinates)."""
    return (4 + FACE_PAD, 2 + FACE_PAD, w - 4 - FACE_PAD, h - LIP - 6 - FACE_PAD)


def words_button(name, w, h, color, key, size, hover_name=None, margin=0):
    """A w x h button with the words of `key`, fitted to its face (in two lines where one is
    too wide); `margin` adds clear room on its left (the picture is then w + margin wide)."""

    def make(pressed):
        def fn():
            bh = h - LIP - 8
            content = words(key, w / 2, 2 + bh / 2, size, face_room(w, h))
            body = button(w, h, color, content, pressed)
            return group(body, margin, 0) if margin else body
        return fn

    picture(name, w + margin, h)(make(False))
    if hover_name:
        picture(hover_name, w + margin, h)(make(True))


def icon_button(name, hover_name, size, color, icon):
    def make(pressed):
        return lambda: button(size, size + LIP, color, icon(size / 2, 2 + (size - 8) / 2),
                              pressed, round_=True)

    picture(name, size, size + LIP)(make(False))
    if hover_name:
        picture(hover_name, size, size + LIP)(make(True))


# ---------------------------------------------------------------- icons (centred on cx, cy)


def play_triangle(cx, cy, s=1.0):
    return draw(Path("M%g %g L%g %g L%g %g Z" % (cx - 14 * s, cy - 18 * s, cx + 18 * s, cy,
                                                cx - 14 * s, cy + 18 * s)),
                WHITE, sw=4, shade=False)


def gear(cx, cy):
    pts = []
    for i in range(16):
        r = 34 if i % 2 == 0 else 26
        a = math.radians(i * 22.5)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    from svgkit import poly
    out = draw(Path(smooth(pts, tension=0.25)), WHITE, sw=4.5, shade=False)
    out += draw(Circle(cx, cy, 11), LILAC, sw=4, shade=False)
    return out


def speaker(cx, cy, on):
    out = draw(Path("M%g %g h12 l16 -14 v44 l-16 -14 h-12 z" % (cx - 28, cy - 8)), WHITE, sw=4.5,
               shade=False)
    if on:
        for r in (12, 22):
            out += stroke_path("M%g %g a%g %g 0 0 1 0 %g" % (cx + 6, cy - r, r, r, 2 * r), sw=5,
                               color=WHITE, opacity=1)
            out += stroke_path("M%g %g a%g %g 0 0 1 0 %g" % (cx + 6, cy - r, r, r, 2 * r), sw=1.5,
                               opacity=0.4)
    else:
        for a, b in (((8, -12), (28, 8)), ((8, 8), (28, -12))):
            out += line([(cx + a[0], cy + a[1]), (cx + b[0], cy + b[1])], sw=10, opacity=0.85)
            out += line([(cx + a[0], cy + a[1]), (cx + b[0], cy + b[1])], sw=5, color=RED,
                        opacity=1)
    return out


def house(cx, cy):
    out = draw(Path("M%g %g L%g %g L%g %g Z" % (cx - 34, cy - 2, cx, cy - 32, cx + 34, cy - 2)),
               CORAL, sw=4.5, shade=False)
    out += draw(Rect(cx - 24, cy - 6, 48, 36, 5), WHITE, sw=4.5, shade=False)
    out += draw(Rect(cx - 8, cy + 8, 16, 22, 4), SUN, sw=3.5, shade=False)
    return out


def clipboard(cx, cy):
    out = draw(Rect(cx - 30, cy - 36, 60, 74, 8), "#e0a96d", sw=4.5, shade=False)
    out += draw(Rect(cx - 23, cy - 26, 46, 58, 5), WHITE, sw=3, shade=False)
    out += draw(Rect(cx - 14, cy - 42, 28, 14, 5), "#aeb8cc", sw=3.5, shade=False)
    for i in range(3):
        y = cy - 14 + i * 16
        out += stroke_path("M%g %g l4 5 l8 -9" % (cx - 17, y), sw=3.5, color=GREEN, opacity=1)
        out += line([(cx - 1, y + 1), (cx + 16, y + 1)], sw=3.5, opacity=0.55)
    return out


def cross_x(cx, cy, s=18):
    out = ""
    for a, b in (((-s, -s), (s, s)), ((-s, s), (s, -s))):
        out += line([(cx + a[0], cy + a[1]), (cx + b[0], cy + b[1])], sw=14, opacity=0.85)
        out += line([(cx + a[0], cy + a[1]), (cx + b[0], cy + b[1])], sw=8, color=WHITE, opacity=1)
    return out


def shield(cx, cy):
    out = draw(Path("M%g %g L%g %g Q%g %g %g %g Q%g %g %g %g Q%g %g %g %g L%g %g Z" % (
        cx, cy - 20, cx + 15, cy - 14, cx + 16, cy + 4, cx + 8, cy + 12, cx + 2, cy + 18, cx,
        cy + 20, cx - 2, cy + 18, cx - 8, cy + 12, cx - 16, cy + 4)), WHITE, sw=3.5, shade=False)
    out += stroke_path("M%g %g l5 6 l9 -11" % (cx - 7, cy), sw=4, color=BLUE, opacity=1)
    return out


# ---------------------------------------------------------------- the buttons

# The front tab's centre stands at design x 92, and the game scales it by the mean of the width
# and height factors, so on 9:16 windows it grows past the left edge: 30 clear units on its left
# keep the 180-unit button on screen (about 7 px in at 720 x 1280), and its right end lies 10
# units further right than before, so it overlaps the tab behind it as much as it did.
words_button("basic_button.png", 180, 90, SKY, "room.basic", 34, margin=30)
words_button("advance_button.png", 180, 90, CORAL, "room.advance", 29, margin=30)
words_button("continue_button.png", 290, 96, GREEN, "chart.continue", 38)
words_button("cp_ok_button.png", 200, 90, GREEN, "promo.ok", 40, "cp_ok_button_hover.png")
words_button("cp_notnow_button.png", 220, 90, CORAL, "promo.not_now", 32,
             "cp_notnow_button_hover.png")
words_button("next_patient_button.png", 150, 126, GREEN, "room.next_patient", 28.5,
             "next_patient_button_hover.png")
words_button("moregame_button.png", 184, 120, LILAC, "menu.more_games", 32,
             "moregame_button_hover.png")


def rate_stars(cx, cy, s=1.0, lift=0):
    return "".join(draw(Path(rounded_star(cx + dx * s, cy - 28 - lift + (4 if dx else 0) * s,
                                          13 * s, 6 * s)), ORANGE,
                        sw=3.5, dx=1.5, dy=2, hl=(cx + dx * s - 3 * s, cy - 32 - lift, 3 * s, 2 * s))
                   for dx in (-32, 0, 32))


def rate_us(pressed):
    """Three stars over the words; words that need two lines take the stars smaller and higher."""

    def fn():
        bh = 120 - LIP - 8
        cy = 2 + bh / 2
        bottom = 2 + bh - FACE_PAD
        room = (9, cy - 8, 175, bottom)
        try:
            fit(word("menu.rate_us"), 92, cy + 18, 32, room, lines=1)
            content = rate_stars(92, cy) + words("menu.rate_us", 92, cy + 18, 32, room)
        except FitError:
            room = (9, cy - 17, 175, bottom)
            content = rate_stars(92, cy, 0.78, 6) + words(
                "menu.rate_us", 92, cy + 18, 32, room, broken_y=(room[1] + room[3]) / 2)
        return button(184, 120, SUN, content, pressed)
    return fn


picture("rate-us.png", 184, 120)(rate_us(False))
picture("rate-us-hover.png", 184, 120)(rate_us(True))

# The main menu puts the small privacy badge at (0.8 W, 0.1 H), over this button at about
# (0.65, 0.63) of it: the word sits low and right, the arrow left, so the badge covers neither.
# The row's three buttons stand 0.28 W apart, centre to centre: the button is drawn from 32
# clear units on its left, so its left edge lies as far from its centre as rate us's does from
# its own and the gaps between the three are even.
PLAY_W, PLAY_H = 250, 150
PLAY_MARGIN = 32


def play(pressed):
    def fn():
        content = (draw(Circle(48, 84, 37), darken(GREEN, 0.85), sw=4, shade=False)
                   + play_triangle(53, 84, 1.05)
                   + words("menu.play", 152, 108, 39, (88, 86, 218 - 4 - FACE_PAD, 133),
                           lines=1))
        return group(button(PLAY_W - PLAY_MARGIN, PLAY_H, GREEN, content, pressed),
                     PLAY_MARGIN, 0)
    return fn


picture("play_button.png", PLAY_W, PLAY_H)(play(False))


def forward(pressed):
    def fn():
        s = 150
        return button(s, s + LIP, GREEN, play_triangle(s / 2 + 6, 2 + (s - 8) / 2, 2.0),
                      pressed, round_=True)
    return fn


picture("forward.png", 150, 156)(forward(False))
picture("forward_hover.png", 150, 156)(forward(True))

icon_button("setting_button.png", "setting_button_hover.png", 110, LILAC, gear)
icon_button("sound_button.png", "sound_button_hover.png", 110, SKY, lambda x, y: speaker(x, y, True))
icon_button("soundoff_button.png", "soundoff_button_hover.png", 110, "#aeb8cc",
            lambda x, y: speaker(x, y, False))
icon_button("home_button.png", "home_button_hover.png", 110, MINT, house)
icon_button("checklist_button.png", "checklist_button_hover.png", 116, SUN, clipboard)
icon_button("cut_button.png", None, 84, CORAL, lambda x, y: cross_x(x, y, 16))


@picture("privacy_policy_button.png", 60, 60)
def privacy_badge():
    out = draw(Circle(30, 30, 26), BLUE, sw=4, dx=2, dy=3, hl=(22, 18, 6, 3))
    return out + shield(30, 30)


# ---------------------------------------------------------------- logo

LOGO_W, LOGO_H = 640, 300
# The name's two lines: the top one letter by letter in the palette's colours, its letters' centres
# at least LOGO_STEP apart (as far as wider letters need), about x 277; the bottom one whole,
# beside the red-cross badge. Neither runs under the heart or off the plate.
LOGO_TOP_SIZE, LOGO_STEP, LOGO_TOP_X, LOGO_TOP_Y = 92, 86, 277, 112
LOGO_TOP_ROOM = (34, 20, 538, 166)
LOGO_BOTTOM_ROOM = (118, 160, 622, 292)


def logo_top(colors):
    """The top line of the name, fitted to its room: the letters' centres and their size."""
    s = word("logo.top")
    face = fontmetrics.face("bold")

    def centres(v):
        step, out = LOGO_STEP * v / LOGO_TOP_SIZE, [0.0]
        for a, b in zip(s, s[1:]):
            half = (face.line(a, v).advance + face.line(b, v).advance) / 2
            out.append(out[-1] + max(step, half))
        middle = (out[0] + out[-1]) / 2
        return [LOGO_TOP_X + c - middle for c in out]

    def ink(v):
        boxes = []
        for ch, cx in zip(s, centres(v)):
            m = face.line(ch, v)
            start, base = cx - m.advance / 2, LOGO_TOP_Y + v * 0.36
            boxes.append((start + m.ink[0] - 7, base - m.ink[3] - 7, start + m.ink[2] + 7,
                          base - m.ink[1] + 7))
        return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes),
                max(b[3] for b in boxes))

    v = largest_size(ink, LOGO_TOP_SIZE, LOGO_TOP_ROOM)
    if v is None:
        raise FitError("%r does not fit the logo's top line" % s)
    ident = record("logo.top", [s], v, ink(v), LOGO_TOP_ROOM)
    letters = "".join(text(ch, cx, LOGO_TOP_Y, v, fill=colors[i % len(colors)], sw=14)
                      for i, (ch, cx) in enumerate(zip(s, centres(v))) if ch != " ")
    return '<g id="%s">%s</g>' % (ident, letters)


def logo(flash):
    out = ""
    # A soft cloud-shaped plate behind the words.
    plate = Path(smooth([(40, 150), (70, 70), (170, 40), (320, 28), (470, 40), (580, 80),
                         (612, 160), (570, 240), (440, 272), (320, 276), (190, 270), (70, 240)],
                        tension=0.55))
    out += soft_shadow(LOGO_W / 2, 278, 260, 14, 0.25)
    out += draw(plate, WHITE if not flash else "#fffbe6", sw=5, dx=0, dy=8,
                shade_color="#dfe9f5")
    colors = [CORAL, SUN, GREEN, SKY]
    out += logo_top(colors)
    out += words("logo.bottom", LOGO_W / 2 + 14, 210, 84, LOGO_BOTTOM_ROOM, lines=1,
                 fill=LILAC if not flash else lighten(LILAC, 0.3), sw=13, spacing=2)
    # A red cross badge and a heart.
    out += draw(Circle(72, 200, 42), WHITE, sw=5, dx=3, dy=4)
    out += draw(Path("M62 170 h20 v20 h20 v20 h-20 v20 h-20 v-20 h-20 v-20 h20 z"), RED, sw=4,
                dx=3, dy=3)
    out += draw(Path(heart_path(572, 78, 30)), CORAL, sw=4.5, dx=3, dy=4, hl=(560, 64, 7, 5))
    if flash:
        for cx, cy, r in ((120, 40, 16), (520, 250, 14), (600, 180, 10), (40, 110, 10),
                          (330, 22, 12)):
            out += draw(Path(rounded_star(cx, cy, r, r * 0.35, 4, -90)), "#ffffff", sw=3,
                        shade=False)
        out += Path(smooth([(40, 150), (70, 70), (170, 40), (320, 28), (470, 40), (580, 80),
                            (612, 160), (570, 240), (440, 272), (320, 276), (190, 270),
                            (70, 240)], tension=0.55)).el(fill="none", stroke="#ffe98a",
                                                          stroke_width=10, opacity=0.8)
    return out


picture("logo.png", LOGO_W, LOGO_H)(lambda: logo(False))
picture("logo-1.png", LOGO_W, LOGO_H)(lambda: logo(True))


# ---------------------------------------------------------------- progress bar

PB_W, PB_H = 440, 64
BAR_W, BAR_H = 384, 34


@picture("progressBorder.png", PB_W, PB_H)
def progress_border():
    """A frame with an empty track; the bar is drawn over the track (it is the frame's child)."""
    out = soft_shadow(PB_W / 2, PB_H - 6, 200, 5, 0.2)
    out += draw(Rect(6, 4, PB_W - 12, PB_H - 12, (PB_H - 12) / 2), WHITE, sw=5, dx=0, dy=4)
    out += Rect((PB_W - BAR_W) / 2 - 2, (PB_H - 8 - BAR_H) / 2 + 2, BAR_W + 4, BAR_H,
                BAR_H / 2).el(fill="#e3e0ee")
    out += draw(Path(rounded_star(PB_W - 16, PB_H / 2 - 2, 20, 9)), SUN, sw=3.5, dx=2, dy=2)
    return out


@picture("mainProgress.png", BAR_W, BAR_H)
def progress_bar():
    fill = linear([(0, MINT, 1), (1, GREEN, 1)], x2=1, y2=0)
    out = Rect(0, 0, BAR_W, BAR_H, BAR_H / 2).el(fill=fill)
    out += Rect(10, 5, BAR_W - 20, 8, 4).el(fill="#ffffff", opacity=0.5)
    for x in range(20, BAR_W, 36):
        out += line([(x, BAR_H - 6), (x + 14, 6)], sw=6, color="#ffffff", opacity=0.18)
    return out
