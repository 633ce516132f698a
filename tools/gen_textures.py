#!/usr/bin/env python3
"""Writes the interface and board textures of Quibbet and of the GUI gallery example.

Every picture is drawn from shapes measured analytically (signed distances of rounded rectangles,
circles, strokes and polygons: edge coverage from the distance, soft shadows from a Gaussian edge),
so the output is exactly the same on every run. Colours are straight (not premultiplied) RGBA;
fully transparent texels carry the colour of the layer beneath the picture (its shadow), so
linear filtering at the edges never pulls in a foreign colour.

Nine-slice textures keep every rounded corner, edge line and shadow inside their borders and are
flat in the middle, so the stretched parts stay clean at any size (the generator checks this).
"drawparams" below are texture width, texture height, border width, border height; 64, 64, 16, 16
is also a tile's default, so the frame and the buttons need no "drawparams" at all.

Game (game/DATA/textures.xml, tag 2, data1 3 = 32-bit with alpha):
  TEX_TILE        tile.png        64 x 64   whole texture (the game draws it per cell); light grey
                                            rounded square with a bevel, tinted by the tile colours
  TEX_CURSOR      cursor.png      32 x 32   whole texture; arrow, hot spot at the top-left texel
  TEX_BACKGROUND  background.png  800 x 600 scheme 1 over the screen; cool gradient, 4 % diagonals
  TEX_FRAME       frame.png       64 x 64   scheme 4, drawparams 64, 64, 16, 16; window / board panel
  TEX_PANEL       panel.png       48 x 48   scheme 4, drawparams 48, 48, 12, 12; sunken readout for
                                            the clock and the record
  TEX_BUTTON_NORMAL, _SELECTED, _PRESSED, _DISABLED
                  button_*.png    64 x 64   scheme 4, drawparams 64, 64, 16, 16; the face fills
                                            rows 2..58, lip and shadow below it: give the label a
                                            dark colour (e.g. 0.04, 0.09, 0.17) on the bright states
  TEX_TEXTBOX     textbox.png     32 x 32   scheme 4, drawparams 32, 32, 8, 8; sunken text field

GUI gallery (examples/gui_gallery/DATA/textures.xml, tag 1, data1 3): TEX_FRAME, TEX_PANEL,
TEX_BUTTON_*, TEX_TEXTBOX, TEX_BACKGROUND and TEX_CURSOR as above, and
  TEX_CHECK_OFF_NORMAL, _SELECTED, _PRESSED, _DISABLED and TEX_CHECK_ON_* (check_off_*.png,
  check_on_*.png) 24 x 24, scheme 1; "texture_*" and "texture_checked_*" of a check box
  TEX_RADIO_OFF_* and TEX_RADIO_ON_* (radio_off_*.png, radio_on_*.png) 24 x 24, scheme 1
  TEX_SCROLL_TRACK_V   scroll_track_v.png   16 x 64  scheme 3, drawparams 16, 64, 8, 8
  TEX_SCROLL_TRACK_H   scroll_track_h.png   64 x 16  scheme 2, drawparams 64, 16, 8, 8
  TEX_SCROLL_SLIDER_V_NORMAL, _SELECTED, _PRESSED, _DISABLED (scroll_slider_v_*.png) 16 x 64,
                       scheme 3, drawparams 16, 64, 8, 8; a bar 16 wide (its thickness)
  TEX_SCROLL_SLIDER_H_* (scroll_slider_h_*.png) 64 x 16, scheme 2, drawparams 64, 16, 8, 8
  TEX_LIST_HOVER, TEX_LIST_CHECKED (list_hover.png, list_checked.png) 32 x 32, scheme 4,
                       drawparams 32, 32, 8, 8; translucent cell highlights for a list box
  TEX_TIP              tip.png              32 x 32  scheme 4, drawparams 32, 32, 8, 8; tool tip
  TEX_SPINNER0 .. TEX_SPINNER7 (spinner_0.png .. spinner_7.png) 32 x 32, scheme 1; the frames of
                       an animated tile (a GUI enumeration of the eight strIDs), one turn of 45
                       degrees per frame

Usage: gen_textures.py [GAME_DATA_DIR GALLERY_DATA_DIR]
  Writes <dir>/textures.xml and <dir>/textures/*.png for each; by default the game's and the
  gallery's DATA folders beside this tool.
Python 3 standard library only.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------------
# Colours


def rgb(hex_text, alpha=1.0):
    v = int(hex_text.lstrip("#"), 16)
    return ((v >> 16) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, alpha)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


BG_TOP = rgb("#141a2e")
BG_BOTTOM = rgb("#0b0f1c")
PANEL = rgb("#1f2740", 0.92)
PANEL_LIGHT = rgb("#3a4670")
EDGE = rgb("#090c16")
ACCENT = rgb("#4cc2ff")
ACCENT_PRESSED = rgb("#2f8fd0")
ACCENT_SELECTED = rgb("#7fd6ff")
DISABLED = rgb("#4a5068")
WHITE = rgb("#ffffff")
BLACK = rgb("#000000")
SHADOW = rgb("#03050b")

# ---------------------------------------------------------------------------------------------
# Signed distances (negative inside), measured from texel centres


def sd_rrect(px, py, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) * 0.5, (y0 + y1) * 0.5
    qx = abs(px - cx) - ((x1 - x0) * 0.5 - r)
    qy = abs(py - cy) - ((y1 - y0) * 0.5 - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def rrect(x0, y0, x1, y1, r):
    return lambda px, py: sd_rrect(px, py, x0, y0, x1, y1, r)


def circle(cx, cy, r):
    return lambda px, py: math.hypot(px - cx, py - cy) - r


def sd_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = min(1.0, max(0.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def stroke(points, width):
    """A polyline of the given width with round joins and caps."""
    segments = list(zip(points, points[1:]))
    half = width * 0.5
    return lambda px, py: min(sd_segment(px, py, a[0], a[1], b[0], b[1]) for a, b in segments) - half


def polygon(points):
    edges = list(zip(points, points[1:] + points[:1]))

    def sd(px, py):
        d = min(sd_segment(px, py, a[0], a[1], b[0], b[1]) for a, b in edges)
        inside = False
        for (ax, ay), (bx, by) in edges:
            if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -d if inside else d

    return sd


def moved(shape, dx, dy):
    return lambda px, py: shape(px - dx, py - dy)


def grown(shape, amount):
    return lambda px, py: shape(px, py) - amount


# Coverage of a texel by a shape: the area on the inner side of a straight edge through the
# nearest boundary point, which is exact for straight edges and very close on gentle curves.
def cover(sd):
    return min(1.0, max(0.0, 0.5 - sd))


def fill(shape):
    return lambda px, py: cover(shape(px, py))


def blurred(shape, sigma):
    """The shape's coverage seen through a Gaussian blur of the given radius (a soft shadow)."""
    k = 1.0 / (sigma * math.sqrt(2.0))
    return lambda px, py: 0.5 * math.erfc(shape(px, py) * k)


def minus(a, b):
    """Coverage of a without b: thin lines along one side of a shape (a shape minus itself moved)."""
    return lambda px, py: max(0.0, a(px, py) - b(px, py))


def edge_line(shape, dx, dy):
    """The 1-texel inner line of a shape on the side opposite to (dx, dy): dy = 1 lights its top."""
    return minus(fill(shape), fill(moved(shape, dx, dy)))


def top_shade(shape, top, depth, sigma):
    """Inner shadow under the top edge of a sunken shape; it depends on y only, so it leaves the
    stretched middle of a nine-slice flat."""
    k = 1.0 / (sigma * math.sqrt(2.0))
    return lambda px, py: cover(shape(px, py)) * 0.5 * math.erfc((py - top - depth) * k)


def ring(shape, width=1.0):
    return minus(fill(shape), fill(grown(shape, -width)))


# ---------------------------------------------------------------------------------------------
# Canvas: premultiplied float RGBA, composited with "over"


class Canvas:
    def __init__(self, width, height, matte):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]
        self.matte = matte  # colour kept by texels nothing covers

    def paint(self, coverage, colour):
        r, g, b, a = colour
        for y in range(self.h):
            row = y * self.w
            for x in range(self.w):
                c = coverage(x + 0.5, y + 0.5) * a
                if c <= 0.0:
                    continue
                p = self.px[row + x]
                k = 1.0 - c
                p[0] = r * c + p[0] * k
                p[1] = g * c + p[1] * k
                p[2] = b * c + p[2] * k
                p[3] = c + p[3] * k
        return self

    def rgba_rows(self):
        rows = []
        mr, mg, mb = (int(round(v * 255)) for v in self.matte[:3])
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                alpha = int(round(a * 255))
                if alpha == 0:
                    row += bytes((mr, mg, mb, 0))
                else:
                    row += bytes(min(255, int(round(v / a * 255))) for v in (r, g, b))
                    row.append(alpha)
            rows.append(bytes(row))
        return rows


def check_stretch(rows, width, border_x, border_y, name):
    """The middle column and row bands must be flat so that stretching them shows no seam."""
    for y, row in enumerate(rows):
        if border_x and len({row[x * 4:x * 4 + 4] for x in range(border_x - 1, width - border_x + 1)}) != 1:
            raise SystemExit("gen_textures: %s: row %d is not flat between its borders" % (name, y))
    if border_y:
        for x in range(width):
            if len({rows[y][x * 4:x * 4 + 4] for y in range(border_y - 1, len(rows) - border_y + 1)}) != 1:
                raise SystemExit("gen_textures: %s: column %d is not flat between its borders" % (name, x))


# ---------------------------------------------------------------------------------------------
# PNG


def png_bytes(width, height, rows, channels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = bytearray()
    for row in rows:
        # Sub filter: smooth rows become runs of small numbers.
        raw.append(1)
        raw += bytes((row[i] - (row[i - channels] if i >= channels else 0)) & 255 for i in range(len(row)))
    colour_type = 6 if channels == 4 else 2
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------
# Pictures. Each returns (rows, width, height, channels).


def picture(canvas):
    return canvas.rgba_rows(), canvas.w, canvas.h, 4


def shadow(canvas, shape, dy, sigma, alpha):
    canvas.paint(blurred(moved(shape, 0, dy), sigma), SHADOW[:3] + (alpha,))


def tile():
    """Light grey rounded square: bevel lit from above, soft shadow; the game tints it."""
    c = Canvas(64, 64, SHADOW)
    face = rrect(3, 2, 61, 60, 12)
    shadow(c, face, 1.5, 1.4, 0.55)
    c.paint(fill(grown(face, 0.6)), rgb("#3c3f48"))  # crisp rim that separates neighbours
    c.paint(fill(face), rgb("#b9bcc4"))  # lower bevel
    top = rrect(3, 2, 61, 57.5, 12)
    c.paint(fill(top), rgb("#e4e6eb"))  # face
    # Gentle dome: brighter towards the upper left, fading into the face.
    c.paint(lambda px, py: cover(top(px, py)) * max(0.0, 1.0 - math.hypot(px - 24, py - 18) / 34.0) ** 2,
            rgb("#ffffff", 0.55))
    c.paint(edge_line(face, 0, 1.5), rgb("#ffffff", 0.95))  # top highlight
    c.paint(minus(fill(top), fill(grown(top, -1))), rgb("#ffffff", 0.22))
    return picture(c)


def cursor():
    """White arrow with a dark outline and a small shadow; its tip is the top-left texel."""
    c = Canvas(32, 32, SHADOW)
    arrow = polygon([(1.2, 1.2), (1.2, 21.0), (6.0, 16.6), (9.6, 24.6), (13.0, 23.1), (9.5, 15.4), (15.8, 15.4)])
    shadow(c, moved(grown(arrow, 1.1), 1.2, 0.4), 1.2, 1.2, 0.6)
    c.paint(fill(grown(arrow, 1.1)), rgb("#0b0f1c"))
    c.paint(fill(arrow), rgb("#f4f6fb"))
    c.paint(fill(grown(moved(arrow, 0.0, 0.0), -2.2)), rgb("#ffffff"))
    return picture(c)


def background(width=800, height=600):
    """Cool vertical gradient, a soft glow behind the top centre, diagonal lines at 4 %."""
    bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    glow = rgb("#26305a")
    period, line = 26.0, 1.2
    rows = []
    for y in range(height):
        t = y / (height - 1)
        base = mix(BG_TOP, BG_BOTTOM, t * t * (3 - 2 * t))
        row = bytearray()
        for x in range(width):
            dx = (x + 0.5 - width * 0.5) / (width * 0.62)
            dy = (y + 0.5 - height * 0.1) / (height * 0.75)
            g = max(0.0, 1.0 - dx * dx - dy * dy) ** 2 * 0.35
            col = [base[i] + (glow[i] - base[i]) * g for i in range(3)]
            # Distance to the nearest diagonal line, measured across the lines.
            s = (x + y + 1.0) % period
            d = min(s, period - s) / math.sqrt(2.0)
            p = 0.04 * min(1.0, max(0.0, line * 0.5 + 0.5 - d))
            threshold = (bayer[y & 3][x & 3] + 0.5) / 16.0
            for i in range(3):
                v = (col[i] + (1.0 - col[i]) * p) * 255.0
                row.append(min(255, int(v + threshold)))
        rows.append(bytes(row))
    return rows, width, height, 3


def frame():
    """Window panel: soft outer shadow, dark edge, 92 % fill, highlight on the top edge."""
    c = Canvas(64, 64, SHADOW)
    body = rrect(3, 2, 61, 60, 10)
    shadow(c, body, 1.5, 1.6, 0.6)
    c.paint(fill(grown(body, 1.0)), EDGE)
    c.paint(fill(body), PANEL)
    c.paint(ring(body), PANEL_LIGHT[:3] + (0.35,))
    c.paint(edge_line(body, 0, 1), PANEL_LIGHT)
    return picture(c)


def panel():
    """Small sunken readout: darker well, inner shadow at the top, light rim at the bottom."""
    c = Canvas(48, 48, SHADOW)
    well = rrect(2, 2, 46, 45, 8)
    c.paint(edge_line(grown(well, 1.0), 0, -1), PANEL_LIGHT[:3] + (0.9,))  # lower rim catches light
    c.paint(fill(grown(well, 1.0)), EDGE[:3] + (0.9,))
    c.paint(fill(well), rgb("#121a30", 0.94))
    c.paint(ring(well), rgb("#2c365a", 0.8))
    c.paint(top_shade(grown(well, -1.0), 3, 1.5, 1.0), BLACK[:3] + (0.4,))
    return picture(c)


BUTTON_STATES = ("normal", "selected", "pressed", "disabled")


def button(state):
    """Raised accent button with a darker lip; pressed sinks onto its lip and lights its bottom."""
    c = Canvas(64, 64, SHADOW)
    face = rrect(3, 2, 61, 58, 9)
    lip = moved(face, 0, 3)
    look = {
        "normal": (ACCENT, rgb("#2a86c4"), rgb("#c4ecff", 0.95), 0.55),
        "selected": (ACCENT_SELECTED, rgb("#3aa6e6"), rgb("#f0fbff", 1.0), 0.6),
        "pressed": (ACCENT_PRESSED, rgb("#236fa6"), rgb("#7ccfff", 0.7), 0.35),
        "disabled": (DISABLED, rgb("#363b4f"), rgb("#6b7290", 0.6), 0.35),
    }[state]
    colour, lip_colour, light, shade = look
    shadow(c, lip, 0.8, 1.2, shade)
    c.paint(fill(grown(lip, 0.8)), EDGE[:3] + (0.7,))
    if state == "pressed":
        sunk = moved(face, 0, 2)
        c.paint(fill(lip), lip_colour)
        c.paint(fill(sunk), colour)
        c.paint(top_shade(sunk, 4, 1.0, 0.9), BLACK[:3] + (0.3,))  # inner shade
        c.paint(edge_line(sunk, 0, -1), light)  # highlight at the bottom
    else:
        c.paint(fill(lip), lip_colour)
        c.paint(fill(face), colour)
        c.paint(edge_line(face, 0, 1), light)
    return picture(c)


def textbox():
    """Sunken text field: near-black well with a 1-texel border and a soft top shade."""
    c = Canvas(32, 32, SHADOW)
    well = rrect(1, 1, 31, 31, 6)
    c.paint(fill(well), rgb("#0b0f1c", 0.96))
    c.paint(ring(well), PANEL_LIGHT)
    c.paint(top_shade(grown(well, -1.0), 2, 1.2, 0.8), BLACK[:3] + (0.5,))
    return picture(c)


def tip():
    """Tool tip: a lighter panel that stands out above windows."""
    c = Canvas(32, 32, SHADOW)
    body = rrect(2, 1, 30, 30, 5)
    shadow(c, body, 0.8, 0.8, 0.55)
    c.paint(fill(grown(body, 0.8)), EDGE)
    c.paint(fill(body), rgb("#2c3658", 0.97))
    c.paint(ring(body), rgb("#4a5a88", 0.6))
    c.paint(edge_line(body, 0, 1), rgb("#5d6ea6"))
    return picture(c)


def list_cell(checked):
    """Translucent accent highlight behind a list-box cell."""
    c = Canvas(32, 32, ACCENT)
    body = rrect(1, 1, 31, 31, 6)
    c.paint(fill(body), ACCENT[:3] + (0.30 if checked else 0.12,))
    c.paint(ring(body), (ACCENT_SELECTED if checked else ACCENT)[:3] + (0.85 if checked else 0.30,))
    return picture(c)


CONTROL_LOOK = {
    # state: (field, border, mark / on-fill, lit edge alpha)
    "normal": (rgb("#0f1426"), rgb("#56659a"), ACCENT, 1.0),
    "selected": (rgb("#151c34"), ACCENT_SELECTED, ACCENT_SELECTED, 1.0),
    "pressed": (rgb("#0a0e1a"), ACCENT_PRESSED, ACCENT_PRESSED, 0.6),
    "disabled": (rgb("#141929"), rgb("#363c52"), DISABLED, 0.4),
}


def control(kind, checked, state):
    """Check box (kind "check") or radio button (kind "radio"), 24 x 24."""
    c = Canvas(24, 24, SHADOW)
    field, border, on, lit = CONTROL_LOOK[state]
    body = rrect(2, 2, 22, 22, 5) if kind == "check" else circle(12, 12, 10)
    shadow(c, body, 1.0, 0.9, 0.5)
    if checked:
        c.paint(fill(grown(body, 0.8)), EDGE[:3] + (0.8,))
        c.paint(fill(body), on)
        c.paint(edge_line(body, 0, 1 if state != "pressed" else -1), WHITE[:3] + (0.45 * lit,))
        mark_colour = rgb("#0b1424") if state != "disabled" else rgb("#8a90a8")
        if kind == "check":
            c.paint(fill(stroke([(6.8, 12.4), (10.3, 15.9), (17.2, 8.6)], 2.6)), mark_colour)
        else:
            c.paint(fill(circle(12, 12, 4.2)), mark_colour)
    else:
        c.paint(fill(grown(body, 0.8)), EDGE[:3] + (0.8,))
        c.paint(fill(body), field)
        c.paint(ring(body, 1.2), border)
        c.paint(top_shade(grown(body, -1.2), 3.2, 1.0, 0.8), BLACK[:3] + (0.45,))
    return picture(c)


SLIDER_LOOK = {
    "normal": (rgb("#56659a"), rgb("#8190c4", 0.8)),
    "selected": (ACCENT, rgb("#c4ecff", 0.9)),
    "pressed": (ACCENT_PRESSED, rgb("#7ccfff", 0.6)),
    "disabled": (rgb("#2e3448"), rgb("#454c66", 0.6)),
}


def scroll_track(vertical):
    """The slot a slider runs in: a dark groove, shaded under its top edge."""
    w, h = (16, 64) if vertical else (64, 16)
    c = Canvas(w, h, SHADOW)
    slot = rrect(2, 1, 14, 63, 5) if vertical else rrect(1, 2, 63, 14, 6)
    c.paint(edge_line(grown(slot, 1.0), 0, -1), PANEL_LIGHT[:3] + (0.6,))
    c.paint(fill(slot), rgb("#090c16", 0.85))
    c.paint(top_shade(grown(slot, -1.0), 2 if vertical else 3, 1.0, 0.8), BLACK[:3] + (0.5,))
    return picture(c)


def scroll_slider(vertical, state):
    """A pill inside the groove of the track, lit on its top edge."""
    w, h = (16, 64) if vertical else (64, 16)
    c = Canvas(w, h, SHADOW)
    colour, light = SLIDER_LOOK[state]
    body = rrect(4, 2, 12, 62, 4) if vertical else rrect(2, 4, 62, 12, 4)
    shadow(c, body, 0.7, 0.7, 0.5)
    c.paint(fill(body), colour)
    c.paint(edge_line(body, 0, 1), light)
    return picture(c)


def spinner(frame_index):
    """Eight dots in a ring; the lead dot turns 45 degrees per frame, a fading tail follows it."""
    c = Canvas(32, 32, ACCENT)
    for i in range(8):
        age = (frame_index - i) % 8  # 0 = the lead dot
        angle = math.radians(i * 45.0 - 90.0)
        cx, cy = 16 + 10.5 * math.cos(angle), 16 + 10.5 * math.sin(angle)
        colour = mix(ACCENT_SELECTED, ACCENT, min(1.0, age / 3.0))
        alpha = max(0.18, 1.0 - age * 0.16)
        c.paint(fill(circle(cx, cy, 3.1 - 0.15 * min(age, 5))), colour[:3] + (alpha,))
    return picture(c)


# ---------------------------------------------------------------------------------------------
# Texture sets: (strID, file name, picture function, nine-slice borders or None)


def common_set():
    textures = [("TEX_FRAME", "frame.png", frame, (16, 16)), ("TEX_PANEL", "panel.png", panel, (12, 12))]
    for state in BUTTON_STATES:
        textures.append(("TEX_BUTTON_" + state.upper(), "button_%s.png" % state,
                         lambda s=state: button(s), (16, 16)))
    textures.append(("TEX_TEXTBOX", "textbox.png", textbox, (8, 8)))
    return textures


def game_set():
    return ([("TEX_TILE", "tile.png", tile, None), ("TEX_CURSOR", "cursor.png", cursor, None),
             ("TEX_BACKGROUND", "background.png", background, None)] + common_set())


def gallery_set():
    textures = [("TEX_BACKGROUND", "background.png", background, None),
                ("TEX_CURSOR", "cursor.png", cursor, None)] + common_set()
    for kind in ("check", "radio"):
        for on in (False, True):
            for state in BUTTON_STATES:
                strid = "TEX_%s_%s_%s" % (kind.upper(), "ON" if on else "OFF", state.upper())
                name = "%s_%s_%s.png" % (kind, "on" if on else "off", state)
                textures.append((strid, name, lambda k=kind, o=on, s=state: control(k, o, s), None))
    textures.append(("TEX_SCROLL_TRACK_V", "scroll_track_v.png", lambda: scroll_track(True), (0, 8)))
    textures.append(("TEX_SCROLL_TRACK_H", "scroll_track_h.png", lambda: scroll_track(False), (8, 0)))
    for state in BUTTON_STATES:
        textures.append(("TEX_SCROLL_SLIDER_V_" + state.upper(), "scroll_slider_v_%s.png" % state,
                         lambda s=state: scroll_slider(True, s), (0, 8)))
        textures.append(("TEX_SCROLL_SLIDER_H_" + state.upper(), "scroll_slider_h_%s.png" % state,
                         lambda s=state: scroll_slider(False, s), (8, 0)))
    textures.append(("TEX_LIST_HOVER", "list_hover.png", lambda: list_cell(False), (8, 8)))
    textures.append(("TEX_LIST_CHECKED", "list_checked.png", lambda: list_cell(True), (8, 8)))
    textures.append(("TEX_TIP", "tip.png", tip, (8, 8)))
    for i in range(8):
        textures.append(("TEX_SPINNER%d" % i, "spinner_%d.png" % i, lambda n=i: spinner(n), None))
    return textures


def write_set(data_dir, textures, tag, comment, cache):
    out_dir = os.path.join(data_dir, "textures")
    os.makedirs(out_dir, exist_ok=True)
    lines = ["<respack>", "  <!-- %s -->" % comment]
    for strid, name, make, borders in textures:
        if name not in cache:
            rows, w, h, ch = make()
            if borders is not None:
                check_stretch(rows, w, borders[0], borders[1], name)
            cache[name] = png_bytes(w, h, rows, ch)
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(cache[name])
        lines.append('  <res id="%s" typeid="TEXTURE" filename="textures/%s" tag="%d" data1="3"/>'
                     % (strid, name, tag))
    lines.append("</respack>")
    with open(os.path.join(data_dir, "textures.xml"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", os.path.normpath(os.path.join(data_dir, "textures.xml")), "and", len(textures), "textures")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    if len(sys.argv) == 3:
        game_dir, gallery_dir = sys.argv[1], sys.argv[2]
    elif len(sys.argv) == 1:
        game_dir = os.path.join(here, "..", "game", "DATA")
        gallery_dir = os.path.join(here, "..", "examples", "gui_gallery", "DATA")
    else:
        raise SystemExit("usage: gen_textures.py [GAME_DATA_DIR GALLERY_DATA_DIR]")
    note = "Generated by tools/gen_textures.py; regenerate instead of editing."
    cache = {}
    write_set(game_dir, game_set(), 2, note, cache)
    write_set(gallery_dir, gallery_set(), 1, note, cache)


if __name__ == "__main__":
    main()
