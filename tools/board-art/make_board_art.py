#!/usr/bin/env python3
"""Draws the board scene's art: the SVG files under assets/board/, the relax title and the
particle textures. The lettering is turned into outlines from the Debian fonts (DejaVu Sans Bold,
Bebas Neue), so the SVG files carry no text elements and need no font at run time.

Run by hand after changing a drawing (needs python3-fonttools):
    python3 tools/board-art/make_board_art.py [ASSETS_DIR]

The layout numbers here follow assets/QVLBoard.json (see docs/board-scene.md): a 64-point cell
pitch, a 5 x 10 grid whose left edge is at x = -118 and bottom edge at y = -436.
"""
import math
import os
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
BOARD = os.path.join(ASSETS, "board")

BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
BEBAS = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf"

# Palette: warm wood, cream paper, bright accents.
COCOA = "#5B3416"
WOOD_DARK = "#7A4522"
WOOD = "#B06A36"
WOOD_MID = "#C98A50"
WOOD_LIGHT = "#E2A867"
PAPER = "#FFF8EC"
PAPER_DEEP = "#F8E6C8"
CORAL = "#F4684A"
SUN = "#FFC233"
TEAL = "#2BB3A3"
LEAF = "#4DB35E"

# Board geometry (design points), shared with QVLBoard.json.
PITCH = 64
COLS, ROWS = 5, 10
GRID_LEFT, GRID_BOTTOM = -118, -436
GRID_RIGHT = GRID_LEFT + COLS * PITCH          # 202
GRID_TOP = GRID_BOTTOM + ROWS * PITCH          # 204
STOCK_TOP = GRID_TOP + 2 * PITCH               # 332
TRAY_LEFT, TRAY_RIGHT = GRID_LEFT - 14, GRID_RIGHT + 64      # -132, 266
TRAY_TOP, TRAY_BOTTOM = STOCK_TOP + 14, GRID_BOTTOM - 58     # 346, -494
ROW_LABEL_X = GRID_RIGHT + 34                  # 236
COLUMN_LABEL_Y = GRID_BOTTOM - 30              # -466


# ---- SVG helpers ---------------------------------------------------------------------------

def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(w)}" height="{fmt(h)}" '
            f'viewBox="0 0 {fmt(w)} {fmt(h)}">\n{d}\n{body}\n</svg>\n')


def fmt(v):
    if isinstance(v, str):
        return v
    r = round(v, 2)
    return str(int(r)) if r == int(r) else str(r)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append(f'{k.replace("_", "-")}="{fmt(v)}"')
    return " ".join(out)


def rect(x, y, w, h, r=0, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=r or None, ry=r or None, **kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r, **kw)}/>'


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1, user=None):
    """A linear gradient; stops are (offset, colour[, opacity]). Bounding-box units unless
    user=(x1, y1, x2, y2) gives user-space end points."""
    if user:
        x1, y1, x2, y2 = (fmt(v) for v in user)
        units = ' gradientUnits="userSpaceOnUse"'
    else:
        # Bounding-box end points as percentages: the rasteriser reads plain numbers as points.
        x1, y1, x2, y2 = (f"{fmt(v * 100)}%" for v in (x1, y1, x2, y2))
        units = ""
    s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}"'
                + (f' stop-opacity="{fmt(a[0])}"' if a else "") + "/>" for o, c, *a in stops)
    return (f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" '
            f'y2="{y2}"{units}>{s}</linearGradient>')


def rad(id_, cx, cy, r, stops):
    s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}"'
                + (f' stop-opacity="{fmt(a[0])}"' if a else "") + "/>" for o, c, *a in stops)
    return (f'<radialGradient id="{id_}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" '
            f'gradientUnits="userSpaceOnUse">{s}</radialGradient>')


def rrect_path(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return (f"M{fmt(x + r)} {fmt(y)} H{fmt(x + w - r)} A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x + w)} {fmt(y + r)} "
            f"V{fmt(y + h - r)} A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x + w - r)} {fmt(y + h)} "
            f"H{fmt(x + r)} A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x)} {fmt(y + h - r)} "
            f"V{fmt(y + r)} A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x + r)} {fmt(y)} Z")


def star_path(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in pts) + " Z"


def write(rel, text):
    full = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


# ---- Lettering -----------------------------------------------------------------------------

_fonts = {}


def font(p):
    if p not in _fonts:
        f = TTFont(p)
        _fonts[p] = (f, f.getGlyphSet(), f.getBestCmap(), f["head"].unitsPerEm)
    return _fonts[p]


def cap_height(p):
    f, gs, cmap, upm = font(p)
    from fontTools.pens.boundsPen import BoundsPen
    bp = BoundsPen(gs)
    gs[cmap[ord("H")]].draw(bp)
    return bp.bounds[3] / upm


def text_outline(text, font_path, size, cx, baseline, spacing=0.0, max_width=None):
    """Path data of a line of text centred on cx, baseline at y (SVG y down). Returns
    (d, width, size used)."""
    f, gs, cmap, upm = font(font_path)
    hmtx = f["hmtx"]
    names = [cmap[ord(c)] for c in text]

    def width_at(s):
        sc = s / upm
        return sum(hmtx[n][0] * sc for n in names) + spacing * s * (len(names) - 1)

    if max_width and width_at(size) > max_width:
        size = size * max_width / width_at(size)
    sc = size / upm
    w = width_at(size)
    x = cx - w / 2
    pen = SVGPathPen(gs, ntos=lambda v: fmt(v))
    for n in names:
        gs[n].draw(TransformPen(pen, (sc, 0, 0, -sc, x, baseline)))
        x += hmtx[n][0] * sc + spacing * size
    return pen.getCommands(), w, size


def lettering(text, font_path, size, cx, cy, fill, outline=COCOA, outline_width=None,
              inner=None, inner_width=None, spacing=0.0, max_width=None, drop=None):
    """Text centred on (cx, cy) by its cap height: an optional drop shadow, a wide outline, an
    optional inner rim, then the fill (a colour or url(#id))."""
    _, _, size_used = text_outline(text, font_path, size, cx, 0, spacing, max_width)
    baseline = cy + cap_height(font_path) * size_used / 2
    d, w, _ = text_outline(text, font_path, size, cx, baseline, spacing, max_width)
    ow = outline_width if outline_width is not None else size_used * 0.16
    parts = []
    if drop:
        dx, dy, colour, opacity = drop
        parts.append(f'<g transform="translate({fmt(dx)} {fmt(dy)})">'
                     + path(d, fill=colour, stroke=colour, stroke_width=ow,
                            stroke_linejoin="round", opacity=opacity) + "</g>")
    if outline:
        parts.append(path(d, fill=outline, stroke=outline, stroke_width=ow, stroke_linejoin="round"))
    if inner:
        parts.append(path(d, fill=inner, stroke=inner,
                          stroke_width=inner_width if inner_width is not None else ow * 0.45,
                          stroke_linejoin="round"))
    parts.append(path(d, fill=fill))
    return "\n".join(parts), w


# ---- Board tray, rim and cards -------------------------------------------------------------

def tray():
    W, H = TRAY_RIGHT - TRAY_LEFT, TRAY_TOP - TRAY_BOTTOM      # 398 x 840

    def px(x):
        return x - TRAY_LEFT

    def py(y):
        return TRAY_TOP - y

    defs = (lin("wood", [(0, "#C27A41"), (0.5, WOOD), (1, "#98562A")])
            + lin("panel", [(0, "#E8CFA6"), (1, "#EFD9B5")])
            + lin("stock", [(0, "#FFFBF3"), (1, "#FFF3DF")])
            + lin("well", [(0, "#FFF9EE"), (1, "#FFF1DA")])
            + lin("wellAlt", [(0, "#FFF4E2"), (1, "#FCEBCF")])
            + lin("wellShade", [(0, "#B88A55", 0.42), (0.22, "#B88A55", 0)])
            + lin("topShade", [(0, "#6B3A15", 0.28), (1, "#6B3A15", 0)]))
    b = []
    # Drop shadow and wood body.
    b.append(rect(3, 6, W - 6, H - 6, 30, fill="#5A2E10", opacity=0.28))
    b.append(rect(0, 0, W, H - 6, 30, fill="url(#wood)", stroke="#6E3D1C", stroke_width=3))
    b.append(rect(5, 5, W - 10, H - 16, 26, fill="none", stroke=WOOD_LIGHT, stroke_width=2, opacity=0.55))
    # Wood grain.
    for i, y in enumerate(range(40, H - 20, 52)):
        wob = 6 if i % 2 else -6
        b.append(path(f"M10 {y} C {W * 0.3} {y + wob} {W * 0.6} {y - wob} {W - 10} {y + wob * 0.5}",
                      fill="none", stroke="#6E3D1C", stroke_width=1.6, opacity=0.14))
    # The play panel (grid and stock rows) sunk into the wood.
    x0, y0 = px(GRID_LEFT) - 6, py(STOCK_TOP) - 6
    pw, ph = COLS * PITCH + 12, (ROWS + 2) * PITCH + 12
    b.append(rect(x0 - 2, y0 - 2, pw + 4, ph + 4, 20, fill="#5A2E10", opacity=0.35))
    b.append(rect(x0, y0, pw, ph, 18, fill="url(#panel)"))
    # Stock rows: a bright waiting strip with column guides.
    sx, sy = px(GRID_LEFT), py(STOCK_TOP)
    b.append(rect(sx, sy, COLS * PITCH, 2 * PITCH, 14, fill="url(#stock)"))
    for c in range(1, COLS):
        x = sx + c * PITCH
        b.append(path(f"M{x} {sy + 10} V{sy + 2 * PITCH - 10}", fill="none", stroke="#E9D3AE",
                      stroke_width=2, stroke_linecap="round", stroke_dasharray="2 9"))
    # Wells, row 0 at the bottom.
    for c in range(COLS):
        for r in range(ROWS):
            wx = px(GRID_LEFT + c * PITCH) + 3
            wy = py(GRID_BOTTOM + (r + 1) * PITCH) + 3
            fill = "url(#well)" if (c + r) % 2 == 0 else "url(#wellAlt)"
            b.append(rect(wx, wy, PITCH - 6, PITCH - 6, 12, fill=fill))
            b.append(rect(wx, wy, PITCH - 6, PITCH - 6, 12, fill="url(#wellShade)"))
    # Divider between the stock rows and the grid.
    gy = py(GRID_TOP)
    b.append(path(f"M{sx + 8} {gy} H{sx + COLS * PITCH - 8}", fill="none", stroke="#D4AE7B",
                  stroke_width=3, stroke_linecap="round", stroke_dasharray="9 8"))
    # Soft shade under the top rim.
    b.append(rect(x0, y0, pw, 16, 14, fill="url(#topShade)"))
    # Recessed pills for the sums: one per row on the right, one per column underneath.
    for r in range(ROWS):
        cx, cy = px(ROW_LABEL_X), py(GRID_BOTTOM + PITCH / 2 + r * PITCH)
        b.append(rect(cx - 22, cy - 20, 44, 40, 14, fill="#5E3216", opacity=0.55))
        b.append(rect(cx - 22, cy + 16, 44, 4, 2, fill="#FFFFFF", opacity=0.08))
    for c in range(COLS):
        cx, cy = px(GRID_LEFT + PITCH / 2 + c * PITCH), py(COLUMN_LABEL_Y)
        b.append(rect(cx - 25, cy - 18, 50, 36, 14, fill="#5E3216", opacity=0.55))
    # The target of every line, on the ledge beside the stock rows.
    cx, cy = px(ROW_LABEL_X), py(GRID_TOP + PITCH)
    b.append(rect(cx - 24, cy - 38, 48, 80, 16, fill="#5A2E10", opacity=0.3))
    b.append(rect(cx - 24, cy - 40, 48, 78, 16, fill="url(#badge)", stroke="#FFE7C2", stroke_width=2))
    word, _ = lettering("SUM", BOLD, 12, cx, cy - 22, COCOA, outline=None)
    b.append(word)
    word, _ = lettering("10", BEBAS, 42, cx, cy + 9, "#E2472B", outline=None)
    b.append(word)
    write("board/tray.svg", svg(W, H, "\n".join(b), defs + lin("badge", [(0, "#FFF8EA"), (1, "#F6DDB4")])))
    return W, H


def tray_rim():
    """The rim drawn over the play panel's edge (above the pieces)."""
    pw, ph = COLS * PITCH + 12, (ROWS + 2) * PITCH + 12      # the panel
    W, H = pw + 12, ph + 12
    b = [rect(3, 3, W - 6, H - 6, 22, fill="none", stroke="#6E3D1C", stroke_width=6, opacity=0.9),
         rect(4.5, 4.5, W - 9, H - 9, 21, fill="none", stroke=WOOD_MID, stroke_width=3),
         rect(7, 7, W - 14, H - 14, 19, fill="none", stroke="#FFE7C2", stroke_width=1.5, opacity=0.6)]
    write("board/trayRim.svg", svg(W, H, "\n".join(b)))
    return W, H


def card():
    """A cream paper card with a wood border: 9-slice, 96 x 96."""
    defs = lin("paper", [(0, "#FFFDF7"), (1, PAPER_DEEP)])
    b = [rect(2, 7, 92, 88, 22, fill="#5A2E10", opacity=0.25),
         rect(0, 0, 96, 90, 22, fill=WOOD_MID),
         rect(4, 4, 88, 80, 18, fill="url(#paper)"),
         rect(10, 7, 76, 10, 5, fill="#FFFFFF", opacity=0.6)]
    write("board/card.svg", svg(96, 96, "\n".join(b), defs))


def inset():
    """A shallow recess inside a card: 9-slice, 64 x 64."""
    defs = lin("shade", [(0, "#B88A55", 0.45), (0.3, "#B88A55", 0)])
    b = [rect(0, 0, 64, 64, 16, fill="#F1DCBA"),
         rect(0, 0, 64, 64, 16, fill="url(#shade)"),
         rect(1, 1, 62, 62, 15, fill="none", stroke="#FFFFFF", stroke_width=1.5, opacity=0.5)]
    write("board/inset.svg", svg(64, 64, "\n".join(b), defs))


# ---- Icons ---------------------------------------------------------------------------------

def scallop_path(cx, cy, r_out, r_in, bumps):
    pts = []
    steps = bumps * 8
    for i in range(steps + 1):
        a = 2 * math.pi * i / steps
        r = r_in + (r_out - r_in) * (0.5 + 0.5 * math.cos(a * bumps))
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in pts) + " Z"


def stamp_icon(rel, size=64):
    """The stamp: a gold scalloped seal with a white star on coral."""
    s = size / 64
    defs = (lin("gold", [(0, "#FFE27A"), (1, "#FFB422")])
            + lin("coral", [(0, "#FF8A63"), (1, "#E9502F")]))
    b = [f'<g transform="scale({fmt(s)})">',
         path(scallop_path(32, 34, 30, 27, 14), fill="#A85A12", opacity=0.35),
         path(scallop_path(32, 32, 30, 27, 14), fill="url(#gold)", stroke="#D98A14", stroke_width=1.5),
         circle(32, 32, 21, fill="url(#coral)", stroke="#FFFFFF", stroke_width=2.5),
         circle(32, 32, 16.5, fill="none", stroke="#FFFFFF", stroke_width=1.2, stroke_dasharray="2 3", opacity=0.8),
         path(star_path(32, 33, 12, 5.2), fill="#FFFFFF", stroke="#FFFFFF", stroke_width=1.5, stroke_linejoin="round"),
         rect(16, 12, 20, 6, 3, fill="#FFFFFF", opacity=0.45, transform="rotate(-25 26 15)"),
         "</g>"]
    write(rel, svg(size, size, "\n".join(b), defs))


def level_icon():
    """The speed icon: a teal badge with a lightning bolt."""
    defs = lin("teal", [(0, "#52D6C4"), (1, "#1E9C8E")])
    bolt = "M36 8 L18 36 H30 L26 56 L46 26 H34 L38 8 Z"
    b = [rect(4, 7, 56, 56, 18, fill="#0F5F56", opacity=0.35),
         rect(4, 4, 56, 56, 18, fill="url(#teal)", stroke="#17877B", stroke_width=2),
         rect(10, 8, 44, 12, 6, fill="#FFFFFF", opacity=0.3),
         path(bolt, fill=COCOA, opacity=0.25, transform="translate(1 2.5)"),
         path(bolt, fill="#FFF3B0", stroke="#FFFFFF", stroke_width=2.5, stroke_linejoin="round")]
    write("board/levelIcon.svg", svg(64, 64, "\n".join(b), defs))


def level_flash():
    defs = rad("g", 48, 48, 48, [(0, "#FFFFFF", 0.95), (0.45, "#FFF2A8", 0.6), (1, "#FFE27A", 0)])
    write("board/levelFlash.svg", svg(96, 96, circle(48, 48, 48, fill="url(#g)"), defs))


def max_speed_badge():
    W, H = 168, 58
    defs = lin("rib", [(0, "#FF9A5A"), (1, "#EE4F3A")])
    word, _ = lettering("MAX SPEED", BOLD, 24, W / 2, H / 2 - 1, "#FFFFFF", outline="#8E2A14",
                        outline_width=5, max_width=W - 28)
    b = [rect(2, 6, W - 4, H - 6, 22, fill="#7A2310", opacity=0.3),
         rect(2, 2, W - 4, H - 8, 22, fill="url(#rib)", stroke="#FFFFFF", stroke_width=3),
         rect(14, 7, W - 28, 10, 5, fill="#FFFFFF", opacity=0.35),
         word]
    write("board/maxSpeedBadge.svg", svg(W, H, "\n".join(b), defs))


# ---- Progress bars -------------------------------------------------------------------------

def level_bar():
    defs = (lin("fill", [(0, "#3FD0BD"), (1, "#88DE55")], 0, 0, 1, 0)
            + lin("trk", [(0, "#C9A57A"), (0.5, "#E9D3B0")]))
    write("board/levelBarBg.svg", svg(168, 26, "\n".join([
        rect(0, 0, 168, 26, 13, fill=WOOD_MID),
        rect(3, 3, 162, 20, 10, fill="url(#trk)")]), defs))
    write("board/levelBarFill.svg", svg(160, 18, "\n".join([
        rect(0, 0, 160, 18, 9, fill="url(#fill)"),
        rect(5, 3, 150, 5, 2.5, fill="#FFFFFF", opacity=0.5)]), defs))
    write("board/levelBarMask.svg", svg(160, 18, rect(0, 0, 160, 18, 9, fill="#FFFFFF")))
    hd = rad("h", 13, 13, 13, [(0, "#FFFFFF", 1), (0.45, "#FFFFFF", 0.85), (1, "#FFFFFF", 0)])
    write("board/levelBarHead.svg", svg(26, 26, circle(13, 13, 13, fill="url(#h)"), hd))


RAINBOW = [(0, "#FF5A5F"), (0.17, "#FF9F40"), (0.34, "#FFD84A"), (0.5, "#6BD66B"),
           (0.67, "#3FC6E0"), (0.84, "#5B7CF0"), (1, "#B062E8")]


def rainbow_bar():
    L, T = 404, 46          # outer track, drawn lying down; the scene stands it up
    FL, FT = 392, 34        # fill
    defs = (lin("rb", RAINBOW, 0, 0, 1, 0)
            + lin("trk", [(0, "#C9A57A"), (0.45, "#EEDCBD")]))
    write("board/rainbowBarBg.svg", svg(L, T, "\n".join([
        rect(0, 0, L, T, T / 2, fill=WOOD_MID, stroke="#8E5129", stroke_width=2),
        rect(5, 5, L - 10, T - 10, (T - 10) / 2, fill="url(#trk)"),
        # A faint promise of the colours to come.
        rect(11, 11, L - 22, T - 22, (T - 22) / 2, fill="url(#rb)", opacity=0.18)]), defs))
    write("board/rainbowBarFill.svg", svg(FL, FT, "\n".join([
        rect(0, 0, FL, FT, FT / 2, fill="url(#rb)"),
        rect(10, 4, FL - 20, 9, 4.5, fill="#FFFFFF", opacity=0.45)]), defs))
    write("board/rainbowBarMask.svg", svg(FL, FT, rect(0, 0, FL, FT, FT / 2, fill="#FFFFFF")))
    # Segment marks over the empty bar; they fade out as the bar fills.
    marks = []
    for i in range(1, 9):
        x = FL * i / 9
        marks.append(path(f"M{fmt(x)} 7 V{FT - 7}", fill="none", stroke="#FFFFFF",
                          stroke_width=3, stroke_linecap="round", opacity=0.85))
        marks.append(path(f"M{fmt(x + 1.5)} 8 V{FT - 6}", fill="none", stroke="#B88A55",
                          stroke_width=1.2, stroke_linecap="round", opacity=0.5))
    write("board/rainbowBarGrid.svg", svg(FL, FT, "\n".join(marks)))
    hd = rad("h", 22, 22, 22, [(0, "#FFFFFF", 1), (0.4, "#FFFFFF", 0.8), (1, "#FFFFFF", 0)])
    write("board/rainbowBarHead.svg", svg(44, 44, circle(22, 22, 22, fill="url(#h)"), hd))


# ---- Rainbow booster pieces ----------------------------------------------------------------

def rainbow_socket():
    S = 92
    defs = (lin("in", [(0, "#E6CCA3"), (1, "#F7E9D1")])
            + lin("ring", RAINBOW, 0, 0, 1, 1))
    b = [circle(S / 2, S / 2 + 2, 44, fill="#5A2E10", opacity=0.25),
         circle(S / 2, S / 2, 44, fill=WOOD_MID),
         circle(S / 2, S / 2, 39, fill="url(#in)"),
         circle(S / 2, S / 2, 33, fill="none", stroke="url(#ring)", stroke_width=3, opacity=0.55,
                stroke_dasharray="6 5")]
    write("board/rainbowSocket.svg", svg(S, S, "\n".join(b), defs))


def get_button(rel, pressed):
    S = 120
    c = S / 2
    defs = (rad("glow", c, c - 6, 58, [(0, "#FFF6C8", 0), (0.62, "#FFE27A", 0.0),
                                       (0.78, "#FFD447", 0.75), (1, "#FFC233", 0)])
            + lin("rib", [(0, "#FF8A5A" if not pressed else "#E8603F"),
                          (1, "#E9482F" if not pressed else "#C93A22")]))
    word, _ = lettering("GET", BOLD, 22, c, S - 17, "#FFFFFF", outline="#8E2A14", outline_width=4.5)
    b = [circle(c, c - 6, 58, fill="url(#glow)"),
         circle(c, c - 6, 44, fill="none", stroke="#FFFFFF", stroke_width=7 if not pressed else 9),
         circle(c, c - 6, 44, fill="none", stroke=SUN, stroke_width=4, stroke_dasharray="10 6"),
         rect(c - 40, S - 33, 80, 32, 16, fill="#7A2310", opacity=0.3, transform="translate(0 2)"),
         rect(c - 40, S - 33, 80, 30, 15, fill="url(#rib)", stroke="#FFFFFF", stroke_width=2.5),
         word]
    write(rel, svg(S, S, "\n".join(b), defs))


def video_button(rel, pressed):
    S = 104
    top = "#FF8EA0" if not pressed else "#F2667E"
    bot = "#EA4C6B" if not pressed else "#C9324F"
    defs = lin("bg", [(0, top), (1, bot)]) + lin("rb", RAINBOW, 0, 0, 1, 1)
    lift = 0 if not pressed else 3
    b = [rect(4, 10, S - 8, S - 12, 26, fill="#7A1A30", opacity=0.35),
         rect(4, 4 + lift, S - 8, S - 12, 26, fill="url(#bg)", stroke="#FFFFFF", stroke_width=3),
         rect(14, 9 + lift, S - 28, 14, 7, fill="#FFFFFF", opacity=0.3),
         # A film frame with a play sign.
         rect(24, 30 + lift, 50, 38, 9, fill="#FFFFFF"),
         path(f"M43 {38 + lift} L60 {49 + lift} L43 {60 + lift} Z", fill="#EA4C6B",
              stroke="#EA4C6B", stroke_width=3, stroke_linejoin="round"),
         path(f"M74 {42 + lift} L86 {35 + lift} V{63 + lift} L74 {56 + lift} Z", fill="#FFFFFF",
              stroke="#FFFFFF", stroke_width=3, stroke_linejoin="round"),
         # The rainbow block it grants.
         rect(62, 58 + lift, 30, 30, 8, fill="url(#rb)", stroke="#FFFFFF", stroke_width=3),
         rect(67, 62 + lift, 14, 5, 2.5, fill="#FFFFFF", opacity=0.55)]
    write(rel, svg(S, S, "\n".join(b), defs))


# ---- Relax title ---------------------------------------------------------------------------

def relax_title():
    W, H = 232, 72
    defs = (lin("paper", [(0, "#FFFDF7"), (1, "#EAF6DD")])
            + lin("leaf", [(0, "#8EDB6A"), (1, "#3A9E4E")])
            + lin("word", [(0, "#6CCB5F"), (1, "#2F8F45")]))
    word, w = lettering("RELAX", BOLD, 36, W / 2 + 18, H / 2 - 2, "url(#word)", outline="#FFFFFF",
                        outline_width=7, drop=(0, 3, "#1E5A2A", 0.35))
    leaf = "M0 0 C 10 -16 30 -18 38 -14 C 34 -2 18 10 0 0 Z"
    b = [rect(2, 7, W - 4, H - 8, 22, fill="#2E5A1E", opacity=0.22),
         rect(2, 2, W - 4, H - 8, 22, fill=WOOD_MID),
         rect(6, 6, W - 12, H - 16, 18, fill="url(#paper)"),
         rect(14, 9, W - 28, 9, 4.5, fill="#FFFFFF", opacity=0.7),
         f'<g transform="translate(30 44) rotate(-20)">' + path(leaf, fill="url(#leaf)", stroke="#2F7D3C", stroke_width=2)
         + path("M2 -1 C 14 -7 24 -10 34 -13", fill="none", stroke="#E9FFD9", stroke_width=1.8,
                stroke_linecap="round") + "</g>",
         f'<g transform="translate(34 42) rotate(-75) scale(0.7)">' + path(leaf, fill="url(#leaf)", stroke="#2F7D3C", stroke_width=2.4) + "</g>",
         word]
    write("QVL_Play_RelaxModeTitle.svg", svg(W, H, "\n".join(b), defs))


# ---- Congratulations -----------------------------------------------------------------------

CONGRATS = {
    # name: (text, top colour, bottom colour, outline)
    "multiLine2_nice": ("NICE!", "#FFE066", "#FF9F1C", "#7A3A0E"),
    "multiLine2_double": ("DOUBLE!", "#FFE066", "#FF9F1C", "#7A3A0E"),
    "multiLine3_great": ("GREAT!", "#9CF07A", "#2FB44F", "#17502A"),
    "multiLine3_triple": ("TRIPLE!", "#9CF07A", "#2FB44F", "#17502A"),
    "multiLine4_amazing": ("AMAZING!", "#8FE6FF", "#2F8FE8", "#153F7A"),
    "multiLine4_superb": ("SUPERB!", "#8FE6FF", "#2F8FE8", "#153F7A"),
    "multiLine5_awesome": ("AWESOME!", "#FFB3E6", "#C04BE0", "#4E1A66"),
    "multiLine5_incredible": ("INCREDIBLE!", "#FFB3E6", "#C04BE0", "#4E1A66"),
    "comboStreak2": ("COMBO x2", "#FFD1A1", "#FF6B3D", "#7A2410"),
    "comboStreak3": ("COMBO x3", "#FFD1A1", "#FF6B3D", "#7A2410"),
    "comboStreak4": ("COMBO x4", "#FFC1C1", "#F03E5A", "#6E1228"),
    "comboStreak5": ("SUPER COMBO!", "#FFC1C1", "#F03E5A", "#6E1228"),
    "clearAll_clear": ("CLEAR ALL!", "#FFF6A0", "#FFC233", "#6B3A0A"),
    "clearAll_spotless": ("SPOTLESS!", "#FFF6A0", "#FFC233", "#6B3A0A"),
}


def congratulation(name, text, top, bottom, outline):
    W, H = 440, 140
    defs = lin("f", [(0, top), (1, bottom)], user=(0, 40, 0, 100))
    word, w = lettering(text, BOLD, 60, W / 2, H / 2, "url(#f)", outline=outline, outline_width=15,
                        inner="#FFFFFF", inner_width=6, max_width=W - 60,
                        drop=(0, 6, outline, 0.45))
    b = []
    # Sparkles at the ends of the word.
    half = min(w, W - 60) / 2
    for sx, sy, r in ((W / 2 - half - 14, H / 2 - 26, 13), (W / 2 + half + 12, H / 2 + 22, 11),
                      (W / 2 + half - 4, H / 2 - 40, 7), (W / 2 - half + 6, H / 2 + 38, 6)):
        b.append(path(star_path(sx, sy, r, r * 0.42, 4, 0), fill="#FFFFFF", stroke=SUN, stroke_width=2,
                      stroke_linejoin="round"))
    b.append(word)
    write(f"board/congrats/{name}.svg", svg(W, H, "\n".join(b), defs))


# ---- Particles -----------------------------------------------------------------------------

def particles():
    write("board/particles/dust.svg", svg(24, 24, circle(12, 12, 12, fill="url(#g)"),
                                            rad("g", 12, 12, 12, [(0, "#FFFFFF", 0.95), (0.55, "#FFFFFF", 0.55), (1, "#FFFFFF", 0)])))
    write("board/particles/spark.svg", svg(16, 16, circle(8, 8, 8, fill="url(#g)"),
                                             rad("g", 8, 8, 8, [(0, "#FFFFFF", 1), (0.35, "#FFFFFF", 0.9), (1, "#FFFFFF", 0)])))
    write("board/particles/star.svg", svg(28, 28, path(star_path(14, 14, 13, 5.5, 4, 0), fill="#FFFFFF")))
    write("board/particles/confetti.svg", svg(14, 9, rect(0, 0, 14, 9, 2.5, fill="#FFFFFF")))


def stamp_flight_art():
    """The flying stamp and the lights around it (the board code names these images)."""
    stamp_icon("QVL_Play_StampTensIcon.svg")
    write("QVL_Play_StampTens_Light.svg", svg(120, 120, "\n".join([
        circle(60, 60, 60, fill="url(#g)"),
        path(star_path(60, 60, 58, 9, 4, 0), fill="#FFFFFF", opacity=0.55),
        path(star_path(60, 60, 40, 6, 4, 45), fill="#FFFFFF", opacity=0.35)]),
        rad("g", 60, 60, 60, [(0, "#FFFFFF", 0.9), (0.35, "#FFF2A8", 0.5), (1, "#FFE27A", 0)])))
    write("circle2.svg", svg(100, 100, "\n".join([
        circle(50, 50, 44, fill="none", stroke="#FFFFFF", stroke_width=8, opacity=0.85),
        circle(50, 50, 44, fill="none", stroke="#FFE27A", stroke_width=3)])))
    rays = []
    for i in range(12):
        a = math.radians(i * 30)
        a1, a2 = a - math.radians(6), a + math.radians(6)
        rays.append(f"M100 100 L{fmt(100 + 98 * math.cos(a1))} {fmt(100 + 98 * math.sin(a1))} "
                    f"L{fmt(100 + 98 * math.cos(a2))} {fmt(100 + 98 * math.sin(a2))} Z")
    write("QVL_Play_Text_Light.svg", svg(200, 200, path(" ".join(rays), fill="url(#g)"),
                                         rad("g", 100, 100, 100, [(0, "#FFF6C8", 0.9), (0.6, "#FFE27A", 0.35), (1, "#FFE27A", 0)])))
    arrow = "M8 -14 H52 V-30 L88 0 L52 30 V14 H8 Q0 14 0 6 V-6 Q0 -14 8 -14 Z"
    write("QVL_Tutorial_Arrow.svg", svg(100, 72, "\n".join([
        f'<g transform="translate(5 38)">' + path(arrow, fill="#5A2E10", opacity=0.3) + "</g>",
        f'<g transform="translate(5 34)">' + path(arrow, fill="#FFFFFF", stroke=COCOA, stroke_width=4,
                                                   stroke_linejoin="round") + "</g>",
        f'<g transform="translate(5 34)">' + path("M14 -5 H56", fill="none", stroke=SUN, stroke_width=5,
                                                   stroke_linecap="round", opacity=0.9) + "</g>"])))


def main():
    tray()
    tray_rim()
    card()
    inset()
    stamp_icon("board/stampIcon.svg")
    level_icon()
    level_flash()
    max_speed_badge()
    level_bar()
    rainbow_bar()
    rainbow_socket()
    get_button("board/getButton.svg", False)
    get_button("board/getButtonHover.svg", True)
    video_button("board/videoButton.svg", False)
    video_button("board/videoButtonHover.svg", True)
    relax_title()
    for name, look in CONGRATS.items():
        congratulation(name, *look)
    particles()
    stamp_flight_art()


if __name__ == "__main__":
    main()
