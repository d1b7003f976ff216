"""How small the game shows each picture of words, so their words are set large enough to read.

The scale is the least a picture is drawn at on the windows the screens check holds to readable
words (320 x 480, 390 x 844 and 768 x 1024; the smallest phone decides), read off the game's
layout in the player's dumps. A word is set no smaller than READABLE_PX over it; the screens
check measures the same on the screen, so a layout that shows a picture smaller shows there.
A full-window picture's scale is its canvas's (a unit is H / 1024 window pixels).
"""

READABLE_PX = 12

SHOWN_AT_LEAST = {
    "advance_button.png": 0.5333,
    "basic_button.png": 0.5333,
    "checklist-1.png": 0.4166,
    "continue_button.png": 0.4666,
    "cp_notnow_button.png": 0.5333,
    "cp_notnow_button_hover.png": 0.5333,
    "cp_ok_button.png": 0.5333,
    "cp_ok_button_hover.png": 0.5333,
    "cp_popup_bg.png": 0.4541,
    "diagnosis_1.png": 0.4541,
    "diagnosis_2.png": 0.4541,
    "diagnosis_3.png": 0.4541,
    "diagnosis_4.png": 0.4541,
    "gate_board.png": 0.4541,
    "logo.png": 0.4541,
    "logo-1.png": 0.4541,
    "moregame_button.png": 0.4281,
    "moregame_button_hover.png": 0.4281,
    "next_patient_button.png": 0.4281,
    "next_patient_button_hover.png": 0.4281,
    "play_button.png": 0.4281,
    "rate-us.png": 0.4281,
    "rate-us-hover.png": 0.4281,
    "selection_bg.png": 0.4687,
    "640x1136/selection_bg.png": 1.1093,
    "3x4/selection_bg.png": 1.0,
    "2x3/selection_bg.png": 0.4687,
    "10x16/selection_bg.png": 1.25,
    "9x16/selection_bg.png": 1.25,
    "9x18/selection_bg.png": 2.1093,
    "9x19.5/selection_bg.png": 0.7812,
    "stethoscope_machine.png": 0.4541,
}


def least_type(name, shape=None):
    """The least font size, in the picture's units, its words may take (0: no bound known);
    `shape` is the window shape's folder a full-window picture is drawn for."""
    scale = SHOWN_AT_LEAST.get(shape + "/" + name if shape else name)
    return READABLE_PX / scale if scale else 0.0
