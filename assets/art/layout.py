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


# ---------------------------------------------------------------- full-window pictures
#
# A full-window picture (a background) is stretched to the window by the game, scale x and y
# apart. Its variant for a shape of window is drawn on a canvas of that shape, 1024 units high
# (a unit is H / 1024 window pixels either way) and 1024 x ratio wide, and stored at the base
# picture's size: the stretch to a window of that shape then shows it undistorted. What stands
# where the game puts nodes follows the game's rules: x at the same fraction of the width, a
# design height by H' (Utils::getHeight), a size by the mean scale (Utils::makeMultiResolution).

DESIGN_W, DESIGN_H = 728, 1024


def effective_height(h):
    """H': the window height the design's y axis maps to (a window exactly 1136 high is laid
    out on 960 of it)."""
    return 960 if h == 1136 else h


class Frame:
    """The canvas of a full-window picture for one window shape (ratio = W / H), whose design
    y axis spans `height_share` = H' / H of its height. The default is the design's own canvas,
    728 x 1024, where every rule below is the identity."""

    def __init__(self, ratio=DESIGN_W / DESIGN_H, height_share=1.0):
        self.w = DESIGN_H * ratio
        self.h = DESIGN_H
        self.height_share = height_share
        # Canvas units of a design unit scaled by the mean of W / 728 and H' / 1024.
        self.k = (self.w / DESIGN_W + height_share) / 2

    @classmethod
    def for_window(cls, w, h):
        return cls(w / h, effective_height(h) / h)

    def x(self, design_x):
        """Canvas x at the design x's fraction of the width (Utils::getWidth)."""
        return design_x * self.w / DESIGN_W

    def layout_y(self, design_y):
        """Canvas y (down) of a design height the layout places a node at (Utils::getHeight,
        y up)."""
        return self.h - design_y * self.height_share

    def fit_k(self):
        """The scale of a node sized by Utils::fitToWidth: on windows narrower than 3:4 the mean
        scale of a 3:4 window as wide, else the mean scale."""
        if not self.w * 4 < self.h * self.height_share * 3:
            return self.k
        return (self.w / DESIGN_W + self.w * 4 / 3 / DESIGN_H) / 2

    def is_base(self):
        return self.w == DESIGN_W and self.height_share == 1.0


BASE_FRAME = Frame()

# The treatment room's trays (game/treatment/TrayPlaces.h, RoomLayout.cpp): the Basic (front)
# and Advance (back, at 0.75) tabs, 210 x 90 with the tab's 180 at the right, sized by fitToWidth;
# the tool buttons, 116 x 116 at the mean scale, in one column; the settings button, 110 x 116 at
# the mean scale (game/scenes/Settings.cpp).
FRONT_TAB = (92.16, 921.6)
BACK_TAB = (230.4, 942.08)
TAB_W, TAB_H, TAB_CLEAR = 210, 90, 30
TOOL_X = 92.16
TOOL_SLOTS_Y = (778.24, 645.12, 512.0, 378.88, 245.76)
TOOL_SIZE = 116
SETTINGS_AT = (652.8, 911.36)
SETTINGS_W, SETTINGS_H = 110, 116


def tool_column(f):
    """(x0, y0, x1, y1) in canvas units (y down) of the tool buttons' column in frame f."""
    half = TOOL_SIZE / 2 * f.k
    cx = f.x(TOOL_X)
    return (cx - half, f.layout_y(TOOL_SLOTS_Y[0]) - half, cx + half,
            f.layout_y(TOOL_SLOTS_Y[-1]) + half)


def tray_panel_margin(f):
    """The panel's margin beside the buttons: 16 units at the mean scale, less where the column
    stands nearer the window's left edge (tall phones), so the panel stays whole on it."""
    return min(16 * f.k, tool_column(f)[0] - 4 * f.k)


def tray_panel(f):
    """(x0, y0, x1, y1) of the panel the tool buttons hang on, drawn into the treatment room's
    background for frame f: just around the column."""
    k, m = f.k, tray_panel_margin(f)
    x0, y0, x1, y1 = tool_column(f)
    return (x0 - m, y0 - 30 * k, x1 + m, y1 + 40 * k)


def tabs(f):
    """(x0, y0, x1, y1) of the two tabs together (their drawn parts) in frame f."""
    s = f.fit_k()
    front_x, back_x = f.x(FRONT_TAB[0]), f.x(BACK_TAB[0])
    x0 = front_x + (-TAB_W / 2 + TAB_CLEAR) * s
    x1 = back_x + TAB_W / 2 * s * 0.75
    y0 = f.layout_y(BACK_TAB[1]) - TAB_H / 2 * s * 0.75
    y1 = f.layout_y(FRONT_TAB[1]) + TAB_H / 2 * s
    return (x0, y0, x1, y1)


def settings_button(f):
    cx, cy = f.x(SETTINGS_AT[0]), f.layout_y(SETTINGS_AT[1])
    return (cx - SETTINGS_W / 2 * f.k, cy - SETTINGS_H / 2 * f.k, cx + SETTINGS_W / 2 * f.k,
            cy + SETTINGS_H / 2 * f.k)
