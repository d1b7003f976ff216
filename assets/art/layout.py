"""Sizes shared by pictures that the treatment scene lays over each other.

The scene places the patient, the closed eyes and the blanket relative to the bed's size, so the
pictures that must line up derive their geometry from these numbers. Units: design units at
scale 1 (a 728-wide window).
"""

BED_W, BED_H = 640, 800  # bed centre at 0.45 BED_W from the left edge, 0.4 H up
PATIENT_W, PATIENT_H = 380, 600  # patient at bed + (0.14, 0.05) bed sizes, drawn at 0.95
PATIENT_SCALE = 0.95
BLANKET_W, BLANKET_H = 460, 500  # centre 0.45 patient heights below the patient's centre
BLANKET_HEM = 34  # canvas y of the blanket's top edge; the hands sit above it, at 0.97

# Where the scene puts things, in design units (y up), for a 728 x 1024 window.
BED_X, BED_Y = 0.45 * BED_W, 0.4 * 1024
PATIENT_X, PATIENT_Y = BED_X + 0.14 * BED_W, BED_Y + 0.05 * BED_H
EYES_CLOSED_Y = BED_Y + 0.035 * BED_H  # the closed eyes are drawn at scale 1, not 0.95
BLANKET_X, BLANKET_Y = PATIENT_X, PATIENT_Y - 0.45 * PATIENT_H * PATIENT_SCALE


def patient_to_blanket(x, y):
    """Canvas point of the patient picture -> canvas point of the blanket picture."""
    wx = PATIENT_X + (x - PATIENT_W / 2) * PATIENT_SCALE
    wy = PATIENT_Y + (PATIENT_H / 2 - y) * PATIENT_SCALE
    return wx - (BLANKET_X - BLANKET_W / 2), (BLANKET_Y + BLANKET_H / 2) - wy


def blanket_to_patient(x, y):
    """Canvas point of the blanket picture -> canvas point of the patient picture."""
    wx = BLANKET_X - BLANKET_W / 2 + x
    wy = BLANKET_Y + BLANKET_H / 2 - y
    return (PATIENT_W / 2 + (wx - PATIENT_X) / PATIENT_SCALE,
            PATIENT_H / 2 - (wy - PATIENT_Y) / PATIENT_SCALE)


def bed_canvas_x(world_x):
    return world_x - (BED_X - BED_W / 2)


def bed_canvas_y(world_y):
    return (BED_Y + BED_H / 2) - world_y
