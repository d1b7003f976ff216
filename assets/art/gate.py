"""The grown-ups' gate: its board, the six number buttons (one picture a number, 1 to 20, with
its pressed twin) and the close cross.

The board's places match the game's fractions of it (origin bottom-left): the question's line at
(0.5, 0.745) in a box of 0.88 x 0.17, the buttons at x 0.2 / 0.5 / 0.8 on rows 0.46 and 0.19, the
cross at (0.935, 0.935) over the top right corner."""

from svgkit import (LILAC, OUT, SKY, SUN, WHITE, CORAL, Rect, draw, lighten, line, picture,
                    soft_shadow, stroke_path, text)
from ui import LIP, button, cross_x, icon_button

BOARD_W, BOARD_H = 600, 640
ANSWER = 136  # the round button's width; its lip adds LIP below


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
    out += draw(Rect(6, 6, BOARD_W - 12, BOARD_H - 24, 44), LILAC, sw=5.5, dx=0, dy=8)
    # The title band stays lilac; the answers sit on the white panel below it.
    out += draw(Rect(22, 96, BOARD_W - 44, BOARD_H - 136, 30), WHITE, sw=4, dx=0, dy=5,
                shade_color="#e6ecf5")
    out += padlock(112, 50)
    out += text("FOR GROWN-UPS", 318, 50, 34)
    # Behind the question's line: (0.5, 0.745) of the board, 0.88 x 0.17 of it.
    qy = (1 - 0.745) * BOARD_H
    out += draw(Rect(40, qy - 52, BOARD_W - 80, 104, 24), lighten(SUN, 0.62), sw=3.5,
                shade=False)
    out += line([(70, 248), (BOARD_W - 70, 248)], sw=3, color=SKY, opacity=0.6, dash="8 8")
    return out


def answer_button(n, pressed):
    size = ANSWER
    label = text(str(n), size / 2, 2 + (size - 8) / 2, 62)
    return lambda: button(size, size + LIP, SKY, label, pressed, round_=True)


for _n in range(1, 21):
    picture("gate_answer_%d.png" % _n, ANSWER, ANSWER + LIP)(answer_button(_n, False))
    picture("gate_answer_%d_hover.png" % _n, ANSWER, ANSWER + LIP)(answer_button(_n, True))

icon_button("gate_close_button.png", "gate_close_button_hover.png", 88, CORAL,
            lambda x, y: cross_x(x, y, 17))
