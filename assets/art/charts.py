"""The four diagnosis charts, the checklist chart and the cross-promotion board.

The checklist's rows are where the game places the ticks: left column at x 0.4 for tasks 1, 2, 3,
5, 4 from the top (y 0.82, 0.7, 0.58, 0.45, 0.3), right column at x 0.86 for tasks 6 to 10."""

from svgkit import (CORAL, GREEN, LILAC, MINT, OUT, PINK, RED, SKY, STEEL, SUN, WHITE, WOOD,
                    Circle, Path, Rect, clip, darken, draw, group, heart_path, lighten, line,
                    picture, placed, rounded_star, soft_shadow, text, word, words)
import fontmetrics
import tools


def icon(name, cx, cy, box, rot=0):
    w, h, fn = tools.TOOLS[name]
    s = min(box / w, box / h)
    return group(group(fn(), -w / 2, -h / 2), cx, cy, s=s, rot=rot)


def clipboard(w, h, paper=WHITE, under_clip=""):
    """The board, its paper and the clip; `under_clip` is drawn on the paper, under the clip."""
    out = soft_shadow(w / 2, h - 8, w * 0.44, 10, 0.3)
    out += draw(Rect(6, 30, w - 12, h - 44, 34), WOOD, sw=5.5, dx=8, dy=8)
    out += draw(Rect(28, 56, w - 56, h - 96, 20), paper, sw=4, dx=0, dy=5, shade_color="#e6ecf5")
    out += under_clip
    out += draw(Rect(w / 2 - 90, 10, 180, 62, 20), STEEL, sw=5, dx=0, dy=6, shade_color="#96a2ba")
    out += draw(Circle(w / 2, 34, 10), WHITE, sw=4, shade=False)
    return out


# ---------------------------------------------------------------- diagnosis
#
# The chart is shown at about 0.45 on the smallest phones (320 x 480), so its words are set at 27
# units or more: 12 px there. From the top: the heading in its pill, what is wrong (the title, in
# one or two lines), why (two lines), the plan's heading, the ten treatments in two columns of
# five rows (icon and words, the words in up to two lines), and the signature.

SCENARIOS = {
    1: ("soap_wash", "plasters", "foarm.png", "character--bandage.png"),
    2: ("soap_wash", "rash_cream", "foarm.png", "rash_cream.png"),
    3: ("towel_wash", "cotton_cream", "character-2-towel.png", "character-2-wound-cotton.png"),
    4: ("towel_wash", "cotton_cream", "character-2-towel.png", "character-2-wound-cotton.png"),
}

DIAG_W, DIAG_H = 600, 800
# The paper's inside, less a margin, x from and to.
DIAG_LEFT, DIAG_RIGHT = 40, DIAG_W - 40
ROW_TOP, ROW_PITCH = 382, 64
COLUMN_X = (36, 302)  # each column's left edge
COLUMN_W = 262
ROW_ICON_R = 22
ROW_SIZE = 27.5


def diagnosis(n):
    wash, dressing, wash_icon, dress_icon = SCENARIOS[n]
    out = clipboard(DIAG_W, DIAG_H)
    out += draw(Rect(70, 90, DIAG_W - 140, 64, 32), CORAL, sw=4.5, dx=0, dy=5)
    out += words("chart.diagnosis", DIAG_W / 2, 122, 38, (84, 94, DIAG_W - 84, 150), lines=1)
    out += words("chart.title.%d" % n, DIAG_W / 2, 198, 40, (DIAG_LEFT, 166, DIAG_RIGHT, 230),
                 fill=RED, stroke=None)
    out += words("chart.why.%d" % n, DIAG_W / 2, 265, 28, (DIAG_LEFT, 234, DIAG_RIGHT, 300),
                 gap=1.08, fill=OUT, stroke=None)
    out += line([(70, 306), (DIAG_W - 70, 306)], sw=3, opacity=0.25, dash="10 8")
    out += words("chart.plan", DIAG_W / 2, 332, 28, (DIAG_LEFT, 312, DIAG_RIGHT, 352), lines=1,
                 fill=darken(GREEN, 0.8), stroke=None)
    rows = [(wash_icon, "treat." + wash), ("dropper", "treat.eye_drops"),
            ("brush.png", "treat.brush_teeth"), ("tweezer_prickBug_4.png", "treat.pick_germs"),
            ("nail_cleaner.png", "treat.clean_nails"), ("injection_1.png", "treat.shot"),
            ("stethoscope.png", "treat.heart"), ("ice.png", "treat.fever"),
            (dress_icon, "treat." + dressing), ("spoon.png", "treat.medicine")]
    for i, (ic, key) in enumerate(rows):
        col, row = divmod(i, 5)
        x = COLUMN_X[col]
        y = ROW_TOP + row * ROW_PITCH
        cx = x + ROW_ICON_R + 2
        out += draw(Circle(cx, y, ROW_ICON_R), lighten([SKY, MINT, SUN, PINK, LILAC][row], 0.35),
                    sw=3.5, shade=False)
        out += icon(ic, cx, y, 34, rot=-20 if ic in ("brush.png", "stethoscope.png") else 0)
        left = cx + ROW_ICON_R + 8
        room = (left, y - ROW_PITCH / 2 + 1, x + COLUMN_W, y + ROW_PITCH / 2 - 1)
        out += words(key, left, y, ROW_SIZE, room, gap=1.0, fill=OUT, stroke=None,
                     anchor="start")
    # Signed by the player: "Doctor:" and "YOU!" on the line, a heart after them.
    out += signature()
    return out


SIGN_Y = 726


def signature():
    doctor = word("chart.doctor")
    you = word("chart.you")
    face = fontmetrics.face("bold")
    # The two words and the heart centred on the paper, as large as fits (at most 28 and 32).
    heart_w, gap = 40, 14

    def widths(v):
        return face.line(doctor, v * 28 / 32).advance, face.line(you, v).advance

    def total(v):
        a, b = widths(v)
        return a + gap + b + gap + heart_w * v / 32

    v = 32
    while total(v) > DIAG_RIGHT - DIAG_LEFT and v > 8:
        v -= 0.5
    a, b = widths(v)
    x0 = DIAG_W / 2 - total(v) / 2
    out = line([(x0 + a + gap / 2, SIGN_Y + 18), (x0 + a + gap + b + gap / 2, SIGN_Y + 18)], sw=3,
               opacity=0.35)
    out += words("chart.doctor", x0, SIGN_Y, v * 28 / 32, (DIAG_LEFT, 696, DIAG_RIGHT, 756),
                 lines=1, fill=OUT, stroke=None, anchor="start")
    out += words("chart.you", x0 + a + gap, SIGN_Y - 3, v, (DIAG_LEFT, 696, DIAG_RIGHT, 756),
                 lines=1, fill=CORAL, stroke=None, anchor="start")
    hs = 16 * v / 32
    out += draw(Path(heart_path(x0 + a + gap + b + gap + heart_w * v / 64, SIGN_Y - 2, hs)),
                CORAL, sw=3.5, dx=2, dy=2)
    return out


for _n in SCENARIOS:
    picture("diagnosis_%d.png" % _n, DIAG_W, DIAG_H)(lambda n=_n: diagnosis(n))


# ---------------------------------------------------------------- checklist

CL_W, CL_H = 640, 860
ROWS_Y = {1: 0.82, 2: 0.7, 3: 0.58, 5: 0.45, 4: 0.3, 6: 0.82, 7: 0.7, 8: 0.58, 9: 0.45, 10: 0.3}
LABELS = {1: ("foarm.png", "wash"), 2: ("dropper", "eye_drops"), 3: ("brush.png", "teeth"),
          4: ("tweezer_prickBug_4.png", "germs"), 5: ("nail_cleaner.png", "nails"),
          6: ("injection_1.png", "injection"), 7: ("stethoscope.png", "heart"),
          8: ("ice.png", "fever"), 9: ("character--bandage.png", "cuts"),
          10: ("spoon.png", "medicine")}


# The checklist is shown at about 0.42 on the smallest phones, so its words are 30 units (12.5 px
# there). Each row's box stands where the game puts its tick; beside it, the task's icon over its
# word, so a long word has the column's whole width.
CL_SIZE = 30
CL_AREAS = ((36, 0.4 * CL_W - 35), (316, 0.86 * CL_W - 35))  # each column's room, x from and to


@picture("checklist-1.png", CL_W, CL_H)
def checklist():
    """Both columns laid out alike from their boxes: the icon over the word, left of the box.
    The rows stand where the ticks are; the title's band is tucked under the clip."""
    band = draw(Rect(150, 60, CL_W - 300, 48, 24), GREEN, sw=4.5, dx=0, dy=4)
    out = clipboard(CL_W, CL_H, under_clip=band)
    out += words("checklist.title", CL_W / 2, 85, CL_SIZE, (162, 63, CL_W - 162, 107), lines=1)
    for task, fy in ROWS_Y.items():
        box_x = (0.4 if task <= 5 else 0.86) * CL_W
        y = (1 - fy) * CL_H
        left, right = CL_AREAS[0 if task <= 5 else 1]
        cx = (left + right) / 2
        ic, key = LABELS[task]
        out += draw(Circle(cx, y - 21, 19), lighten([SKY, MINT, SUN, PINK, LILAC][task % 5], 0.3),
                    sw=3, shade=False)
        out += icon(ic, cx, y - 21, 30, rot=-20 if ic in ("brush.png", "stethoscope.png") else 0)
        out += words("checklist." + key, cx, y + 21, CL_SIZE, (left, y + 2, right, y + 48),
                     lines=1, fill=OUT, stroke=None)
        out += draw(Rect(box_x - 27, y - 27, 54, 54, 12), WHITE, sw=4, dx=0, dy=4,
                    shade_color="#e3e0ee")
    middle = (CL_AREAS[0][1] + 27 + 8 + CL_AREAS[1][0]) / 2
    out += line([(middle, 130), (middle, 650)], sw=3, opacity=0.2, dash="10 8")
    # A cheerful stamp at the bottom: the wish between two hearts, clear of its longest words.
    wish = words("checklist.wish", CL_W / 2, 730, 34, (CL_W / 2 - 196, 690, CL_W / 2 + 196, 770),
                 fill=SUN)
    ink = placed()[-1].ink
    apart = max(206, (ink[2] - ink[0]) / 2 + 44)
    out += draw(Path(heart_path(CL_W / 2 - apart, 730, 24)), CORAL, sw=4, dx=2, dy=3)
    out += draw(Path(heart_path(CL_W / 2 + apart, 730, 24)), CORAL, sw=4, dx=2, dy=3)
    return out + wish


# ---------------------------------------------------------------- cross-promotion board

CP_W, CP_H = 600, 440
NEW_Y = 276


@picture("cp_popup_bg.png", CP_W, CP_H)
def promo_board():
    """A white card in a sky frame with a pale sky header for the app's name, like the game's
    other boards. The frame is thin on the left: the app's picture frame at (0.1, 0.82) lies
    wholly on the card, with white around it, and holds the picture (the game fits it to 72
    units) with room to spare."""
    out = soft_shadow(CP_W / 2, CP_H - 8, CP_W * 0.44, 10, 0.3)
    out += draw(Rect(3, 3, CP_W - 6, CP_H - 15, 38), SKY, sw=5, dx=0, dy=8)
    card = Rect(13, 13, CP_W - 26, CP_H - 35, 29)
    # The name hangs from (0.22, 0.91) in as many lines as it needs; the header ends in a dotted
    # line at 0.665, below the two or three lines a long name takes and above the text (0.63).
    rule_y = (1 - 0.665) * CP_H
    header = Rect(0, 0, CP_W, rule_y).el(fill=lighten(SKY, 0.72))
    dots = "".join(Circle(x, y, 2.2).el(fill=WHITE, opacity=0.9)
                   for x, y in ((300, 40), (352, 128), (470, 118), (150, 134), (520, 30)))
    out += draw(card, WHITE, sw=4, dx=0, dy=5, shade_color="#e6ecf5",
                extra=clip(card, header + dots))
    out += line([(0.2 * CP_W, rule_y), (CP_W - 40, rule_y)], sw=3, color=darken(SKY, 0.8),
                opacity=0.7, dash="2 9")
    fx, fy = 0.1 * CP_W, (1 - 0.82) * CP_H
    out += draw(Rect(fx - 42, fy - 42, 84, 84, 20), lighten(SUN, 0.5), sw=4, dx=2, dy=3,
                shade_color=lighten(SUN, 0.25))
    out += draw(Path(rounded_star(CP_W - 58, 56, 24, 11)), SUN, sw=4, dx=2, dy=3)
    # "NEW!" between two little stars on the free band below the text (which ends by 0.43) and
    # above the buttons (from 0.3): the corner by the star is too narrow for the word at a size
    # a small phone shows.
    new = words("promo.new", CP_W / 2, NEW_Y, 30, (60, NEW_Y - 24, CP_W - 60, NEW_Y + 24),
                lines=1, fill=CORAL, stroke=None)
    ink = placed()[-1].ink
    for x in (ink[0] - 24, ink[2] + 24):
        out += draw(Path(rounded_star(x, NEW_Y - 1, 13, 6)), SUN, sw=3.5, dx=1.5, dy=2)
    return out + new
