"""The tool buttons of the two trays (a column at design x 92, 133 units apart, so 116 x 116)
and the empty slot that stands in for a button while its tool is out."""

from svgkit import (CORAL, LILAC, MINT, OUT, PINK, SKY, SUN, WHITE, Rect, draw, group, lighten,
                    picture, soft_shadow)
import tools

SIZE = 116


def tile(color, content):
    out = soft_shadow(SIZE / 2, SIZE - 6, 48, 6, 0.22)
    out += draw(Rect(4, 8, SIZE - 8, SIZE - 12, 26), darken_rim(color), sw=0, shade=False)
    out += draw(Rect(4, 4, SIZE - 8, SIZE - 12, 26), color, sw=4.5, dx=0, dy=5,
                hl=(30, 16, 16, 5))
    out += draw(Rect(13, 12, SIZE - 26, SIZE - 30, 19), WHITE, sw=0, shade=False)
    return out + content


def darken_rim(c):
    from svgkit import darken
    return darken(c, 0.75)


def icon(name, box=74, cx=SIZE / 2, cy=SIZE / 2 - 4, rot=0, scale=1.0):
    w, h, fn = tools.TOOLS[name]
    s = min(box / w, box / h) * scale
    return group(group(fn(), -w / 2, -h / 2), cx, cy, s=s, rot=rot)


BUTTONS = {
    "foam_button_1.png": (SUN, lambda: icon("foarm.png", 84)),
    "towel-button.png": (SKY, lambda: icon("character-2-towel.png", 84)),
    "dropper_button.png": (SKY, lambda: icon("dropper", 80, rot=30, scale=1.1)),
    "dropper_button_3.png": (MINT, lambda: eye_drop_bottle()),
    "brush_button.png": (MINT, lambda: icon("brush.png", 92, rot=-30)),
    "twizzer_button.png": (LILAC, lambda: icon("tweezer_1.png", 80)),
    "nailcleaner_button.png": (PINK, lambda: icon("nail_cleaner.png", 92, rot=40)),
    "injection_button.png": (CORAL, lambda: icon("injection_1.png", 82, rot=35)),
    "stethoscope_button.png": (SKY, lambda: icon("stethoscope.png", 92, rot=-25)),
    "ice_button.png": (SKY, lambda: icon("ice.png", 78)),
    "bandage-button.png": (SUN, lambda: icon("character--bandage.png", 84, rot=-30)),
    "rash_button.png": (PINK, lambda: icon("rash_cream.png", 80, rot=-20)),
    "cream-button.png": (MINT, lambda: icon("character-2-wound-cotton.png", 78)),
    "syrup_button.png": (CORAL, lambda: syrup_bottle()),
}


def eye_drop_bottle():
    """Scenario 4's eye-drop button: a little squeeze bottle with a drop."""
    from svgkit import Circle, Path
    out = draw(Rect(44, 38, 30, 50, 10), lighten(SKY, 0.1), sw=4, dx=3, dy=3)
    out += draw(Rect(50, 26, 18, 14, 4), WHITE, sw=3.5, dx=1, dy=2)
    out += draw(Path("M55 26 L59 12 L63 26 Z"), WHITE, sw=3, shade=False)
    out += draw(Rect(48, 54, 22, 16, 4), WHITE, sw=2.5, shade=False)
    out += draw(Path("M84 50 Q90 60 89 64 Q88 70 84 70 Q80 70 79 64 Q78 60 84 50 Z"), SKY, sw=3,
                dx=1, dy=2)
    del Circle
    return out


def syrup_bottle():
    from svgkit import Path
    out = draw(Path("M40 44 L76 44 L84 60 L84 92 Q84 98 78 98 L38 98 Q32 98 32 92 L32 60 Z"),
               "#ff6f9a", sw=4, dx=4, dy=4, hl=(42, 62, 3, 10))
    out += draw(Rect(44, 26, 28, 20, 5), WHITE, sw=4, dx=1, dy=2)
    out += draw(Rect(40, 66, 36, 22, 5), WHITE, sw=2.5, shade=False)
    out += icon("spoon.png", 56, cx=74, cy=32, rot=20)
    return out


for _name, (_color, _content) in BUTTONS.items():
    picture(_name, SIZE, SIZE)(lambda c=_color, f=_content: tile(c, f()))


@picture("empty_button.png", SIZE, SIZE)
def empty_slot():
    out = Rect(6, 6, SIZE - 12, SIZE - 14, 26).el(fill=WHITE, opacity=0.45)
    out += Rect(6, 6, SIZE - 12, SIZE - 14, 26).el(fill="none", stroke=OUT, stroke_width=4,
                                                   stroke_opacity=0.35, stroke_dasharray="12 9",
                                                   stroke_linecap="round")
    return out
