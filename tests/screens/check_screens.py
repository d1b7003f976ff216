#!/usr/bin/env python3
"""Checks the screenshot matrix's dumps (scripts/screens OUT --dumps) for what a child cannot use:

- a button (a tappable menu item, or a tool or patient button the room tests touches against)
  that is partly off the screen (wholly off is a button parked out of sight);
- two buttons seen at once that overlap (one lying wholly on the other is a badge, as the privacy
  badge on PLAY); buttons under a full-screen dimming backdrop drawn later (the checklist, the
  pop-up) count as behind it, not as seen with the buttons above it;
- a label whose drawn font height is under the readable size (12 px);
- a button whose touch box is under a finger's size (44 px high or wide) on the screen in
  front;
- a button far larger than the design gives it: over 1.5 of its height at 768 x 1024 times the
  window's scale (the mean of W / 728 and H' / 1024) and over the 48 px the game grows small
  buttons to (a button the design also draws smaller, as the tab behind, grows so that its
  smallest state is 48 px: its larger states may be as much larger);
- a board (the modal boards, the logo) or a button wider than the window;
- a full-window picture (a background) shown at a width-to-height scale outside 0.97..1.03 of
  the shape its art was drawn for (the dump's `drawnFor`): a stretched sun, squeezed words;
- on a window 1080 px wide or more, a picture magnified more than 1.25 times its pixels either
  way (the dump's `pxPerTexel`): soft edges on a high-density screen;
- a tool button off the panel drawn for it into the treatment room's background (the variant
  for the window's shape places the panel where assets/art/layout.py computes the column);
- in a picture of words (where the asset pipeline says its words lie, --words), a word shown
  under the readable size, cut by the window's edge or past the room its picture gave it, and,
  in another language than English, a picture of words drawn from another language's file.

The design size, 768 x 1024, is the reference: two buttons that overlap there (the Basic and
Advance tabs, PLAY resting on MORE GAMES' corner) may overlap as much, in proportion, elsewhere,
and the sizes of its buttons are the ones the others are held to. Without its dumps in OUT only
overlaps of a few pixels are allowed and buttons are not held to the design's sizes. Every fault
is one line; a summary names each faulty node with the sizes it is seen at.

Every box is of the picture's inked texels (`ink` of a --dump-boxes dump), so a picture's clear
margins count for nothing, but for a finger's size: a finger meets the touch box (`box`: a menu
item's content rectangle, the bounding box the room tests a tool button against), which is never
smaller than the ink.

  tests/screens/check_screens.py OUT [--words DIR]
  tests/screens/check_screens.py --shoot [--binary PATH] [--assets DIR] [--words DIR] [-j N]

The second form first makes the matrix's dumps (scripts/screens --dumps --no-sheets) in a
temporary folder: English at the ten sizes, every other language at 320 x 480, 768 x 1024 and
390 x 844. A language's screens are held to the same language's at the design size. DIR is the
asset pipeline's folder of the pictures' words (default: the build's). Prints one line per fault
and exits 1 on any; exits 2 when OUT holds no boxed dumps.
"""

import argparse
import json
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "assets" / "art"))
sys.dont_write_bytecode = True
import layout  # noqa: E402  (where the room's background puts the trays' panel)
sys.path.insert(0, str(ROOT / "assets" / "words"))
import words  # noqa: E402  (the languages the game speaks)

READABLE_PX = 12  # font height, in window pixels
TAPPABLE_PX = 44  # a finger's height
FINGER_PX = 48  # what the game grows a button to on a small phone, never too big
DESIGN = (768, 1024)
# The sizes every language is shot at (English at all ten).
LANGUAGE_SIZES = [(320, 480), (768, 1024), (390, 844)]
DEFAULT_WORDS = ROOT / "build" / "asset-pipeline" / "work" / "words"
# What an overlap or a size may stray from the design's, in proportion.
OVERLAP_SLACK, GROWN = 1.5, 1.5
# How far a background's width-to-height scale may stray from its art's.
UNDISTORTED = (0.97, 1.03)
# Windows this wide are high-density screens, whose pictures should not be magnified more than
# this (a rounding's worth of slack on top).
DENSE_WIDTH, MAGNIFIED = 1080, 1.25 + 0.005
# A button may reach this far past an edge (a wobbling button's corner dips by a pixel or two).
EDGE_SHARE = 0.005


def window_scale(w, h):
    """The mean scale the layout gives pictures (one tall phone size is laid out on 960)."""
    return (w / 728.0 + (960 if h == 1136 else h) / 1024.0) / 2


def nodes_in_drawing_order(node, out):
    """The tree in drawing order: children below z 0, the node, then the rest."""
    children = node["children"]
    below = [c for c in children if c["z"] < 0]
    for c in below:
        nodes_in_drawing_order(c, out)
    out.append(node)
    for c in children:
        if c["z"] >= 0:
            nodes_in_drawing_order(c, out)
    return out


def box_of(node):
    return node.get("ink") or node["box"]


def is_button(node, parent_types):
    if not node["shown"]:
        return False
    if node["type"] == "MenuItem":
        return node.get("tappable", False)
    # The room's tool buttons and the like: pictures the touch handlers test against.
    return node["type"] == "Sprite" and node["name"].endswith("Button") \
        and parent_types.get(id(node)) != "MenuItem"


def covers(box, w, h):
    return box[0] <= 0.5 and box[1] <= 0.5 and box[2] >= w - 0.5 and box[3] >= h - 0.5


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]), min(a[3], b[3]) - max(a[1], b[1])


def inside(a, b, slack=1.0):
    return a[0] >= b[0] - slack and a[1] >= b[1] - slack and a[2] <= b[2] + slack \
        and a[3] <= b[3] + slack


def buttons_of(dump, w, h):
    """The screen's buttons as (level, node, box) in drawing order, the labels shown, and the
    top level; a level counts the full-screen pictures drawn over earlier buttons."""
    order = nodes_in_drawing_order(dump["nodes"], [])
    parent_types = {}
    for n in order:
        for c in n["children"]:
            parent_types[id(c)] = n["type"]
    level, buttons, labels = 0, [], []
    for i, n in enumerate(order):
        b = box_of(n)
        # The scene's own background is drawn first; a later full-screen picture dims all
        # before it.
        if n["shown"] and n["type"] == "Sprite" and buttons and covers(b, w, h) \
                and n["opacity"] > 0 and parent_types.get(id(n)) != "MenuItem":
            level += 1
        if is_button(n, parent_types) and not (b[2] <= 0 or b[0] >= w or b[3] <= 0 or b[1] >= h):
            buttons.append((level, n, b))  # (a button wholly off the screen is parked)
        if n["type"] == "Label" and n["shown"] and n.get("text") and n["opacity"] > 0:
            labels.append(n)
    top = max((lv for lv, _, _ in buttons), default=0)
    return buttons, labels, top


def overlaps_of(buttons, top):
    """{(name, name): (width, height)} of the buttons on top that overlap, a badge lying wholly
    on its button aside."""
    out = {}
    seen = [(n, b) for lv, n, b in buttons if lv == top]
    for i, (na, ba) in enumerate(seen):
        for nb, bb in seen[i + 1:]:
            ow, oh = overlap(ba, bb)
            if ow > 0 and oh > 0 and not inside(ba, bb) and not inside(bb, ba):
                out[tuple(sorted((na["name"], nb["name"])))] = (ow, oh)
    return out


def smallest_heights(design_dumps):
    """{name: the least height a button is seen at on the design window's screens}."""
    out = {}
    for dump in design_dumps:
        buttons, _, top = buttons_of(dump, *DESIGN)
        for level, n, b in buttons:
            if level == top:
                out[n["name"]] = min(out.get(n["name"], b[3] - b[1]), b[3] - b[1])
    return out


def check_screen(dump, w, h, design=None, smallest=None):
    """The faults of one screen's dump, as text lines; `design` is the same screen's dump at
    the design size, or None; `smallest` maps a button to the least height the design's
    screens show it at (smallest_heights)."""
    faults = []
    buttons, labels, top = buttons_of(dump, w, h)
    for n in labels:
        if n["fontPx"] < READABLE_PX - 0.05:
            faults.append("label %s: font %.1f px, under %d px" % (
                n["name"] or repr(n["text"][:20]), n["fontPx"], READABLE_PX))

    edge = EDGE_SHARE * min(w, h)
    for _, n, b in buttons:
        past = max(-b[0], -b[1], b[2] - w, b[3] - h)
        if past > edge:
            faults.append("button %s: %.0f px off the screen (box %s)" % (
                n["name"], past, [round(v) for v in b]))

    ratio, ref_overlaps, ref_heights = 1.0, {}, {}
    if design is not None:
        ratio = window_scale(w, h) / window_scale(*DESIGN)
        ref_buttons, _, ref_top = buttons_of(design, *DESIGN)
        ref_overlaps = overlaps_of(ref_buttons, ref_top)
        for _, n, b in ref_buttons:
            ref_heights.setdefault(n["name"], b[3] - b[1])
    for pair, (ow, oh) in overlaps_of(buttons, top).items():
        allowed = 2.0
        if pair in ref_overlaps:
            allowed += OVERLAP_SLACK * ratio * min(ref_overlaps[pair])
        if min(ow, oh) > allowed:
            faults.append("buttons %s and %s overlap by %.0f x %.0f px" % (pair + (ow, oh)))

    for level, n, b in buttons:
        height = b[3] - b[1]
        touch = n["box"]
        tw, th = touch[2] - touch[0], touch[3] - touch[1]
        # (A button under a dimming backdrop waits for it to go: its own screen shows it.)
        if level == top and min(tw, th) < TAPPABLE_PX - 0.05:
            faults.append("button %s: %.0f x %.0f px, under %d px" % (
                n["name"], tw, th, TAPPABLE_PX))
        ref = ref_heights.get(n["name"])
        least = (smallest or {}).get(n["name"], ref)
        finger = FINGER_PX * ref / least if ref and least else FINGER_PX
        if ref is not None and height > max(GROWN * ref * ratio, finger + 0.05):
            faults.append("button %s: %.0f px high, the design gives %.0f" % (
                n["name"], height, ref * ratio))
    faults += picture_faults(dump, w, h)
    return faults


def picture_faults(dump, w, h):
    """Boards wider than the window, backgrounds distorted, pictures magnified on a dense
    screen, tool buttons off their panel."""
    faults = []
    dense = w >= DENSE_WIDTH
    order = nodes_in_drawing_order(dump["nodes"], [])
    in_item = set()  # a menu item's own pictures: the item stands for them
    for n in order:
        if n["type"] == "MenuItem":
            in_item.update(id(c) for c in n["children"])
    panel = None
    for n in order:
        if not n["shown"] or n["opacity"] == 0 or "file" not in n or id(n) in in_item:
            continue
        b = box_of(n)
        if b[2] <= 0 or b[0] >= w or b[3] <= 0 or b[1] >= h:
            continue  # parked out of sight
        name = n["name"] or n["image"]
        if covers(n["box"], w, h) and n["type"] == "Sprite":
            box = n["box"]
            scale = (box[2] - box[0]) / (box[3] - box[1]) / n["drawnFor"]
            if not UNDISTORTED[0] <= scale <= UNDISTORTED[1]:
                faults.append("background %s: %s shown at width-to-height scale %.3f of its "
                              "art (drawn for %.4f)" % (name, n["file"], scale, n["drawnFor"]))
            if n["image"] == "character1_bg.png":
                panel = panel_box(n["file"], w, h)
        elif (n["name"] in BOARDS or n["type"] == "MenuItem") and b[2] - b[0] > w + 0.5:
            faults.append("board %s: %.0f px wide on a %d px window (ink %s)" % (
                name, b[2] - b[0], w, [round(v) for v in b]))
        if dense and "pxPerTexel" in n and max(n["pxPerTexel"]) > MAGNIFIED:
            faults.append("picture %s: %s magnified %.2f x %.2f (over %.2f)" % (
                name, n["file"], n["pxPerTexel"][0], n["pxPerTexel"][1], MAGNIFIED - 0.005))
    if panel:
        for n in order:
            b = box_of(n)
            wholly_on = b[0] >= 0 and b[1] >= 0 and b[2] <= w and b[3] <= h
            if n["shown"] and n["name"] in TOOL_BUTTONS and wholly_on and not inside(b, panel):
                faults.append("tool button %s %s lies off its panel %s in the background" % (
                    n["name"], [round(v) for v in b], [round(v) for v in panel]))
    return faults


# The boards that words and buttons stand on; scenery (a table, the bed) may run past the edges.
BOARDS = {"gateBoard", "board", "logo", "checklistChart", "diagnosisChart"}
TOOL_BUTTONS = {"foamButton", "dropperButton", "brushButton", "tweezerButton",
                "nailCleanerButton", "injectionButton", "stethoscopeButton", "iceButton",
                "bandageButton", "syrupButton", "emptySlot"}


def shape_frames():
    """{folder: layout.Frame} of the window shapes in assets/variants.json."""
    table = json.loads((ROOT / "assets" / "variants.json").read_text())
    frames = {}
    for shape in table["shapes"]:
        frames[shape["folder"]] = (layout.Frame.for_window(*shape["window"])
                                   if "window" in shape else layout.Frame(shape["drawnFor"]))
    return frames


FRAMES = shape_frames()


def panel_box(file, w, h):
    """The window box [x0, y0, x1, y1] (y up) of the tray panel drawn into the room's
    background `file` shown on a w x h window; None for a picture not drawn for a shape."""
    parts = file.split("/")
    shape = parts[-2] if len(parts) >= 2 else None
    if shape not in FRAMES:
        return None
    f = FRAMES[shape]
    x0, y0, x1, y1 = layout.tray_panel(f)
    sx, sy = w / f.w, h / f.h
    return [x0 * sx, h - y1 * sy, x1 * sx, h - y0 * sy]


class PictureWords:
    """Where the words of each picture of words lie, as the asset pipeline wrote them
    (DIR/[LANGUAGE/][SHAPE/]NAME.json): read on first use."""

    def __init__(self, folder):
        self.folder = Path(folder)
        table = json.loads((ROOT / "assets" / "variants.json").read_text())
        self.densities = {d["folder"] for d in table.get("densities", [])}
        self.languages = {l["language"]: l["folder"] for l in table.get("languages", [])}
        self.cache = {}

    def of(self, file):
        """The words of the picture drawn from `file` (a density's copy has its picture's),
        or None for a picture without words."""
        parts = [p for p in file.split("/") if p not in self.densities]
        path = self.folder / ("/".join(parts) + ".json")
        if path not in self.cache:
            self.cache[path] = json.loads(path.read_text()) if path.is_file() else None
        return self.cache[path]

    def draws_words(self, image):
        return self.of(image) is not None


def word_faults(dump, w, h, language, known):
    """The faults of the words in the pictures one screen shows."""
    faults = []
    own = known.languages.get(language)  # None: English, the base pictures' words
    order = nodes_in_drawing_order(dump["nodes"], [])
    in_item = set()  # a menu item's own pictures: the item stands for them
    for n in order:
        if n["type"] == "MenuItem":
            in_item.update(id(c) for c in n["children"])
    for n in order:
        if not n["shown"] or n["opacity"] == 0 or "file" not in n or not n.get("image") \
                or id(n) in in_item:
            continue
        b = n["box"]
        if b[2] <= 0 or b[0] >= w or b[3] <= 0 or b[1] >= h:
            continue  # parked out of sight
        if not known.draws_words(n["image"]):
            continue
        name = n["name"] or n["image"]
        spoken = known.of(n["file"])
        if spoken is None or (own and not n["file"].startswith(own + "/")):
            faults.append("words of %s: drawn from %s, not the %s picture" % (
                name, n["file"], language))
            continue
        pw, ph = spoken["size"]
        sx, sy = (b[2] - b[0]) / pw, (b[3] - b[1]) / ph
        for word in spoken["words"]:
            text = " ".join(word["lines"])
            px = word["fontSize"] * sy
            if px < READABLE_PX - 0.05:
                faults.append("words of %s: %r %.1f px, under %d px" % (
                    name, text, px, READABLE_PX))
            ink, room = word["ink"], word["room"]
            if not inside(ink, room, 0.5) or not inside(room, [0, 0, pw, ph], 0.5):
                faults.append("words of %s: %r past their room in the picture" % (name, text))
            # On the window (y up): cut where the window ends.
            box = [b[0] + ink[0] * sx, b[3] - ink[3] * sy, b[0] + ink[2] * sx,
                   b[3] - ink[1] * sy]
            if box[0] < -0.5 or box[1] < -0.5 or box[2] > w + 0.5 or box[3] > h + 0.5:
                faults.append("words of %s: %r cut by the window's edge (box %s)" % (
                    name, text, [round(v) for v in box]))
    return faults


def dump_folders(out):
    """(language, folder of its WxH folders) of each language shot into OUT."""
    found = [(words.ENGLISH, out)]
    found += [(language, out / language) for language in words.LANGUAGES[1:]
              if (out / language).is_dir()]
    return found


def check(out, words_folder=DEFAULT_WORDS):
    known = PictureWords(words_folder)
    if not known.folder.is_dir():
        print("check_screens: no pictures' words at %s (build kd_assets, or pass --words)"
              % known.folder)
        return 2
    faults = 0
    # Per kind of fault, the screens and sizes it is seen at, for the summary.
    seen = {}
    checked = 0
    for language, folder in dump_folders(out):
        dumps = sorted(folder.glob("*x*/*.jsonl"))
        checked += len(dumps)
        design_folder = folder / ("%dx%d" % DESIGN)
        smallest = smallest_heights(json.loads(p.read_text())
                                    for p in sorted(design_folder.glob("*.jsonl")))
        for path in dumps:
            w, h = (int(v) for v in path.parent.name.split("x"))
            dump = json.loads(path.read_text())
            if "box" not in dump["nodes"]:
                print("check_screens: %s has no boxes (the player's --dump-boxes)" % path)
                return 2
            ref_path = design_folder / path.name
            design = json.loads(ref_path.read_text()) if ref_path.is_file() else None
            where = path.parent.name if language == words.ENGLISH else "%s %s" % (
                language, path.parent.name)
            for fault in (check_screen(dump, w, h, design, smallest)
                          + word_faults(dump, w, h, language, known)):
                print("%s %s: %s" % (where, path.stem, fault))
                faults += 1
                what = fault.split(":")[0]
                if what.startswith("buttons "):
                    what = " ".join(what.split()[:4])
                seen.setdefault(what, set()).add(where)
    if not checked:
        print("check_screens: no dumps in %s (scripts/screens OUT --dumps)" % out)
        return 2
    if seen:
        print("faults by node, at the sizes they are seen at:")
        for what in sorted(seen):
            print("  %s: %s" % (what, ", ".join(sorted(seen[what], key=size_order))))
    print("%d screens checked, %d faults" % (checked, faults))
    return 1 if faults else 0


def size_order(where):
    language, _, size = where.rpartition(" ")
    return (language, tuple(int(v) for v in size.split("x")))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", type=Path, nargs="?")
    parser.add_argument("--shoot", action="store_true")
    parser.add_argument("--binary")
    parser.add_argument("--assets")
    parser.add_argument("--words", type=Path, default=DEFAULT_WORDS,
                        help="the asset pipeline's folder of the pictures' words")
    parser.add_argument("-j", "--jobs", type=int, default=3)
    args = parser.parse_args()
    if not args.shoot:
        if args.out is None:
            parser.error("OUT or --shoot")
        return check(args.out, args.words)
    with tempfile.TemporaryDirectory(prefix="kd-screen-check-") as tmp:
        base = [sys.executable, str(ROOT / "scripts" / "screens"), tmp, "--dumps",
                "--no-sheets", "-j", str(args.jobs)]
        if args.binary:
            base += ["--binary", args.binary]
        if args.assets:
            base += ["--assets", args.assets]
        others = ",".join(words.LANGUAGES[1:])
        sizes = ",".join("%dx%d" % s for s in LANGUAGE_SIZES)
        for cmd in (base, base + ["--language", others, "--sizes", sizes]):
            shot = subprocess.run(cmd)
            if shot.returncode != 0:
                print("check_screens: scripts/screens exited %d" % shot.returncode)
                return 1
        return check(Path(tmp), args.words)


if __name__ == "__main__":
    sys.exit(main())
