"""The four diagnosis charts, the checklist chart and the cross-promotion board.

The checklist's rows are where the game places the ticks: left column at x 0.4 for tasks 1, 2, 3,
5, 4 from the top (y 0.82, 0.7, 0.58, 0.45, 0.3), right column at x 0.86 for tasks 6 to 10."""

from svgkit import (CORAL, GREEN, LILAC, MINT, OUT, PINK, RED, SKY, STEEL, SUN, WHITE, WOOD,
                    Circle, Path, Rect, clip, darken, draw, group, heart_path, lighten, line,
                    picture, rounded_star, soft_shadow, text)
import tools


def icon(name, cx, cy, box, rot=0):
    w, h, fn = tools.TOOLS[name]
    s = min(box / w, box / h)
    return group(group(fn(), -w / 2, -h / 2), cx, cy, s=s, rot=rot)


def clipboard(w, h, paper=WHITE):
    out = soft_shadow(w / 2, h - 8, w * 0.44, 10, 0.3)
    out += draw(Rect(6, 30, w - 12, h - 44, 34), WOOD, sw=5.5, dx=8, dy=8)
    out += draw(Rect(28, 56, w - 56, h - 96, 20), paper, sw=4, dx=0, dy=5, shade_color="#e6ecf5")
    out += draw(Rect(w / 2 - 90, 10, 180, 62, 20), STEEL, sw=5, dx=0, dy=6, shade_color="#96a2ba")
    out += draw(Circle(w / 2, 34, 10), WHITE, sw=4, shade=False)
    return out


# ---------------------------------------------------------------- diagnosis

TASK_ICONS = ["foarm.png", "dropper", "brush.png", "tweezer_prickBug_4.png",
              "nail_cleaner.png", "injection_1.png", "stethoscope.png", "ice.png",
              "character--bandage.png", "spoon.png"]

SCENARIOS = {
    1: ("FELL IN THE MUD!", "Muddy face and three scratches", "Soap wash", "Plasters",
        "foarm.png", "character--bandage.png"),
    2: ("ITCHY RASH!", "Red spots that itch and sting", "Soap wash", "Rash cream",
        "foarm.png", "rash_cream.png"),
    3: ("A BAD COLD!", "Sneezy, hot and a bit grubby", "Towel wash", "Cotton & cream",
        "character-2-towel.png", "character-2-wound-cotton.png"),
    4: ("TUMMY BUG!", "Germs, a fever and sore spots", "Towel wash", "Cotton & cream",
        "character-2-towel.png", "character-2-wound-cotton.png"),
}

DIAG_W, DIAG_H = 600, 800


def diagnosis(n):
    title, why, wash, dressing, wash_icon, dress_icon = SCENARIOS[n]
    out = clipboard(DIAG_W, DIAG_H)
    out += draw(Rect(70, 90, DIAG_W - 140, 64, 32), CORAL, sw=4.5, dx=0, dy=5)
    out += text("DIAGNOSIS", DIAG_W / 2, 122, 38)
    out += text(title, DIAG_W / 2, 196, 40, fill=RED, sw=0, stroke=None)
    out += text(why, DIAG_W / 2, 240, 24, fill=OUT, stroke=None)
    out += line([(70, 272), (DIAG_W - 70, 272)], sw=3, opacity=0.25, dash="10 8")
    out += text("LET'S MAKE IT BETTER:", DIAG_W / 2, 302, 24, fill=darken(GREEN, 0.8), stroke=None)
    rows = [(wash_icon, wash), ("dropper", "Eye drops"), ("brush.png", "Brush teeth"),
            ("tweezer_prickBug_4.png", "Pick off germs"), ("nail_cleaner.png", "Clean nails"),
            ("injection_1.png", "A little shot"), ("stethoscope.png", "Hear the heart"),
            ("ice.png", "Cool the fever"), (dress_icon, dressing), ("spoon.png", "Medicine")]
    for i, (ic, words) in enumerate(rows):
        col, row = divmod(i, 5)
        x = 52 + col * 256
        y = 350 + row * 76
        out += draw(Circle(x + 26, y, 30), lighten([SKY, MINT, SUN, PINK, LILAC][row], 0.35),
                    sw=3.5, shade=False)
        out += icon(ic, x + 26, y, 44, rot=-20 if ic in ("brush.png", "stethoscope.png") else 0)
        out += text(words, x + 64, y, 21, fill=OUT, stroke=None, anchor="start")
    # Signed by the player.
    out += line([(DIAG_W / 2 - 40, 742), (DIAG_W - 90, 742)], sw=3, opacity=0.35)
    out += text("Doctor:", DIAG_W / 2 - 110, 728, 24, fill=OUT, stroke=None)
    out += text("YOU!", DIAG_W / 2 + 60, 724, 30, fill=CORAL, stroke=None)
    out += draw(Path(heart_path(DIAG_W / 2 + 150, 722, 16)), CORAL, sw=3.5, dx=2, dy=2)
    return out


for _n in SCENARIOS:
    picture("diagnosis_%d.png" % _n, DIAG_W, DIAG_H)(lambda n=_n: diagnosis(n))


# ---------------------------------------------------------------- checklist

CL_W, CL_H = 640, 860
ROWS_Y = {1: 0.82, 2: 0.7, 3: 0.58, 5: 0.45, 4: 0.3, 6: 0.82, 7: 0.7, 8: 0.58, 9: 0.45, 10: 0.3}
LABELS = {1: ("foarm.png", "Wash"), 2: ("dropper", "Eye drops"), 3: ("brush.png", "Teeth"),
          4: ("tweezer_prickBug_4.png", "Germs"), 5: ("nail_cleaner.png", "Nails"),
          6: ("injection_1.png", "Injection"), 7: ("stethoscope.png", "Heart"),
          8: ("ice.png", "Fever"), 9: ("character--bandage.png", "Cuts"),
          10: ("spoon.png", "Medicine")}


@picture("checklist-1.png", CL_W, CL_H)
def checklist():
    """Both columns laid out alike from their boxes: icon, word, box on one line, the icons
    clear of the paper's edge and of the middle line. The rows stand where the ticks are."""
    out = clipboard(CL_W, CL_H)
    out += draw(Rect(120, 76, CL_W - 240, 44, 22), GREEN, sw=4.5, dx=0, dy=4)
    out += text("CHECKLIST", CL_W / 2, 98, 30)
    for task, fy in ROWS_Y.items():
        box_x = (0.4 if task <= 5 else 0.86) * CL_W
        y = (1 - fy) * CL_H
        icon_x = box_x - 194
        ic, words = LABELS[task]
        out += draw(Circle(icon_x, y, 23), lighten([SKY, MINT, SUN, PINK, LILAC][task % 5], 0.3),
                    sw=3, shade=False)
        out += icon(ic, icon_x, y, 36, rot=-20 if ic in ("brush.png", "stethoscope.png") else 0)
        out += text(words, icon_x + 29, y, 22, fill=OUT, stroke=None, anchor="start")
        out += draw(Rect(box_x - 27, y - 27, 54, 54, 12), WHITE, sw=4, dx=0, dy=4,
                    shade_color="#e3e0ee")
    middle = (0.4 * CL_W + 27 + 0.86 * CL_W - 194 - 23) / 2
    out += line([(middle, 130), (middle, 640)], sw=3, opacity=0.2, dash="10 8")
    # A cheerful stamp at the bottom.
    out += draw(Path(heart_path(CL_W / 2 - 206, 730, 24)), CORAL, sw=4, dx=2, dy=3)
    out += draw(Path(heart_path(CL_W / 2 + 206, 730, 24)), CORAL, sw=4, dx=2, dy=3)
    out += text("GET WELL SOON!", CL_W / 2, 730, 34, fill=SUN)
    return out


# ---------------------------------------------------------------- cross-promotion board

CP_W, CP_H = 600, 440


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
    out += text("NEW!", CP_W - 58, 100, 18, fill=CORAL, stroke=None)
    return out
