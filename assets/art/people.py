"""The two patients: a boy (patient 1) and a girl (patient 2), their four faces, closed eyes, eye
marks, blankets with hands, and their full-size pictures for the menus.

Everything of a patient's head is drawn in the canvas of the treatment picture (380 x 600, see
layout.py), where the treatment scene puts the eyes at (0.372, 0.775) and (0.6, 0.775) (patient 2:
0.7805), the mouth just below (0.5, 0.69), the forehead at (0.49, 0.84) and the hair under the
germs at the top. Other pictures reuse the same head, scaled.
"""

from svgkit import (BLUSH, BROWN, CORAL, LILAC, MINT, OUT, PEACH, SKY, SUN, WHITE, Circle,
                    Ellipse, Path, Rect, clip, darken, draw, group, lighten, line, mix, picture,
                    rounded_star, smooth, soft_shadow, stroke_path, text, tube)
import layout as L

W, H = L.PATIENT_W, L.PATIENT_H


class Kid:
    def __init__(self, n, skin, hair, pj, pj2, eye_y, girl):
        self.n = n
        self.skin = skin
        self.skin_shade = darken(skin, 0.9)
        self.hair = hair
        self.pj = pj  # pyjama colour
        self.pj2 = pj2  # its pattern
        self.eye_y = eye_y
        self.girl = girl
        self.eyes = ((0.372 * W, eye_y), (0.6 * W, eye_y))


BOY = Kid(1, PEACH, "#b8693d", SKY, WHITE, (1 - 0.775) * H, False)
GIRL = Kid(2, BROWN, "#4b3344", LILAC, "#fff4b8", (1 - 0.7805) * H, True)
KIDS = {1: BOY, 2: GIRL}

HEAD_CX, HEAD_CY, HEAD_RX, HEAD_RY = 186, 130, 116, 117
MOUTH_X, MOUTH_Y = 190, 200  # the mouth hit area hangs from (190, 186)
LIPS = "#c2415a"
MOUTH_IN = "#7d2a40"


# ---------------------------------------------------------------- head


def ears(k):
    out = ""
    for x in (HEAD_CX - HEAD_RX + 2, HEAD_CX + HEAD_RX - 2):
        out += draw(Ellipse(x, 148, 17, 23), k.skin, sw=4, dx=3, dy=3)
        out += Ellipse(x, 150, 7, 11).el(fill=k.skin_shade)
    return out


def back_hair(k):
    if not k.girl:
        return ""
    out = ""
    for cx in (64, 308):
        s = draw(Circle(cx, 56, 48), k.hair, sw=4, dx=6, dy=7, shade_color=darken(k.hair, 0.8))
        curls = "".join(
            stroke_path("M%d %d q6 -8 12 0" % (cx + dx, 56 + dy), sw=3, color=lighten(k.hair, 0.3),
                        opacity=0.7) for dx, dy in ((-22, -14), (4, -26), (-8, 6), (14, 2), (-26, 18)))
        out += s + curls
    return out


def face_skin(k):
    return draw(Ellipse(HEAD_CX, HEAD_CY, HEAD_RX, HEAD_RY), k.skin, sw=4.5, dx=9, dy=10)


def hair_cap(k):
    hair = k.hair
    if k.girl:
        pts = [(74, 128), (70, 80), (92, 36), (140, 10), (190, 4), (240, 10), (286, 38), (304, 84),
               (300, 128), (288, 104), (270, 78), (236, 66), (196, 74), (160, 62), (122, 70),
               (96, 92)]
    else:
        pts = [(74, 126), (68, 78), (90, 34), (136, 8), (190, 3), (244, 9), (288, 36), (306, 80),
               (300, 126), (290, 100), (282, 78), (262, 88), (242, 66), (218, 84), (192, 62),
               (166, 82), (142, 64), (120, 84), (100, 76), (88, 100)]
    shape = Path(smooth(pts, tension=0.55))
    out = draw(shape, hair, sw=4.5, dx=7, dy=9, shade_color=darken(hair, 0.8),
               hl=(150, 30, 34, 10, lighten(hair, 0.45)))
    # A few strands for texture.
    if k.girl:
        for x, y in ((120, 40), (170, 26), (226, 30), (268, 56), (104, 66)):
            out += stroke_path("M%d %d q8 -9 16 0 q8 9 16 0" % (x - 16, y), sw=3,
                               color=lighten(hair, 0.28), opacity=0.6)
    else:
        out += stroke_path("M176 8 q18 -4 30 14", sw=3.5, color=darken(hair, 0.75), opacity=0.8)
        out += stroke_path("M120 44 q20 -22 50 -22", sw=3, color=lighten(hair, 0.3), opacity=0.7)
        out += stroke_path("M230 24 q30 6 44 34", sw=3, color=lighten(hair, 0.3), opacity=0.7)
    return out


def hair_ties(k):
    if not k.girl:
        return ""
    return (draw(Ellipse(100, 74, 13, 10, rot=-30), CORAL, sw=3.5, dx=2, dy=2)
            + draw(Ellipse(274, 74, 13, 10, rot=30), CORAL, sw=3.5, dx=2, dy=2))


def brows(k, face):
    out = ""
    col = darken(k.hair, 0.85)
    for i, (ex, ey) in enumerate(k.eyes):
        s = -1 if i == 0 else 1  # outer side direction
        if face == "laugh":
            d = "M%g %g Q%g %g %g %g" % (ex - 14, ey - 32, ex, ey - 42, ex + 14, ey - 32)
        elif face == "scared":
            d = "M%g %g Q%g %g %g %g" % (ex + s * 15, ey - 34, ex, ey - 44, ex - s * 13, ey - 46)
        elif face == "sad":
            d = "M%g %g Q%g %g %g %g" % (ex + s * 15, ey - 28, ex, ey - 32, ex - s * 13, ey - 40)
        else:
            d = "M%g %g Q%g %g %g %g" % (ex - 14, ey - 28, ex, ey - 36, ex + 14, ey - 28)
        out += stroke_path(d, sw=6, color=col, opacity=1)
    return out


def eyes(k, face):
    out = ""
    for i, (ex, ey) in enumerate(k.eyes):
        if face == "laugh":
            out += stroke_path("M%g %g Q%g %g %g %g" % (ex - 14, ey + 5, ex, ey - 15, ex + 14, ey + 5),
                               sw=6, opacity=1)
        elif face == "scared":
            out += draw(Ellipse(ex, ey, 15, 18), WHITE, sw=3.5, dx=2, dy=3)
            out += Circle(ex, ey - 2, 7.5).el(fill=OUT)
            out += Circle(ex - 2.5, ey - 5, 2.6).el(fill="#ffffff")
        elif face == "sad":
            # Eyes looking down under heavy lids that droop to the outer side.
            out += Ellipse(ex, ey + 3, 11.5, 14).el(fill=OUT)
            out += Circle(ex - 4, ey + 1, 4).el(fill="#ffffff")
            outer_left = i == 0
            tl, tr = (5, -3) if outer_left else (-3, 5)
            out += Path("M%g %g L%g %g L%g %g L%g %g Z" % (ex - 19, ey - 24, ex + 19, ey - 24,
                                                           ex + 19, ey - 4 + tr, ex - 19,
                                                           ey - 4 + tl)).el(fill=k.skin)
            out += stroke_path("M%g %g L%g %g" % (ex - 13, ey - 4 + tl * 0.7, ex + 13,
                                                 ey - 4 + tr * 0.7), sw=4, opacity=0.9)
        else:  # smile
            out += Ellipse(ex, ey, 12.5, 16.5).el(fill=OUT)
            out += Circle(ex - 4, ey - 6, 4.8).el(fill="#ffffff")
            out += Circle(ex + 4, ey + 6, 2.2).el(fill="#ffffff")
        if k.girl and face in ("smile", "scared"):
            s = -1 if i == 0 else 1
            out += stroke_path("M%g %g l%g %g" % (ex + s * 11, ey - 10, s * 7, -6), sw=3, opacity=1)
    return out


def nose_cheeks(k):
    out = Ellipse(126, 176, 20, 12).el(fill=BLUSH, opacity=0.55)
    out += Ellipse(250, 176, 20, 12).el(fill=BLUSH, opacity=0.55)
    out += Path("M180 166 Q188 156 197 166").el(fill="none", stroke=darken(k.skin, 0.72),
                                                stroke_width=4, stroke_linecap="round")
    if not k.girl:
        for x, y in ((116, 166), (128, 170), (122, 160), (244, 166), (256, 170), (250, 160)):
            out += Circle(x, y, 2.2).el(fill=darken(k.skin, 0.75), opacity=0.7)
    return out


def mouth(k, face):
    if face == "laugh":
        shape = Path("M160 190 Q190 186 220 190 Q222 228 190 230 Q158 228 160 190 Z")
        inner = (shape.el(fill=MOUTH_IN) + Rect(150, 180, 80, 17).el(fill="#ffffff")
                 + Ellipse(192, 228, 20, 12).el(fill=CORAL))
        return clip(shape, inner) + shape.el(fill="none", stroke=OUT, stroke_width=4,
                                              stroke_opacity=0.85, stroke_linejoin="round")
    if face == "scared":
        shape = Rect(168, 194, 44, 22, 11)
        inner = (shape.el(fill="#ffffff")
                 + line([(168, 205), (212, 205)], sw=2.5)
                 + "".join(line([(x, 194), (x, 216)], sw=2, opacity=0.5) for x in (179, 190, 201)))
        return clip(shape, inner) + shape.el(fill="none", stroke=OUT, stroke_width=4,
                                              stroke_opacity=0.85)
    if face == "sad":
        return stroke_path("M170 212 Q190 196 210 212", sw=5, opacity=1)
    shape = Path("M164 190 Q190 222 216 190 Q190 202 164 190 Z")
    return (shape.el(fill=LIPS) + shape.el(fill="none", stroke=OUT, stroke_width=4,
                                           stroke_opacity=0.85, stroke_linejoin="round"))


def extras(k, face):
    if face == "scared":  # a drop of sweat by the temple
        return draw(Path("M292 70 Q302 88 298 96 Q292 104 285 96 Q282 88 292 70 Z"), "#bfe8ff",
                    sw=3, dx=2, dy=2)
    if face == "sad":  # a tear under the right eye
        ex, ey = k.eyes[1]
        return draw(Path("M%g %g q8 12 4 18 q-4 6 -9 0 q-3 -6 5 -18 z" % (ex + 10, ey + 14)),
                    "#bfe8ff", sw=3, dx=2, dy=2)
    return ""


def head(k, face):
    return (back_hair(k) + ears(k) + face_skin(k) + hair_cap(k) + hair_ties(k) + nose_cheeks(k)
            + brows(k, face) + eyes(k, face) + mouth(k, face) + extras(k, face))


def closed_eyes(k):
    """Lids laid over the open eyes of any face: a skin patch and a closed, smiling lash line.
    The patch is solid only as far as the open eyes reach (the scared face's, the widest) and
    fades out beyond, so no edge of it shows on the face or over the sore-eye marks' glow."""
    from svgkit import radial
    # The fade eases out to nothing: a patch that ends at a clear alpha leaves a faint dark ring
    # where the renderer filters its last texels against the transparent ones beyond.
    lid = radial([(0, k.skin, 1), (0.7, k.skin, 1), (0.8, k.skin, 0.65), (0.88, k.skin, 0.32),
                  (0.94, k.skin, 0.12), (0.98, k.skin, 0.03), (1, k.skin, 0)])
    out = ""
    for i, (ex, ey) in enumerate(k.eyes):
        out += Ellipse(ex, ey - 1, 28, 30).el(fill=lid)
        out += stroke_path("M%g %g Q%g %g %g %g" % (ex - 15, ey - 1, ex, ey + 11, ex + 15, ey - 1),
                           sw=5.5, opacity=1)
        if k.girl:
            s = -1 if i == 0 else 1
            out += stroke_path("M%g %g l%g %g" % (ex + s * 13, ey + 1, s * 7, 4), sw=3, opacity=1)
    return out


# ---------------------------------------------------------------- body in bed


def pyjama_pattern(k, region):
    """Stars for the boy, dots for the girl, clipped to a region."""
    if k.girl:
        dots = "".join(Circle(x, y, 6).el(fill=k.pj2, opacity=0.9)
                       for x in range(-40, 440, 38) for y in range(240, 760, 38)
                       if (x // 38 + y // 38) % 2 == 0)
        return clip(region, dots)
    stars = "".join(Path(rounded_star(x, y, 9, 4.2)).el(fill=k.pj2, opacity=0.9)
                    for x in range(-40, 440, 46) for y in range(240, 760, 46)
                    if (x // 46 + y // 46) % 2 == 0)
    return clip(region, stars)


def bed_body(k):
    """Neck, pyjama top and the arms reaching down to the hands on the blanket's edge."""
    lx, ly = L.blanket_to_patient(0.2 * L.BLANKET_W, 14)
    rx, ry = L.blanket_to_patient(0.75 * L.BLANKET_W, 14)
    out = Rect(164, 226, 44, 52, 12).el(fill=k.skin_shade)
    torso = Path("M76 330 Q74 274 136 258 L236 258 Q300 272 298 330 L306 470 L68 470 Z")
    out += draw(torso, k.pj, sw=4.5, dx=8, dy=8, extra=pyjama_pattern(k, torso))
    out += tube([(104, 286), (70, 300), (lx + 4, ly - 6), (lx, ly + 30)], 48, k.pj)
    out += tube([(270, 286), (300, 300), (rx - 2, ly - 6), (rx, ry + 30)], 48, k.pj)
    collar = Path("M140 256 Q164 288 186 268 Q208 288 232 256 Q210 262 186 262 Q162 262 140 256 Z")
    out += draw(collar, WHITE, sw=4, dx=2, dy=3)
    for y in (300, 330):
        out += draw(Circle(186, y, 6), WHITE, sw=3, shade=False)
    return out


def patient_picture(k, face):
    return bed_body(k) + head(k, face)


FACES = {"simle": "smile", "laugh": "laugh", "scrad": "scared", "sad": "sad"}

for _k in KIDS.values():
    for _file, _face in FACES.items():
        picture("character-%d-%s.png" % (_k.n, _file), W, H)(
            lambda k=_k, f=_face: patient_picture(k, f))

    # The closed eyes are drawn at scale 1 and 0.015 bed heights lower than the patient, who is
    # drawn at 0.95, where the scene shows them: map the patient's eyes into this canvas.
    picture("character-%d-eyesclosed.png" % _k.n, W, H)(
        lambda k=_k: group(group(group(closed_eyes(k), -W / 2, -H / 2), s=L.PATIENT_SCALE),
                           W / 2, H / 2 - (L.PATIENT_Y - L.EYES_CLOSED_Y)))


# ---------------------------------------------------------------- eye marks

MARK_W, MARK_H = 72, 64


def sore_eye(k, side):
    """A sore, red, teary eye: a pink glow ring with little red veins and a tear."""
    cx, cy = MARK_W / 2, MARK_H / 2
    from svgkit import radial
    glow = radial([(0, "#ff5a6e", 0), (0.5, "#ff5a6e", 0.0), (0.62, "#ff5a6e", 0.55),
                   (0.85, "#ff7a8a", 0.45), (1, "#ff7a8a", 0)])
    out = Ellipse(cx, cy, 34, 30).el(fill=glow)
    for a, b in (((-22, -8), (-12, -4)), ((-20, 10), (-11, 5)), ((22, -8), (12, -4)),
                 ((21, 9), (12, 5))):
        out += line([(cx + a[0], cy + a[1]), (cx + b[0], cy + b[1])], sw=2.2, color="#e83a50",
                    opacity=0.8)
    tx = cx + (14 if side == "right" else -14)
    out += draw(Path("M%g %g q6 9 3 13 q-3 4 -7 0 q-2 -4 4 -13 z" % (tx, cy + 15)), "#bfe8ff",
                sw=2.5, dx=1.5, dy=1.5)
    return out


for _k in KIDS.values():
    picture("character-%d-left-dropper.png" % _k.n, MARK_W, MARK_H)(lambda: sore_eye(None, "left"))
    picture("character-%d-right-dropper.png" % _k.n, MARK_W, MARK_H)(
        lambda: sore_eye(None, "right"))


# ---------------------------------------------------------------- blankets

BW, BH, HEM = L.BLANKET_W, L.BLANKET_H, L.BLANKET_HEM


def small_hand(k, cx, cy, mirror):
    """A hand holding the blanket's top edge, fingers curled over the hem (canvas of the
    blanket). cx, cy is where the nail arrow stands; its point (45 units lower) falls on the
    fingernails."""
    s = -1 if mirror else 1
    out = draw(Rect(cx - 27, cy - 16, 54, 18, 8), k.pj, sw=4, dx=2, dy=2)  # the cuff
    palm = Path(smooth([(cx - 25, cy), (cx + 25, cy), (cx + 29, cy + 18), (cx + 24, cy + 34),
                        (cx - 24, cy + 34), (cx - 29, cy + 18)], tension=0.5))
    out += draw(palm, k.skin, sw=4, dx=3, dy=4)
    for i in range(4):
        fx = cx - 18 + i * 12
        out += draw(Rect(fx - 6.5, cy + 24, 13, 24, 6.5), k.skin, sw=3.5, dx=1, dy=2)
        out += Ellipse(fx, cy + 42, 4, 3.5).el(fill="#ffe6e6", opacity=0.9)
    out += draw(Ellipse(cx + s * 29, cy + 16, 8, 13, rot=s * -25), k.skin, sw=3.5, dx=1, dy=2)
    return out


def blanket(k):
    col = MINT if k.n == 1 else "#ffc2d6"
    patch = SUN if k.n == 1 else WHITE
    cloth = Path("M6 %d Q%d %d %d %d Q%d %d %d %d L%d %d L0 %d Z" % (
        HEM + 6, BW / 2, HEM - 10, BW - 6, HEM + 6, BW + 4, BH * 0.5, BW, BH, BW, BH, BH))
    # Quilt squares with a little heart or star in each, and a white hem band along the top.
    squares = ""
    for row in range(0, 8):
        for colm in range(0, 7):
            x, y = colm * 70 - 15, HEM + 26 + row * 70
            if (row + colm) % 2 == 0:
                squares += Rect(x, y, 70, 70).el(fill=lighten(col, 0.35))
            else:
                squares += Path(rounded_star(x + 35, y + 35, 13, 6)).el(fill=patch, opacity=0.8)
            squares += line([(x, y), (x + 70, y)], sw=2, color=darken(col, 0.8), opacity=0.5,
                            dash="6 6")
            squares += line([(x, y), (x, y + 70)], sw=2, color=darken(col, 0.8), opacity=0.5,
                            dash="6 6")
    hem = Path("M6 %d Q%d %d %d %d L%d %d Q%d %d 4 %d Z" % (
        HEM + 6, BW / 2, HEM - 10, BW - 6, HEM + 6, BW - 4, HEM + 34, BW / 2, HEM + 18, HEM + 34))
    out = draw(cloth, col, sw=5, dx=10, dy=0, extra=squares)
    out += draw(hem, WHITE, sw=4, dx=0, dy=4)
    out += small_hand(k, 0.2 * BW, 0.03 * BH, False)
    out += small_hand(k, 0.75 * BW, 0.03 * BH, True)
    return out


picture("character1-blanket.png", BW, BH)(lambda: blanket(BOY))
picture("character3-blanket.png", BW, BH)(lambda: blanket(GIRL))


# ---------------------------------------------------------------- standing kids (menus)


STAND_H = 740  # the standing kid in the head canvas: head on top, feet at about 720


def standing(k, face="smile", wave=False):
    """The whole kid standing, chubby and short like a toddler, in the head canvas extended
    downwards. Returns (body, head) so callers can draw the head last."""
    shoe = CORAL if k.n == 1 else SUN
    out = soft_shadow(186, 716, 150, 18)
    for x in (148, 224):
        out += tube([(x, 470), (x + (-4 if x < 186 else 4), 640)], 62, k.pj)
        out += draw(Ellipse(x + (-12 if x < 186 else 12), 680, 46, 26), shoe, sw=4.5, dx=3,
                    dy=5, hl=(x - 18, 670, 13, 6))
    torso = Path("M88 330 Q84 270 140 258 L232 258 Q288 270 284 330 L298 520 Q186 552 74 520 Z")
    out += tube([(104, 290), (76, 380), (64, 456)], 50, k.pj)
    out += draw(Circle(62, 476, 25), k.skin, sw=4.5, dx=3, dy=4)
    out += draw(torso, k.pj, sw=4.5, dx=8, dy=8, extra=pyjama_pattern(k, torso))
    if wave:
        out += tube([(268, 290), (318, 230), (336, 150)], 50, k.pj)
        out += draw(Circle(340, 126, 25), k.skin, sw=4.5, dx=3, dy=4)
    else:
        out += tube([(268, 290), (296, 380), (308, 456)], 50, k.pj)
        out += draw(Circle(310, 476, 25), k.skin, sw=4.5, dx=3, dy=4)
    collar = Path("M140 256 Q164 288 186 268 Q208 288 232 256 Q210 262 186 262 Q162 262 140 256 Z")
    out += Rect(164, 226, 44, 40, 12).el(fill=k.skin_shade)
    out += draw(collar, WHITE, sw=4, dx=2, dy=3)
    for y in (310, 360, 410):
        out += draw(Circle(186, y, 6), WHITE, sw=3, shade=False)
    return out, head(k, face)


SEL_W, SEL_H = 340, 560
SEL_SCALE = 0.74  # head canvas units -> selection picture units


def selection(k, face):
    body, hd = standing(k, face, wave=(face == "smile-wave"))
    return group(body + hd, (SEL_W - W * SEL_SCALE) / 2, 4, s=SEL_SCALE)


picture("char1-Selection.png", SEL_W, SEL_H)(lambda: selection(BOY, "smile"))
picture("char2-Selection.png", SEL_W, SEL_H)(lambda: selection(GIRL, "smile"))
picture("char1-smile.png", SEL_W, SEL_H)(lambda: selection(BOY, "laugh"))
picture("char2-smile.png", SEL_W, SEL_H)(lambda: selection(GIRL, "laugh"))


# The main menu's pair: both kids side by side, the boy waving; the closed-eye picture is the
# same canvas with only the lids, so it fits over the open eyes.
MENU_W, MENU_H = 440, 560
MENU_SCALE = 0.64
MENU_POS = {1: (-6, 56), 2: (196, 84)}


def menu_pair(closed=False):
    out = ""
    for n in (2, 1):
        k = KIDS[n]
        x, y = MENU_POS[n]
        if closed:
            out += group(closed_eyes(k), x, y, s=MENU_SCALE)
        else:
            body, hd = standing(k, "laugh" if n == 2 else "smile", wave=(n == 1))
            out += group(body + hd, x, y, s=MENU_SCALE)
    return out


picture("character.png", MENU_W, MENU_H)(lambda: menu_pair())
picture("character-EyesClose.png", MENU_W, MENU_H)(lambda: menu_pair(closed=True))


# ---------------------------------------------------------------- patient buttons


def portrait_button(k):
    ring = SUN if k.n == 1 else CORAL
    disc = Circle(75, 75, 66)
    s = 0.42  # the head canvas in the disc, so the girl's puffs fit too
    inner = (disc.el(fill=lighten(SKY if k.n == 1 else LILAC, 0.3))
             + group(bed_body(k) + head(k, "smile"), 75 - HEAD_CX * s, 24, s=s))
    out = soft_shadow(75, 142, 56, 8)
    out += disc.el(fill=ring)
    out += clip(Circle(75, 75, 60), inner)
    out += Circle(75, 75, 60).el(fill="none", stroke=WHITE, stroke_width=6)
    out += Circle(75, 75, 66).el(fill="none", stroke=OUT, stroke_width=4.5, stroke_opacity=0.85)
    out += draw(Circle(126, 124, 20), mix(ring, CORAL, 0.4), sw=4, dx=2, dy=3)
    out += text(str(k.n), 126, 124, 26)
    return out


picture("char_1_button.png", 150, 150)(lambda: portrait_button(BOY))
picture("char_2_button.png", 150, 150)(lambda: portrait_button(GIRL))
