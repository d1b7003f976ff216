"""The four diagnosis charts, the checklist chart and the cross-promotion board.

The checklist's rows are where the game places the ticks: left column at x 0.4 for tasks 1, 2, 3,
5, 4 from the top (y 0.82, 0.7, 0.58, 0.45, 0.3), right column at x 0.86 for tasks 6 to 10."""

from svgkit import (CORAL, GREEN, LILAC, MINT, OUT, PINK, RED, SKY, STEEL, SUN, WHITE, WOOD,
                    Circle, Path, Rect, darken, draw, group, heart_path, lighten, line, picture,
                    rounded_star, soft_shadow, text)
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
    out = clipboard(CL_W, CL_H)
    out += draw(Rect(120, 76, CL_W - 240, 44, 22), GREEN, sw=4.5, dx=0, dy=4)
    out += text("CHECKLIST", CL_W / 2, 98, 30)
    for task, fy in ROWS_Y.items():
        box_x = (0.4 if task <= 5 else 0.86) * CL_W
        y = (1 - fy) * CL_H
        left = box_x - 226
        ic, words = LABELS[task]
        out += draw(Circle(left + 24, y, 25), lighten([SKY, MINT, SUN, PINK, LILAC][task % 5], 0.3),
                    sw=3, shade=False)
        out += icon(ic, left + 24, y, 38, rot=-20 if ic in ("brush.png", "stethoscope.png") else 0)
        out += text(words, left + 56, y, 22, fill=OUT, stroke=None, anchor="start")
        out += draw(Rect(box_x - 27, y - 27, 54, 54, 12), WHITE, sw=4, dx=0, dy=4,
                    shade_color="#e3e0ee")
    out += line([(CL_W / 2 + 6, 130), (CL_W / 2 + 6, 640)], sw=3, opacity=0.2, dash="10 8")
    # A cheerful stamp at the bottom.
    out += draw(Path(heart_path(CL_W / 2 - 206, 730, 24)), CORAL, sw=4, dx=2, dy=3)
    out += draw(Path(heart_path(CL_W / 2 + 206, 730, 24)), CORAL, sw=4, dx=2, dy=3)
    out += text("GET WELL SOON!", CL_W / 2, 730, 34, fill=SUN)
    return out


# ---------------------------------------------------------------- cross-promotion board

CP_W, CP_H = 600, 440


@picture("cp_popup_bg.png", CP_W, CP_H)
def promo_board():
    out = soft_shadow(CP_W / 2, CP_H - 8, CP_W * 0.44, 10, 0.3)
    out += draw(Rect(6, 6, CP_W - 12, CP_H - 18, 40), SKY, sw=5.5, dx=0, dy=8)
    out += draw(Rect(20, 20, CP_W - 40, CP_H - 46, 30), WHITE, sw=4, dx=0, dy=5,
                shade_color="#e6ecf5")
    # The app's picture frame at (0.1, 0.82). The name hangs from (0.22, 0.91) in as many lines
    # as it needs, so the dotted line that parts it from the text lies just above the text's top
    # (0.63), below the two or three lines a long name takes.
    fx, fy = 0.1 * CP_W, (1 - 0.82) * CP_H
    out += draw(Rect(fx - 46, fy - 46, 92, 92, 22), lighten(SUN, 0.5), sw=4, shade=False)
    rule_y = (1 - 0.665) * CP_H
    out += line([(0.2 * CP_W, rule_y), (CP_W - 40, rule_y)], sw=3, color=SKY, opacity=0.6,
                dash="8 8")
    out += draw(Path(rounded_star(CP_W - 58, 56, 24, 11)), SUN, sw=4, dx=2, dy=3)
    out += text("NEW!", CP_W - 58, 100, 18, fill=CORAL, stroke=None)
    return out
