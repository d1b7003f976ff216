"""The grown-ups' gate: its board, the keypad's ten keys (each with its pressed twin) and the
close key.

The gate is for the grown-ups, so it does not look like the children's bubbles: a slate card
with a quiet title band, a white panel, and flat rounded keys in pale grey with dark digits, as
on a phone's keypad.

The board's places match the game's fractions of it (origin bottom-left, ParentalGate.cpp):
the question's strip at (0.5, 0.7698) in a box of 0.88 x 0.09, the display's two places at
x 0.4167 / 0.5833 on y 0.6605, the keys 1 2 3 / 4 5 6 / 7 8 9 / 0 at x 0.2333 / 0.5 / 0.7667 on
rows 0.5372, 0.4047, 0.2721 and 0.1395 (0 in the middle), the close key at (0.8767, 0.9163)
inside the title band, so nothing of it lies past the board.

The keys are as small and the close key as large as a grown-up's finger wants them (keys
136 x 100, close 120 x 120: at least 44 px on the smallest window, 320 x 480): a child's random
taps over the board end an opening on the close key more often than on a right digit."""

from svgkit import (OUT, STEEL, SUN, WHITE, Rect, draw, line, picture, soft_shadow, stroke_path,
                    text, words)

BOARD_W, BOARD_H = 600, 860
SLATE = "#56607a"
PANEL_SHADE = "#e6eaf1"
KEY_W, KEY_H = 136, 100  # the key's canvas: its face, 14 units shorter, on a darker edge
KEY_FACE = "#eef1f6"
KEY_DOWN = "#d5dbe6"
KEY_EDGE = "#b9c2d3"
CLOSE = 120
CROSS = "#d4574f"


def y_of(fraction):
    """SVG y (down) of a fraction of the board's height counted from its bottom."""
    return (1 - fraction) * BOARD_H


def padlock(cx, cy):
    out = stroke_path("M%g %g v-8 a12 12 0 0 1 24 0 v8" % (cx - 12, cy - 4), sw=9, opacity=0.85)
    out += stroke_path("M%g %g v-8 a12 12 0 0 1 24 0 v8" % (cx - 12, cy - 4), sw=4.5,
                       color=WHITE, opacity=1)
    out += draw(Rect(cx - 19, cy - 6, 38, 30, 7), SUN, sw=4, shade=False)
    out += draw(Rect(cx - 3, cy + 2, 6, 12, 3), OUT, sw=0, shade=False)
    return out


@picture("gate_board.png", BOARD_W, BOARD_H)
def gate_board():
    out = soft_shadow(BOARD_W / 2, BOARD_H - 8, BOARD_W * 0.44, 10, 0.3)
    out += draw(Rect(6, 6, BOARD_W - 12, BOARD_H - 24, 36), SLATE, sw=4, shade=False)
    out += draw(Rect(22, 140, BOARD_W - 44, BOARD_H - 168, 24), WHITE, sw=3, dx=0, dy=4,
                shade_color=PANEL_SHADE)
    out += padlock(62, 72)
    # The title between the padlock and the close key, in the band.
    out += words("gate.title", 262, 72, 34, (90, 16, 462, 130))
    # Behind the question's line: (0.5, 0.7698) of the board, 0.88 x 0.09 of it.
    qy = y_of(0.7698)
    out += draw(Rect(40, qy - 38, BOARD_W - 80, 76, 16), "#f3f5f9", sw=2.5, shade=False)
    # The display: a well with a place for each digit of the answer, underlined.
    dy = y_of(0.6605)
    out += draw(Rect(186, dy - 42, 228, 84, 16), "#e9edf4", sw=2.5, shade=False)
    for fx in (0.4167, 0.5833):
        x = fx * BOARD_W
        out += draw(Rect(x - 40, dy - 32, 80, 64, 10), WHITE, sw=2, shade=False)
        out += line([(x - 22, dy + 24), (x + 22, dy + 24)], sw=3.5, color=STEEL, opacity=1)
    return out


def key(w, h, content, pressed):
    """A flat key in a w x h canvas: a pale face on a darker edge, pressed 3 units down."""
    face_h = h - 14
    off = 3 if pressed else 0
    out = draw(Rect(3, 8, w - 6, face_h, 16), KEY_EDGE, sw=2.5, shade=False)
    out += draw(Rect(3, 2 + off, w - 6, face_h, 16), KEY_DOWN if pressed else KEY_FACE, sw=2.5,
                shade=False)
    return out + '<g transform="translate(0 %g)">%s</g>' % (off, content)


def digit_key(d, pressed):
    face_cy = 2 + (KEY_H - 14) / 2
    label = text(str(d), KEY_W / 2, face_cy, 52, fill=OUT, stroke=None)
    return lambda: key(KEY_W, KEY_H, label, pressed)


for _d in range(10):
    picture("gate_key_%d.png" % _d, KEY_W, KEY_H)(digit_key(_d, False))
    picture("gate_key_%d_hover.png" % _d, KEY_W, KEY_H)(digit_key(_d, True))


def close_key(pressed):
    c = CLOSE / 2
    cy = 2 + (CLOSE - 14) / 2
    cross = "".join(line([(c + a, cy + b), (c - a, cy - b)], sw=9, color=CROSS, opacity=1)
                    for a, b in ((-17, -17), (-17, 17)))
    return lambda: key(CLOSE, CLOSE, cross, pressed)


picture("gate_close_button.png", CLOSE, CLOSE)(close_key(False))
picture("gate_close_button_hover.png", CLOSE, CLOSE)(close_key(True))
