#!/usr/bin/env python3
"""Writes the sources of the dress-up and show scenes into res/: the girl and her layouts
("4_bj.csb", "4.csb", "4_ui.csb"), the whole wardrobe (hair, sparkles, wings, dresses, shoes,
headwear, hand-held items) as still pictures or skeleton rigs with their parts, the list icons,
the tool bar and the show scene's firework particles.

Run it after changing a drawing: python3 tools/art/wardrobe_art.py

Every item is drawn in the girl's own frame (G: 420 x 760, y down, the box of the layout node
"girl"), so each category's picture lines up with her body wherever its node sits; a picture
is that frame cropped to its node's rectangle. One palette serves every category.
"""
import json
import math
import os
import shutil

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res")

# --- the palette -------------------------------------------------------------------------------
# (light, mid, outline) triples; every category draws its items from these.
PAL = {
    "pink": ("#ffd6e8", "#ff9cc7", "#b84a7a"),
    "lilac": ("#ebdcff", "#c6a0ff", "#6e4ab8"),
    "sky": ("#d4eaff", "#8cc4ff", "#3a6fb8"),
    "mint": ("#d2f8ea", "#8fe3c4", "#3a8f72"),
    "lemon": ("#fff2b8", "#ffd35e", "#b7852a"),
    "peach": ("#ffe2cc", "#ffb488", "#b8683a"),
    "coral": ("#ffd3cf", "#ff8a80", "#a8453e"),
    "teal": ("#cff3f3", "#6fd0d4", "#2f7f86"),
    "rose": ("#fbd0e0", "#e0709c", "#8a3560"),
    "violet": ("#dccdf7", "#9b7fe0", "#4a3490"),
    "white": ("#ffffff", "#f4efff", "#7a6aa8"),
    "gold": ("#fff2b0", "#ffcf4a", "#b07d1a"),
    "silver": ("#f4f6ff", "#c9d0e8", "#6c7396"),
}
# Hair tones, from the same family: (light, mid, outline).
HAIR = {
    "golden": ("#ffe38f", "#f5b24e", "#b8702c"),
    "chestnut": ("#d39a6a", "#9a5f38", "#5e3620"),
    "night": ("#8f7fd6", "#4b3d99", "#241c5c"),
    "strawberry": ("#ffc2dc", "#ff8cba", "#b0467a"),
    "lavender": ("#e6d4ff", "#b596f0", "#6a4aa6"),
    "ocean": ("#b8e2ff", "#6fb2ee", "#2f5f9e"),
    "ginger": ("#ffc68a", "#f0873e", "#9e4a1c"),
    "seafoam": ("#c8f5e0", "#78d6ac", "#2f8560"),
    "moon": ("#ffffff", "#dfe4f5", "#7c84a8"),
    "honey": ("#ffd9a0", "#e0a050", "#94601e"),
}
SKIN = "#ffe4cf"
SKIN_DARK = "#ffd2b8"
SKIN_LINE = "#a8674f"
INK = "#3b2a5c"
NIGHT = "#1d1b4a"
NIGHT2 = "#3b3380"
NIGHT3 = "#5b4a9e"
LAMP = "#ffd98a"
LAMP2 = "#ffe7a0"
STROKE = 'stroke-width="3.5" stroke-linejoin="round"'

# --- the girl's frame G (420 x 760, y down) ---------------------------------------------------
GW, GH = 420, 760
FACE = (210, 190, 70, 66)  # cx, cy, rx, ry
HAND_R = (92, 350)  # her right hand (the viewer's left), holding the item
HAND_L = (318, 430)
WAIST_Y = 372
# The layout's girl node: anchor (0.5, 0) at GIRL_AT in the 680 x 1024 UI node.
GIRL_AT = (300, 130)

# Decoration nodes: name -> (centre in G, size). Layout positions are derived from them.
RECTS = {
    "lizi": ((210, 360), (420, 640)),
    "chibang": ((210, 290), (460, 360)),
    "lianyiqun": ((210, 420), (320, 360)),
    "gebo": ((210, 370), (320, 200)),
    "tou": ((210, 200), (180, 200)),
    "toufa": ((210, 240), (300, 360)),
    "toushi": ((210, 100), (200, 140)),
}
ITEM_W, ITEM_H, ITEM_GRIP = 90, 190, (45, 150)
# Room around still pictures for what their drawings put past their node (outlines, a wand's
# star, a fur cuff, a flared hem), on each side: (x, y) in G units, at least 4 clear.
STILL_HAIR_MARGIN = (6, 12)
STILL_DRESS_MARGIN = (24, 14)
STILL_SHOE_MARGIN = (4, 6)
STILL_ITEM_MARGIN = (6, 6)
SHOE_W, SHOE_H = 84, 50
LEG_W, LEG_H = 36, 240
LEG_TOP_Y = 300  # in layout units (y up) inside the girl


def out(rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def svg_doc(w, h, body, defs="", view=None):
    vb = view or (0, 0, w, h)
    head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="{vb[0]} {vb[1]} {vb[2]} {vb[3]}">\n')
    d = f"  <defs>\n{defs}\n  </defs>\n" if defs else ""
    return head + d + body + "\n</svg>\n"


def write(rel, text):
    with open(out(rel), "w") as f:
        f.write(text)


def rect_of(name):
    (cx, cy), (w, h) = RECTS[name]
    return (cx - w // 2, cy - h // 2, w, h)


def layout_pos(name):
    """The layout position (y up, inside the girl) of a node centred on its G rectangle."""
    (cx, cy), _ = RECTS[name]
    return [cx, GH - cy]


def grad(gid, c1, c2, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return (f'    <linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{c1}"/><stop offset="1" stop-color="{c2}"/></linearGradient>')


def star(cx, cy, ro, ri, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180 / points)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def heart(cx, cy, s):
    return (f"M{cx:.1f},{cy + 0.9 * s:.1f} C{cx - 1.4 * s:.1f},{cy:.1f} {cx - 0.9 * s:.1f},{cy - 0.9 * s:.1f} "
            f"{cx:.1f},{cy - 0.35 * s:.1f} C{cx + 0.9 * s:.1f},{cy - 0.9 * s:.1f} {cx + 1.4 * s:.1f},{cy:.1f} "
            f"{cx:.1f},{cy + 0.9 * s:.1f} Z")


def flower(cx, cy, r, petals, fill, line, centre):
    s = ""
    for i in range(petals):
        a = 2 * math.pi * i / petals
        px, py = cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a)
        s += (f'<ellipse cx="{px:.1f}" cy="{py:.1f}" rx="{r * 0.42:.1f}" ry="{r * 0.3:.1f}" '
              f'transform="rotate({math.degrees(a):.1f} {px:.1f} {py:.1f})" fill="{fill}" stroke="{line}" stroke-width="2"/>')
    return s + f'<circle cx="{cx}" cy="{cy}" r="{r * 0.28:.1f}" fill="{centre}" stroke="{line}" stroke-width="2"/>'


def pattern_marks(kind, box, colour, line, seed):
    """Small marks sewn on a dress: dots, stars, hearts, flowers or stripes inside box."""
    x0, y0, x1, y1 = box
    marks = ""
    pts = []
    k = seed
    for row in range(4):
        for col in range(5):
            k = (k * 1103515245 + 12345) & 0x7FFFFFFF
            jx = (k % 17) - 8
            jy = ((k >> 8) % 13) - 6
            x = x0 + (col + 0.5 + 0.5 * (row % 2)) * (x1 - x0) / 5.5 + jx
            y = y0 + (row + 0.5) * (y1 - y0) / 4 + jy
            pts.append((x, y))
    for x, y in pts:
        if kind == "dots":
            marks += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="4.5" fill="{colour}"/>'
        elif kind == "stars":
            marks += f'<path d="{star(x, y, 7, 3)}" fill="{colour}" stroke="{line}" stroke-width="1.2"/>'
        elif kind == "hearts":
            marks += f'<path d="{heart(x, y, 6)}" fill="{colour}" stroke="{line}" stroke-width="1.2"/>'
        elif kind == "flowers":
            marks += flower(x, y, 12, 5, colour, line, "#fff3a0")
    return marks


# --- skeleton rigs ----------------------------------------------------------------------------
class Rig:
    """A skeleton item drawn in a frame, cropped to `view` (x, y, w, h); the armature's origin
    is the centre of the view, where the game puts the view."""

    def __init__(self, name, view, defs=""):
        self.name, self.view, self.defs = name, view, defs
        self.origin = (view[0] + view[2] / 2, view[1] + view[3] / 2)
        self.bones = [{"name": "root"}]
        self.bone_at = {"root": self.origin}
        self.parts = {}  # part name -> (body, bbox)
        self.slots = []
        self.bone_anims = {}
        self.slot_anims = {}
        self.duration = 48

    def bone(self, name, at, parent="root"):
        px, py = self.bone_at[parent]
        self.bones.append({"name": name, "parent": parent, "x": round(at[0] - px, 1), "y": round(at[1] - py, 1)})
        self.bone_at[name] = at

    def part(self, name, body, bbox, bone="root", slot=None):
        bbox = tuple(int(round(v)) for v in bbox)
        self.parts.setdefault(name, (body, bbox))
        body0, bbox0 = self.parts[name]
        bx, by = self.bone_at[bone]
        cx, cy = bbox[0] + bbox[2] / 2, bbox[1] + bbox[3] / 2
        # A shared part drawn elsewhere: its picture is moved by the slot's offset.
        dx = (bbox[0] - bbox0[0])
        dy = (bbox[1] - bbox0[1])
        self.slots.append({"name": slot or name, "bone": bone, "part": name,
                           "x": round(cx - bx, 1), "y": round(cy - by, 1), "_shift": (dx, dy)})

    def whole(self):
        """Every part in its place (setup pose) as one body in the frame."""
        s = ""
        for slot in self.slots:
            body, bbox = self.parts[slot["part"]]
            dx, dy = slot["_shift"]
            s += f'<g transform="translate({dx} {dy})">{body}</g>' if (dx or dy) else body
        return s

    def write(self, rel_dir):
        d = out(rel_dir + "/parts/x")
        d = os.path.dirname(d)
        for f in os.listdir(d):
            os.remove(os.path.join(d, f))
        for name, (body, (x, y, w, h)) in self.parts.items():
            write(f"{rel_dir}/parts/{name}.svg", svg_doc(w, h, body, self.defs, (x, y, w, h)))
        rig = {
            "name": self.name,
            "frameRate": 24,
            "bones": self.bones,
            "slots": [{k: v for k, v in s.items() if not k.startswith("_")} for s in self.slots],
            "animations": [{"name": "idle", "duration": self.duration, "playTimes": 0,
                            "bones": self.bone_anims, "slots": self.slot_anims}],
        }
        with open(out(f"{rel_dir}/{self.name}.rig.json"), "w") as f:
            json.dump(rig, f, indent=1)
            f.write("\n")


def still(rel, view, body, defs="", margin=(0, 0)):
    """A still picture of `view`, grown by `margin` (x, y) on each side: the game centres a
    picture on its node, so the drawing stays where it was while outlines and hems that reach
    past the node are drawn whole instead of cut by the picture's edge."""
    mx, my = margin
    x, y, w, h = view
    grown = (x - mx, y - my, w + 2 * mx, h + 2 * my)
    write(rel, svg_doc(grown[2], grown[3], body, defs, grown))


def icon(rel, view, body, defs="", size=96, pad=12):
    """A list icon: the item on a soft round card."""
    x, y, w, h = view
    inner = size - 2 * pad
    write(rel, svg_doc(size, size,
                       f'<circle cx="{size / 2}" cy="{size / 2}" r="{size / 2 - 4}" fill="#f4efff" '
                       f'stroke="{NIGHT3}" stroke-width="3.5"/>\n'
                       f'<svg x="{pad}" y="{pad}" width="{inner}" height="{inner}" viewBox="{x} {y} {w} {h}">'
                       f'{body}</svg>', defs))


def tool_picture(rel, view, body, defs=""):
    """A tool of the bar: the category's first item on a lamp-gold badge."""
    x, y, w, h = view
    write(rel, svg_doc(124, 124,
                       f'<circle cx="62" cy="64" r="56" fill="{NIGHT2}" opacity="0.35"/>'
                       f'<circle cx="62" cy="60" r="56" fill="#fff6d8" stroke="{LAMP}" stroke-width="7"/>'
                       f'<circle cx="62" cy="60" r="46" fill="none" stroke="{NIGHT3}" stroke-width="2" opacity="0.5"/>\n'
                       f'<svg x="18" y="16" width="88" height="88" viewBox="{x} {y} {w} {h}">{body}</svg>', defs))


# --- the girl ---------------------------------------------------------------------------------
def girl_head():
    cx, cy, rx, ry = FACE
    return (f'<rect x="{cx - 13}" y="{cy + 45}" width="26" height="60" rx="9" fill="{SKIN_DARK}" stroke="{SKIN_LINE}" stroke-width="3"/>'
            f'<ellipse cx="{cx - rx + 2}" cy="{cy + 8}" rx="13" ry="17" fill="{SKIN}" stroke="{SKIN_LINE}" stroke-width="3"/>'
            f'<ellipse cx="{cx + rx - 2}" cy="{cy + 8}" rx="13" ry="17" fill="{SKIN}" stroke="{SKIN_LINE}" stroke-width="3"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{SKIN}" stroke="{SKIN_LINE}" stroke-width="3.5"/>'
            f'<ellipse cx="{cx - 26}" cy="{cy + 10}" rx="8" ry="10.5" fill="{INK}"/>'
            f'<ellipse cx="{cx + 26}" cy="{cy + 10}" rx="8" ry="10.5" fill="{INK}"/>'
            f'<circle cx="{cx - 23}" cy="{cy + 6}" r="3.2" fill="#fff"/><circle cx="{cx + 29}" cy="{cy + 6}" r="3.2" fill="#fff"/>'
            f'<circle cx="{cx - 28}" cy="{cy + 14}" r="1.4" fill="#fff"/><circle cx="{cx + 24}" cy="{cy + 14}" r="1.4" fill="#fff"/>'
            f'<path d="M{cx - 38},{cy + 2} l-5,-4 M{cx + 38},{cy + 2} l5,-4" stroke="{INK}" stroke-width="2.4" stroke-linecap="round"/>'
            f'<ellipse cx="{cx - 44}" cy="{cy + 28}" rx="11" ry="6.5" fill="#ff9fb6" opacity="0.75"/>'
            f'<ellipse cx="{cx + 44}" cy="{cy + 28}" rx="11" ry="6.5" fill="#ff9fb6" opacity="0.75"/>'
            f'<path d="M{cx - 11},{cy + 33} Q{cx},{cy + 43} {cx + 11},{cy + 33}" fill="none" stroke="#b0505e" stroke-width="3" stroke-linecap="round"/>')


def arm_path(shoulder, elbow, hand, width):
    sx, sy = shoulder
    ex, ey = elbow
    hx, hy = hand
    return (f'<path d="M{sx},{sy} Q{ex},{ey} {hx},{hy}" fill="none" stroke="{SKIN_LINE}" stroke-width="{width + 7}" stroke-linecap="round"/>'
            f'<path d="M{sx},{sy} Q{ex},{ey} {hx},{hy}" fill="none" stroke="{SKIN}" stroke-width="{width}" stroke-linecap="round"/>')


def hand(at, r=13):
    return f'<circle cx="{at[0]}" cy="{at[1]}" r="{r}" fill="{SKIN}" stroke="{SKIN_LINE}" stroke-width="3"/>'


def girl_arms():
    return (arm_path((168, 300), (112, 372), (HAND_R[0] + 6, HAND_R[1] + 8), 20) +
            arm_path((252, 300), (300, 360), (HAND_L[0], HAND_L[1] - 8), 20) + hand(HAND_L) +
            f'<circle cx="168" cy="302" r="14" fill="{SKIN}"/><circle cx="252" cy="302" r="14" fill="{SKIN}"/>')


def girl_leg():
    w, h = LEG_W, LEG_H
    return svg_doc(w, h, f'<path d="M6,0 L30,0 L28,{h - 22} Q18,{h - 2} 8,{h - 22} Z" fill="{SKIN}" stroke="{SKIN_LINE}" '
                         f'stroke-width="3" stroke-linejoin="round"/>')


def write_girl():
    head_view = rect_of("tou")
    still("4/girl/tou.svg", head_view, girl_head())
    still("4/girl/gebo.svg", rect_of("gebo"), girl_arms())
    write("4/girl/shou.svg", svg_doc(34, 34, hand((17, 17), 13)))
    write("4/girl/tui.svg", girl_leg())


# --- hair ----------------------------------------------------------------------------------------
# The back of the hair is hidden where her face, neck and body are: the mask makes it lie behind her.
BODY_MASK_ID = "behind"


def body_mask():
    cx, cy, rx, ry = FACE
    return (f'    <mask id="{BODY_MASK_ID}" maskUnits="userSpaceOnUse" x="0" y="0" width="{GW}" height="{GH}">'
            f'<rect width="{GW}" height="{GH}" fill="#fff"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{rx + 14}" ry="{ry + 2}" fill="#000"/>'
            f'<rect x="{cx - 15}" y="{cy + 30}" width="30" height="80" fill="#000"/>'
            f'<path d="M150,292 L270,292 L262,430 L158,430 Z" fill="#000"/></mask>')


def hair_cap(c, fringe):
    """The hair over the top of her head with a fringe over the forehead."""
    light, mid, line = c
    cx, cy, rx, ry = FACE
    top = cy - ry - 14
    if fringe == "straight":
        edge = f"L{cx + rx - 4},{cy - 20} Q{cx},{cy - 30} {cx - rx + 4},{cy - 20}"
    elif fringe == "scallop":
        edge = (f"L{cx + rx - 4},{cy - 14} Q{cx + 46},{cy - 42} {cx + 28},{cy - 26} Q{cx + 10},{cy - 44} {cx - 6},{cy - 24} "
                f"Q{cx - 24},{cy - 44} {cx - 36},{cy - 22} Q{cx - 56},{cy - 40} {cx - rx + 4},{cy - 14}")
    elif fringe == "side":
        edge = f"L{cx + rx - 2},{cy - 8} Q{cx + 20},{cy - 52} {cx - 40},{cy - 28} Q{cx - 60},{cy - 24} {cx - rx + 4},{cy - 4}"
    else:  # "part": parted in the middle
        edge = (f"L{cx + rx - 2},{cy - 2} Q{cx + 40},{cy - 38} {cx + 4},{cy - ry + 4} "
                f"Q{cx - 40},{cy - 38} {cx - rx + 2},{cy - 2}")
    return (f'<path d="M{cx - rx - 6},{cy - 4} C{cx - rx - 10},{top - 10} {cx + rx + 10},{top - 10} {cx + rx + 6},{cy - 4} '
            f'{edge} Z" fill="url(#hm)" stroke="{line}" {STROKE}/>'
            f'<path d="M{cx - 30},{top + 14} Q{cx},{top + 2} {cx + 30},{top + 14}" fill="none" stroke="{light}" stroke-width="6" '
            f'stroke-linecap="round" opacity="0.8"/>')


def hair_back(c, length, width, wave=0):
    """The mass of hair behind her, `length` below the face centre, `width` to each side."""
    light, mid, line = c
    cx, cy, rx, ry = FACE
    bottom = cy + length
    if wave:
        steps = 5
        hem = ""
        for i in range(steps, -1, -1):
            x = cx - width + 2 * width * i / steps
            hem += f" Q{x + width / steps:.1f},{bottom + wave * (1 if i % 2 else -1):.1f} {x:.1f},{bottom:.1f}"
        hem_path = f"L{cx + width},{bottom}{hem}"
    else:
        hem_path = f"L{cx + width},{bottom} Q{cx},{bottom + 16} {cx - width},{bottom}"
    return (f'<path d="M{cx - width + 6},{cy - 10} C{cx - width},{cy - ry - 40} {cx + width},{cy - ry - 40} {cx + width - 6},{cy - 10} '
            f'{hem_path} Z" fill="url(#hb)" stroke="{line}" {STROKE} mask="url(#{BODY_MASK_ID})"/>')


def hair_defs(c):
    light, mid, line = c
    return grad("hm", light, mid) + "\n" + grad("hb", mid, line) + "\n" + body_mask()


def lock(x, y, length, width, c, curl=0):
    """A lock or a tail hanging from (x, y)."""
    light, mid, line = c
    return (f'<path d="M{x - width / 2},{y} C{x - width / 2 - curl},{y + length * 0.5} {x - width / 3},{y + length * 0.9} {x},{y + length} '
            f'C{x + width / 3},{y + length * 0.9} {x + width / 2 + curl},{y + length * 0.5} {x + width / 2},{y} Z" '
            f'fill="url(#hm)" stroke="{line}" {STROKE}/>'
            f'<path d="M{x},{y + 10} Q{x + curl / 2 + 3},{y + length * 0.5} {x},{y + length - 14}" fill="none" stroke="{line}" '
            f'stroke-width="2" opacity="0.4"/>')


def bobble(x, y, r, colour):
    light, mid, line = PAL[colour]
    return f'<circle cx="{x}" cy="{y}" r="{r}" fill="{mid}" stroke="{line}" stroke-width="2.5"/>'


def hair_item(n):
    """(kind, tone, parts): parts are (name, body, bbox, bone, pivot) in G; bone None is the root."""
    cx, cy, rx, ry = FACE
    styles = {
        1: ("golden", "part", [("back", 220, 118, 12)], [("lockL", cx - rx - 6, cy - 6, 150, 34, 6), ("lockR", cx + rx + 6, cy - 6, 150, 34, -6)], []),
        2: ("chestnut", "scallop", [("back", 70, 96, 0)], [("tailL", cx - rx - 18, cy - 36, 170, 44, 10), ("tailR", cx + rx + 18, cy - 36, 170, 44, -10)],
            [("pink", cx - rx - 14, cy - 40), ("pink", cx + rx + 14, cy - 40)]),
        3: ("night", "side", [("back", 60, 92, 0)], [("pony", cx + 74, cy - ry - 10, 230, 52, 30)], [("sky", cx + 70, cy - ry - 8)]),
        4: ("strawberry", "straight", [("back", 80, 92, 0)], [("bunL", cx - 62, cy - ry - 6, 0, 34, 0), ("bunR", cx + 62, cy - ry - 6, 0, 34, 0)],
            [("mint", cx - 44, cy - ry - 20), ("mint", cx + 44, cy - ry - 20)]),
        6: ("ocean", "part", [("back", 235, 124, 14)], [("lockL", cx - rx - 4, cy, 170, 30, 10), ("lockR", cx + rx + 4, cy, 170, 30, -10)], []),
        7: ("ginger", "side", [("back", 60, 90, 0)], [("side", cx + rx + 12, cy - 30, 200, 50, -16)], [("lemon", cx + rx + 8, cy - 32)]),
        8: ("seafoam", "scallop", [("back", 70, 94, 0)], [("braidL", cx - rx - 2, cy + 10, 190, 26, 0), ("braidR", cx + rx + 2, cy + 10, 190, 26, 0)],
            [("coral", cx - rx - 2, cy + 196), ("coral", cx + rx + 2, cy + 196)]),
        5: ("lavender", "straight", [("back", 100, 104, 0)], [], [("lemon", cx + 50, cy - 46)]),
        9: ("moon", "side", [("back", 30, 88, 0)], [("curl", cx - 10, cy - ry - 24, 0, 22, 0)], [("violet", cx + 52, cy - 44)]),
        10: ("honey", "scallop", [("back", 120, 134, 18)], [("puffs", 0, 0, 0, 0, 0)], []),
    }
    return styles[n]


def hair_parts(n):
    tone_name, fringe, backs, extras, bobbles = hair_item(n)
    c = HAIR[tone_name]
    light, mid, line = c
    cx, cy, rx, ry = FACE
    parts = []
    for name, length, width, wave in backs:
        body = hair_back(c, length, width, wave)
        parts.append(("back", body, (cx - width - 4, cy - ry - 40, 2 * width + 8, length + ry + 66), None, None))
    for name, x, y, length, width, curl in extras:
        if name.startswith("tail") or name in ("pony", "side"):
            # Hung from behind her head: the mask keeps them off her face and body.
            body = f'<g mask="url(#{BODY_MASK_ID})">{lock(x, y, length, width, c, curl)}</g>'
            tie = bobbles[0] if bobbles else None
            parts.append((name, body, (x - width - 20, y - 4, 2 * width + 40, length + 10), name, (x, y)))
        elif name.startswith("lock"):
            body = lock(x, y, length, width, c, curl)
            parts.append((name, body, (x - width - 12, y - 4, 2 * width + 24, length + 10), name, (x, y)))
        elif name.startswith("bun"):
            body = (f'<circle cx="{x}" cy="{y}" r="{width}" fill="url(#hm)" stroke="{line}" {STROKE}/>'
                    f'<path d="M{x - 18},{y - 8} Q{x},{y - 22} {x + 18},{y - 8}" fill="none" stroke="{light}" stroke-width="5" stroke-linecap="round"/>')
            parts.append((name, body, (x - width - 4, y - width - 4, 2 * width + 8, 2 * width + 8), name, (x, y + width)))
        elif name.startswith("braid"):
            body = ""
            for i in range(6):
                by = y + 12 + i * 30
                body += (f'<ellipse cx="{x}" cy="{by}" rx="{width * 0.62:.0f}" ry="17" fill="url(#hm)" stroke="{line}" '
                         f'stroke-width="3" transform="rotate({14 if i % 2 else -14} {x} {by})"/>')
            parts.append((name, body, (x - width - 6, y - 10, 2 * width + 12, length + 30), name, (x, y)))
        elif name == "curl":
            body = (f'<path d="M{x - 30},{y + 30} C{x - 40},{y - 10} {x + 20},{y - 26} {x + 26},{y + 4} '
                    f'C{x + 30},{y + 22} {x + 6},{y + 28} {x + 2},{y + 12}" fill="none" stroke="{line}" stroke-width="16" stroke-linecap="round"/>'
                    f'<path d="M{x - 30},{y + 30} C{x - 40},{y - 10} {x + 20},{y - 26} {x + 26},{y + 4} '
                    f'C{x + 30},{y + 22} {x + 6},{y + 28} {x + 2},{y + 12}" fill="none" stroke="{mid}" stroke-width="9" stroke-linecap="round"/>')
            parts.append((name, body, (x - 50, y - 30, 90, 70), None, None))
        elif name == "puffs":
            body = ""
            for i in range(11):
                a = math.radians(200 + i * 14)
                px, py = cx + 112 * math.cos(a) * 1.05, cy - 6 + 100 * math.sin(a)
                body += f'<circle cx="{px:.0f}" cy="{py:.0f}" r="30" fill="url(#hm)" stroke="{line}" {STROKE}/>'
            for side in (-1, 1):
                for i in range(3):
                    body += (f'<circle cx="{cx + side * (rx + 22 - i * 4)}" cy="{cy + 24 + i * 40}" r="26" fill="url(#hm)" '
                             f'stroke="{line}" {STROKE}/>')
            parts.append((name, body, (cx - 150, cy - 140, 300, 290), None, None))
    cap = hair_cap(c, fringe)
    for colour, bx, by in bobbles:
        cap += bobble(bx, by, 10, colour)
    parts.append(("cap", cap, (cx - rx - 20, cy - ry - 40, 2 * rx + 40, ry + 60), None, None))
    return parts, hair_defs(c)


SKELETON_HAIR = (1, 2, 3, 4, 6, 7, 8)


def write_hair():
    view = rect_of("toufa")
    for n in range(1, 11):
        parts, defs = hair_parts(n)
        whole = "".join(p[1] for p in parts)
        # Tails and locks hang behind the cap, the mass of hair behind everything.
        order = sorted(parts, key=lambda p: 0 if p[0] == "back" else (2 if p[0] == "cap" else 1))
        whole = "".join(p[1] for p in order)
        if n in SKELETON_HAIR:
            rig = Rig(f"toufa{n}", view, defs)
            for name, body, bbox, bone, pivot in order:
                if bone:
                    rig.bone(bone, pivot)
                    swing = 5 if name.startswith(("lock", "braid", "tail", "pony", "side")) else 0
                    if swing:
                        side = -1 if name.endswith("L") else 1
                        rig.bone_anims[bone] = {"rotate": [[0, 0], [24, side * swing], [48, 0]]}
                    else:
                        rig.bone_anims[bone] = {"scale": [[0, 1, 1], [24, 1.05, 0.96], [48, 1, 1]]}
                    rig.part(name, body, bbox, bone)
                else:
                    rig.part(name, body, bbox)
            rig.write(f"dragonbone/toufa{n}")
        else:
            still(f"4/1/toufa{n}.svg", view, whole, defs, margin=STILL_HAIR_MARGIN)
        icon_view = (FACE[0] - 130, FACE[1] - 140, 260, 260 if n not in (1, 6) else 300)
        icon(f"4/2/toufa_ui{n}.svg", icon_view, girl_head_silhouette() + whole, defs)
        if n == 1:
            tool_picture("4/3/toufa.svg", icon_view, girl_head_silhouette() + whole, defs)


def girl_head_silhouette():
    """The face under the hair on icons."""
    cx, cy, rx, ry = FACE
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{SKIN}" stroke="{SKIN_LINE}" stroke-width="3.5"/>'
            f'<ellipse cx="{cx - 26}" cy="{cy + 10}" rx="8" ry="10.5" fill="{INK}"/><ellipse cx="{cx + 26}" cy="{cy + 10}" rx="8" ry="10.5" fill="{INK}"/>'
            f'<path d="M{cx - 11},{cy + 33} Q{cx},{cy + 43} {cx + 11},{cy + 33}" fill="none" stroke="#b0505e" stroke-width="3"/>')


# --- dresses ---------------------------------------------------------------------------------------
# (colour, hem style, hem y, hem half-width, pattern, sash colour)
DRESSES = {
    1: ("pink", "scallop", 560, 128, "stars", "lemon"),
    2: ("sky", "straight", 540, 112, "dots", "white"),
    3: ("mint", "tiers", 575, 140, None, "pink"),
    4: ("lilac", "zigzag", 548, 150, "stars", "violet"),
    5: ("lemon", "petals", 555, 134, "flowers", "peach"),
    6: ("coral", "wave", 590, 150, "hearts", "white"),
    7: ("teal", "bell", 545, 122, "dots", "lemon"),
    8: ("rose", "tiers", 560, 120, "hearts", "lilac"),
    9: ("violet", "ballgown", 595, 168, "stars", "gold"),
    10: ("peach", "scallop", 540, 116, "flowers", "mint"),
    11: ("white", "zigzag", 565, 158, "dots", "sky"),
    12: ("gold", "bell", 575, 136, "stars", "rose"),
    13: ("sky", "petals", 560, 142, "hearts", "pink"),
    14: ("mint", "wave", 545, 118, "flowers", "lilac"),
    15: ("pink", "ballgown", 590, 160, "dots", "white"),
    16: ("lilac", "straight", 580, 126, "flowers", "mint"),
}


def skirt_path(style, hem_y, hw, waist=WAIST_Y, ww=44, cx=210):
    top = f"M{cx - ww},{waist} L{cx + ww},{waist}"
    bulge = 1.25 if style in ("bell", "ballgown") else 1.0
    right = f"C{cx + ww + 30 * bulge},{waist + 60} {cx + hw * bulge},{hem_y - 70} {cx + hw},{hem_y}"
    left_up = f"C{cx - hw * bulge},{hem_y - 70} {cx - ww - 30 * bulge},{waist + 60} {cx - ww},{waist}"
    n = 6
    hem = ""
    xs = [cx + hw - 2 * hw * i / n for i in range(n + 1)]
    for i in range(n):
        x0, x1 = xs[i], xs[i + 1]
        xm = (x0 + x1) / 2
        if style in ("scallop", "ballgown"):
            hem += f" Q{xm:.1f},{hem_y + 26} {x1:.1f},{hem_y}"
        elif style == "zigzag":
            hem += f" L{xm:.1f},{hem_y + 24} L{x1:.1f},{hem_y}"
        elif style == "petals":
            hem += f" C{x0 - 4:.1f},{hem_y + 36} {x1 + 4:.1f},{hem_y + 36} {x1:.1f},{hem_y}"
        elif style == "wave":
            hem += f" Q{xm:.1f},{hem_y + (18 if i % 2 else -12)} {x1:.1f},{hem_y}"
        else:
            hem += f" Q{xm:.1f},{hem_y + 10} {x1:.1f},{hem_y}"
    return f"{top} {right}{hem} {left_up} Z"


def dress_parts(n):
    colour, style, hem_y, hw, pattern, sash = DRESSES[n]
    light, mid, line = PAL[colour]
    sl, sm, sline = PAL[sash]
    cx = 210
    outline = skirt_path(style, hem_y, hw)
    defs = (grad("dr", light, mid) + "\n" + grad("bo", mid, light) + "\n" +
            f'    <clipPath id="sk"><path d="{outline}"/></clipPath>')
    skirt = f'<path d="{outline}" fill="url(#dr)" stroke="{line}" {STROKE}/>'
    if style == "tiers":
        for k, frac in enumerate((0.38, 0.7)):
            y = WAIST_Y + (hem_y - WAIST_Y) * frac
            w = 44 + (hw - 44) * frac * 1.05
            skirt += (f'<path d="M{cx - w:.0f},{y:.0f} Q{cx},{y + 22:.0f} {cx + w:.0f},{y:.0f}" fill="none" stroke="{line}" '
                      f'stroke-width="3" opacity="0.8"/>'
                      f'<path d="M{cx - w + 6:.0f},{y + 8:.0f} Q{cx},{y + 28:.0f} {cx + w - 6:.0f},{y + 8:.0f}" fill="none" stroke="{light}" '
                      f'stroke-width="4" opacity="0.9"/>')
    elif style == "ballgown":
        skirt += (f'<path d="M{cx - 20},{WAIST_Y + 10} C{cx - 80},{hem_y - 90} {cx - 60},{hem_y - 20} {cx - 40},{hem_y + 12}" '
                  f'fill="none" stroke="{line}" stroke-width="2.5" opacity="0.5"/>'
                  f'<path d="M{cx + 20},{WAIST_Y + 10} C{cx + 80},{hem_y - 90} {cx + 60},{hem_y - 20} {cx + 40},{hem_y + 12}" '
                  f'fill="none" stroke="{line}" stroke-width="2.5" opacity="0.5"/>')
    else:
        skirt += (f'<path d="M{cx - 16},{WAIST_Y + 20} Q{cx - 40},{hem_y - 60} {cx - 56},{hem_y - 6} '
                  f'M{cx + 16},{WAIST_Y + 20} Q{cx + 40},{hem_y - 60} {cx + 56},{hem_y - 6}" fill="none" stroke="{line}" '
                  f'stroke-width="2.5" opacity="0.45" stroke-linecap="round"/>')
    if pattern:
        marks = pattern_marks(pattern, (cx - hw * 0.8, WAIST_Y + 40, cx + hw * 0.8, hem_y - 10), sl if colour != "white" else sm, sline, n * 7)
        skirt += f'<g clip-path="url(#sk)">{marks}</g>'
    # The bodice with straps, the sash and its bow.
    bodice = (f'<path d="M{cx - 52},{292} Q{cx},{282} {cx + 52},{292} L{cx + 46},{WAIST_Y + 4} Q{cx},{WAIST_Y + 12} {cx - 46},{WAIST_Y + 4} Z" '
              f'fill="url(#bo)" stroke="{line}" {STROKE}/>'
              f'<path d="M{cx - 26},{292} Q{cx},{312} {cx + 26},{292}" fill="{SKIN}" stroke="{line}" stroke-width="3"/>'
              f'<rect x="{cx - 48}" y="{WAIST_Y - 12}" width="96" height="18" rx="8" fill="{sm}" stroke="{sline}" stroke-width="3"/>')
    bow = (f'<path d="M{cx},{WAIST_Y - 3} L{cx - 24},{WAIST_Y - 16} L{cx - 24},{WAIST_Y + 10} Z M{cx},{WAIST_Y - 3} L{cx + 24},{WAIST_Y - 16} '
           f'L{cx + 24},{WAIST_Y + 10} Z" fill="{sm}" stroke="{sline}" stroke-width="3" stroke-linejoin="round"/>'
           f'<circle cx="{cx}" cy="{WAIST_Y - 3}" r="7" fill="{sl}" stroke="{sline}" stroke-width="2.5"/>')
    if n % 3 == 0:
        bodice += f'<path d="{star(cx, 330, 12, 5)}" fill="{sl}" stroke="{sline}" stroke-width="2"/>'
    elif n % 3 == 1:
        bodice += f'<path d="{heart(cx, 330, 10)}" fill="{sl}" stroke="{sline}" stroke-width="2"/>'
    else:
        bodice += f'<circle cx="{cx}" cy="326" r="6" fill="{sl}" stroke="{sline}" stroke-width="2"/><circle cx="{cx}" cy="346" r="6" fill="{sl}" stroke="{sline}" stroke-width="2"/>'
    skirt_box = (cx - hw * 1.3 - 10, WAIST_Y - 4, hw * 2.6 + 20, hem_y - WAIST_Y + 44)
    return [("skirt", skirt, skirt_box), ("bodice", bodice, (cx - 58, 278, 116, WAIST_Y - 262)),
            ("bow", bow, (cx - 30, WAIST_Y - 22, 60, 40))], defs


def write_dresses():
    view = rect_of("lianyiqun")
    for n in range(1, 17):
        parts, defs = dress_parts(n)
        whole = "".join(p[1] for p in parts)
        if n == 9:
            # The flared skirt and its zigzag hem reach past the dress node on three sides.
            still("4/1/yifu9.svg", view, whole, defs, margin=STILL_DRESS_MARGIN)
        else:
            rig = Rig(f"yifu{n}", view, defs)
            rig.bone("skirt", (210, WAIST_Y))
            rig.bone("bow", (210, WAIST_Y - 3))
            rig.part("skirt", parts[0][1], parts[0][2], "skirt")
            rig.part("bodice", parts[1][1], parts[1][2])
            rig.part("bow", parts[2][1], parts[2][2], "bow")
            rig.bone_anims["skirt"] = {"scale": [[0, 1, 1], [24, 1.035, 0.99], [48, 1, 1]],
                                       "rotate": [[0, -1], [24, 1], [48, -1]]}
            rig.bone_anims["bow"] = {"rotate": [[0, -4], [24, 4], [48, -4]]}
            rig.write(f"dragonbone/yifu{n}")
        iv = (50, 270, 320, 340)
        icon(f"4/2/yifu_ui{n}.svg", iv, whole, defs)
        if n == 1:
            tool_picture("4/3/lianyiqun.svg", iv, whole, defs)


# --- wings -----------------------------------------------------------------------------------------
ROOT_WING = (214, 312)
WING_SCALE = 1.15  # the right wing's root; the left one is mirrored about x = 210
# (colour, shape)
WINGS = {
    1: ("pink", "butterfly"), 2: ("teal", "dragonfly"), 3: ("silver", "feather"), 4: ("rose", "heart"),
    5: ("gold", "star"), 6: ("mint", "leaf"), 7: ("sky", "rainbow"), 8: ("lilac", "crystal"),
    9: ("peach", "petal"), 10: ("violet", "cloud"),
}


def wing_right(shape, colour):
    light, mid, line = PAL[colour]
    x, y = ROOT_WING
    fill = 'fill="url(#wg)" fill-opacity="0.9"'
    if shape == "butterfly":
        body = (f'<path d="M{x},{y} C{x + 40},{y - 150} {x + 200},{y - 180} {x + 190},{y - 80} C{x + 186},{y - 30} {x + 100},{y - 10} {x},{y} Z" {fill} stroke="{line}" {STROKE}/>'
                f'<path d="M{x},{y + 4} C{x + 80},{y + 10} {x + 150},{y + 40} {x + 130},{y + 100} C{x + 110},{y + 140} {x + 40},{y + 90} {x},{y + 4} Z" {fill} stroke="{line}" {STROKE}/>'
                f'<circle cx="{x + 130}" cy="{y - 90}" r="18" fill="{light}" stroke="{line}" stroke-width="2.5"/><circle cx="{x + 90}" cy="{y + 60}" r="11" fill="{light}" stroke="{line}" stroke-width="2"/>')
    elif shape == "dragonfly":
        body = (f'<ellipse cx="{x + 100}" cy="{y - 46}" rx="104" ry="30" transform="rotate(-22 {x + 100} {y - 46})" {fill} stroke="{line}" {STROKE}/>'
                f'<ellipse cx="{x + 90}" cy="{y + 30}" rx="92" ry="24" transform="rotate(16 {x + 90} {y + 30})" {fill} stroke="{line}" {STROKE}/>'
                f'<path d="M{x + 10},{y - 8} L{x + 180},{y - 80} M{x + 10},{y + 8} L{x + 160},{y + 52}" stroke="{line}" stroke-width="2" opacity="0.5"/>')
    elif shape == "feather":
        body = ""
        for i in range(5):
            a = math.radians(-60 + i * 22)
            L = 170 - i * 20
            ex, ey = x + L * math.cos(a), y + L * math.sin(a)
            body += (f'<path d="M{x},{y} Q{x + L * 0.5 * math.cos(a - 0.35):.0f},{y + L * 0.5 * math.sin(a - 0.35):.0f} {ex:.0f},{ey:.0f} '
                     f'Q{x + L * 0.6 * math.cos(a + 0.25):.0f},{y + L * 0.6 * math.sin(a + 0.25):.0f} {x},{y} Z" {fill} stroke="{line}" {STROKE}/>')
    elif shape == "heart":
        body = (f'<path d="{heart(x + 96, y - 30, 84)}" transform="rotate(60 {x + 96} {y - 30})" {fill} stroke="{line}" {STROKE}/>'
                f'<path d="{heart(x + 100, y - 36, 34)}" transform="rotate(60 {x + 100} {y - 36})" fill="{light}" opacity="0.8"/>')
    elif shape == "star":
        body = (f'<path d="{star(x + 100, y - 40, 100, 44, 5, -70)}" {fill} stroke="{line}" {STROKE}/>'
                f'<path d="{star(x + 100, y - 40, 36, 16, 5, -70)}" fill="{light}" stroke="{line}" stroke-width="2"/>')
    elif shape == "leaf":
        body = (f'<path d="M{x},{y} C{x + 40},{y - 160} {x + 190},{y - 150} {x + 200},{y - 130} C{x + 180},{y - 40} {x + 80},{y + 20} {x},{y} Z" {fill} stroke="{line}" {STROKE}/>'
                f'<path d="M{x},{y} Q{x + 110},{y - 80} {x + 196},{y - 128} M{x + 60},{y - 40} l10,-40 M{x + 110},{y - 72} l14,-40 M{x + 60},{y - 40} l30,10 M{x + 110},{y - 72} l34,8" '
                f'fill="none" stroke="{line}" stroke-width="2.5" opacity="0.6"/>')
    elif shape == "rainbow":
        body = ""
        for k, col in enumerate(("coral", "lemon", "mint", "sky", "violet")):
            r = 170 - k * 26
            body += (f'<path d="M{x},{y} A{r},{r} 0 0 1 {x + r * 0.94:.0f},{y - r * 0.34:.0f} L{x},{y} Z" fill="{PAL[col][1]}" '
                     f'stroke="{PAL[col][2]}" stroke-width="3" transform="rotate(-48 {x} {y})"/>')
    elif shape == "crystal":
        body = (f'<path d="M{x},{y} L{x + 60},{y - 150} L{x + 160},{y - 130} L{x + 200},{y - 50} L{x + 150},{y + 40} L{x + 60},{y + 70} Z" {fill} stroke="{line}" {STROKE}/>'
                f'<path d="M{x},{y} L{x + 160},{y - 130} M{x},{y} L{x + 200},{y - 50} M{x},{y} L{x + 150},{y + 40}" stroke="{light}" stroke-width="4" opacity="0.9"/>')
    elif shape == "petal":
        body = ""
        for a, L in ((-50, 170), (-10, 150), (30, 120)):
            t = math.radians(a)
            px, py = x + L / 2 * math.cos(t), y + L / 2 * math.sin(t)
            body += (f'<ellipse cx="{px:.0f}" cy="{py:.0f}" rx="{L / 2:.0f}" ry="{L / 4.2:.0f}" transform="rotate({a} {px:.0f} {py:.0f})" '
                     f'{fill} stroke="{line}" {STROKE}/>')
    else:  # cloud
        body = ""
        for k, (dx, dy, r) in enumerate(((50, -60, 50), (110, -110, 54), (170, -70, 46), (130, -10, 50), (60, 20, 40))):
            body += f'<circle cx="{x + dx}" cy="{y + dy}" r="{r}" {fill} stroke="{line}" {STROKE}/>'
        body += f'<path d="{star(x + 110, y - 70, 22, 9)}" fill="{PAL["gold"][1]}" stroke="{PAL["gold"][2]}" stroke-width="2"/>'
    return body


def write_wings():
    view = rect_of("chibang")
    for n in range(1, 11):
        colour, shape = WINGS[n]
        light, mid, line = PAL[colour]
        defs = grad("wg", light, mid, vertical=False)
        rx, ry = ROOT_WING
        right = (f'<g transform="translate({rx} {ry}) scale({WING_SCALE}) translate({-rx} {-ry})">'
                 f'{wing_right(shape, colour)}</g>')
        left = f'<g transform="translate(420 0) scale(-1 1)">{right}</g>'
        rig = Rig(f"chibang{n}", view, defs)
        rx, ry = ROOT_WING
        rig.bone("wingL", (420 - rx, ry))
        rig.bone("wingR", (rx, ry))
        x0, y0, w, h = view
        rig.part("left", left, (x0, y0, w // 2 + 2, h), "wingL")
        rig.part("right", right, (x0 + w // 2 - 2, y0, w // 2 + 2, h), "wingR")
        beat = [[0, 1, 1], [6, 0.78, 0.97], [12, 1, 1]]
        rig.duration = 24
        rig.bone_anims["wingR"] = {"scale": beat + [[18, 0.78, 0.97], [24, 1, 1]],
                                   "rotate": [[0, 0], [6, -6], [12, 0], [18, -6], [24, 0]]}
        rig.bone_anims["wingL"] = {"scale": beat + [[18, 0.78, 0.97], [24, 1, 1]],
                                   "rotate": [[0, 0], [6, 6], [12, 0], [18, 6], [24, 0]]}
        rig.write(f"dragonbone/chibang{n}")
        body = left + right
        close = (x0 + 20, y0 + 30, w - 40, h - 80)
        icon(f"4/2/chibang_ui{n}.svg", close, body, defs)
        if n == 1:
            tool_picture("4/3/chibang.svg", close, body, defs)


# --- sparkles ----------------------------------------------------------------------------------------
# (colour, shape): twinkles around her, never over her face.
SPARKLES = {
    1: ("gold", "star"), 2: ("pink", "heart"), 3: ("sky", "bubble"), 4: ("white", "snow"),
    5: ("lilac", "diamond"), 6: ("mint", "flower"), 7: ("lemon", "moon"), 8: ("coral", "note"),
}
SPOTS = [(40, 120), (372, 96), (24, 300), (396, 260), (58, 470), (366, 430), (30, 620), (390, 610),
         (120, 60), (300, 40), (210, 660), (140, 700)]


def sparkle_shape(shape, colour, x, y, r):
    light, mid, line = PAL[colour]
    if shape == "star":
        return f'<path d="{star(x, y, r, r * 0.42)}" fill="{mid}" stroke="{line}" stroke-width="2.5" stroke-linejoin="round"/>'
    if shape == "heart":
        return f'<path d="{heart(x, y, r * 0.8)}" fill="{mid}" stroke="{line}" stroke-width="2.5"/>'
    if shape == "bubble":
        return (f'<circle cx="{x}" cy="{y}" r="{r}" fill="{light}" fill-opacity="0.6" stroke="{line}" stroke-width="2.5"/>'
                f'<path d="M{x - r * 0.5},{y - r * 0.2} A{r * 0.55},{r * 0.55} 0 0 1 {x - r * 0.1},{y - r * 0.55}" fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round"/>')
    if shape == "snow":
        s = ""
        for k in range(3):
            a = math.radians(k * 60)
            s += (f'<line x1="{x - r * math.cos(a):.1f}" y1="{y - r * math.sin(a):.1f}" x2="{x + r * math.cos(a):.1f}" '
                  f'y2="{y + r * math.sin(a):.1f}" stroke="{line}" stroke-width="7" stroke-linecap="round"/>'
                  f'<line x1="{x - r * math.cos(a):.1f}" y1="{y - r * math.sin(a):.1f}" x2="{x + r * math.cos(a):.1f}" '
                  f'y2="{y + r * math.sin(a):.1f}" stroke="{mid}" stroke-width="3.5" stroke-linecap="round"/>')
        return s
    if shape == "diamond":
        return (f'<path d="M{x},{y - r} L{x + r * 0.7},{y} L{x},{y + r} L{x - r * 0.7},{y} Z" fill="{mid}" stroke="{line}" stroke-width="2.5" stroke-linejoin="round"/>'
                f'<path d="M{x},{y - r * 0.6} L{x + r * 0.3},{y} L{x},{y + r * 0.2}" fill="{light}"/>')
    if shape == "flower":
        return flower(x, y, r * 1.1, 5, mid, line, PAL["lemon"][1])
    if shape == "moon":
        return (f'<path d="M{x + r * 0.2},{y - r} A{r},{r} 0 1 0 {x + r * 0.2},{y + r} A{r * 0.75},{r * 0.75} 0 1 1 {x + r * 0.2},{y - r} Z" '
                f'fill="{mid}" stroke="{line}" stroke-width="2.5" stroke-linejoin="round"/>')
    # note
    return (f'<ellipse cx="{x - r * 0.3}" cy="{y + r * 0.55}" rx="{r * 0.42}" ry="{r * 0.32}" fill="{mid}" stroke="{line}" stroke-width="2.5"/>'
            f'<path d="M{x + r * 0.1},{y + r * 0.5} L{x + r * 0.1},{y - r} Q{x + r * 0.6},{y - r * 0.6} {x + r * 0.7},{y - r * 0.1}" fill="none" stroke="{line}" stroke-width="3.5" stroke-linecap="round"/>')


def write_sparkles():
    view = rect_of("lizi")
    x0, y0, w, h = view
    for n in range(1, 9):
        colour, shape = SPARKLES[n]
        rig = Rig(f"lizi{n}", view)
        rig.duration = 48
        whole = ""
        for i, (sx, sy) in enumerate(SPOTS):
            big = i % 3 != 2
            r = 17 if big else 11
            part = "big" if big else "small"
            gx, gy = x0 + sx, y0 + sy
            body = sparkle_shape(shape, colour, gx, gy, r)
            whole += body
            bone = f"s{i}"
            rig.bone(bone, (gx, gy))
            rig.part(part, body, (gx - r - 4, gy - r - 4, 2 * r + 8, 2 * r + 8), bone, slot=f"spark{i}")
            phase = (i * 7) % 48
            keys = sorted({0, phase, (phase + 24) % 48, 48})
            def at(f):
                d = min((f - phase) % 48, (phase - f) % 48) / 24.0
                return d
            rig.bone_anims[bone] = {"scale": [[f, round(0.55 + 0.6 * (1 - at(f)), 2), round(0.55 + 0.6 * (1 - at(f)), 2)] for f in keys],
                                    "translate": [[0, 0, 0], [24, 0, -10], [48, 0, 0]],
                                    "rotate": [[0, 0], [48, 40 if shape in ("star", "snow", "flower") else 0]]}
            rig.slot_anims[f"spark{i}"] = {"alpha": [[f, int(round(35 + 65 * (1 - at(f))))] for f in keys]}
        rig.write(f"dragonbone/lizi{n}")
        # The icon shows a few of them close together.
        sample = "".join(sparkle_shape(shape, colour, px, py, r) for px, py, r in ((40, 40, 22), (78, 30, 14), (70, 74, 18), (28, 84, 11)))
        icon(f"4/2/lizi_ui{n}.svg", (0, 0, 110, 110), sample)
        if n == 1:
            tool_picture("4/3/lizi.svg", (0, 0, 110, 110), sample)


# --- shoes -----------------------------------------------------------------------------------------
# (colour, style); drawn as the left shoe (toe to the viewer's right), mirrored for the right.
SHOES = {
    1: ("pink", "ballet"), 2: ("coral", "maryjane"), 3: ("sky", "boot"), 4: ("mint", "sneaker"),
    5: ("gold", "star"), 6: ("peach", "sandal"), 7: ("teal", "rainboot"), 8: ("lilac", "glass"),
    9: ("rose", "pompom"), 10: ("violet", "furboot"),
}


def shoe_body(n):
    colour, style = SHOES[n]
    light, mid, line = PAL[colour]
    base = (f'<path d="M14,22 Q12,44 28,45 L70,45 Q82,44 80,34 Q78,24 58,22 Z" fill="{mid}" stroke="{line}" {STROKE}/>'
            f'<path d="M18,40 L76,40" stroke="{line}" stroke-width="3" opacity="0.5"/>')
    if style in ("boot", "rainboot", "furboot"):
        base = (f'<path d="M16,4 L42,4 L44,24 Q76,24 80,36 Q82,45 70,46 L28,46 Q12,46 14,30 Z" fill="{mid}" stroke="{line}" {STROKE}/>'
                f'<path d="M18,40 L76,40" stroke="{line}" stroke-width="3" opacity="0.5"/>')
    deco = {
        "ballet": f'<path d="M40,24 l-9,-7 0,14 Z M40,24 l9,-7 0,14 Z" fill="{light}" stroke="{line}" stroke-width="2"/>',
        "maryjane": f'<path d="M30,24 Q42,14 54,24" fill="none" stroke="{line}" stroke-width="5"/><circle cx="54" cy="24" r="3.5" fill="{PAL["gold"][1]}"/>',
        "boot": f'<path d="M16,12 L42,12" stroke="{light}" stroke-width="5"/><circle cx="30" cy="24" r="3" fill="{light}"/><circle cx="30" cy="33" r="3" fill="{light}"/>',
        "sneaker": f'<path d="M14,38 L80,38 L80,45 L16,45 Z" fill="#fff" stroke="{line}" stroke-width="2.5"/><path d="M44,24 l6,6 M52,24 l6,6 M60,25 l5,5" stroke="#fff" stroke-width="3"/>',
        "star": f'<path d="{star(58, 30, 10, 4.5)}" fill="{light}" stroke="{line}" stroke-width="2"/><path d="M70,45 L72,49 L60,49 Z" fill="{line}"/>',
        "sandal": f'<path d="M26,24 L26,45 M44,22 L44,45" stroke="{line}" stroke-width="4"/>' + flower(56, 26, 14, 5, light, line, PAL["lemon"][1]),
        "rainboot": f'<path d="M16,10 L42,10" stroke="{light}" stroke-width="6"/><path d="{heart(30, 28, 7)}" fill="{light}" stroke="{line}" stroke-width="2"/>',
        "glass": f'<path d="M20,26 L70,26" stroke="#fff" stroke-width="3" opacity="0.8"/><path d="{star(32, 32, 6, 2.5, 4)}" fill="#fff"/><path d="{star(60, 34, 5, 2, 4)}" fill="#fff"/>',
        "pompom": f'<circle cx="58" cy="22" r="10" fill="{light}" stroke="{line}" stroke-width="2.5"/>',
        "furboot": f'<ellipse cx="29" cy="8" rx="17" ry="8" fill="#fff" stroke="{line}" stroke-width="2.5"/><path d="M56,36 l4,-8 4,8" fill="none" stroke="{light}" stroke-width="3"/>',
    }[style]
    return base + deco


def write_shoes():
    for n in range(1, 11):
        body = shoe_body(n)
        shoe = (0, 0, SHOE_W, SHOE_H)
        still(f"4/1/zuo{n}.svg", shoe, body, margin=STILL_SHOE_MARGIN)
        still(f"4/1/you{n}.svg", shoe, f'<g transform="translate({SHOE_W} 0) scale(-1 1)">{body}</g>',
              margin=STILL_SHOE_MARGIN)
        icon(f"4/2/xie_ui{n}.svg", (4, -14, 78, 78), body)
        if n == 1:
            tool_picture("4/3/xiezi.svg", (4, -14, 78, 78), body)


# --- headwear -----------------------------------------------------------------------------------------
TOUSHI = {
    1: ("gold", "crown"), 2: ("silver", "tiara"), 3: ("pink", "bow"), 4: ("mint", "wreath"),
    5: ("lemon", "starband"), 6: ("coral", "hearts"), 7: ("lilac", "ears"), 8: ("sky", "butterfly"),
    9: ("violet", "cone"), 10: ("white", "moonband"),
}


def toushi_body(n):
    colour, style = TOUSHI[n]
    light, mid, line = PAL[colour]
    cx = 210
    y = 112  # where it sits on her hair
    band = f'<path d="M{cx - 78},{y + 26} Q{cx},{y - 24} {cx + 78},{y + 26}" fill="none" stroke="{line}" stroke-width="12" stroke-linecap="round"/>' \
           f'<path d="M{cx - 78},{y + 26} Q{cx},{y - 24} {cx + 78},{y + 26}" fill="none" stroke="{mid}" stroke-width="6" stroke-linecap="round"/>'
    if style == "crown":
        return (f'<path d="M{cx - 52},{y + 6} L{cx - 60},{y - 50} L{cx - 28},{y - 22} L{cx},{y - 62} L{cx + 28},{y - 22} L{cx + 60},{y - 50} L{cx + 52},{y + 6} Q{cx},{y - 6} {cx - 52},{y + 6} Z" '
                f'fill="{mid}" stroke="{line}" {STROKE}/><circle cx="{cx}" cy="{y - 14}" r="8" fill="{PAL["coral"][1]}" stroke="{line}" stroke-width="2"/>'
                f'<circle cx="{cx - 60}" cy="{y - 52}" r="6" fill="{light}" stroke="{line}" stroke-width="2"/><circle cx="{cx + 60}" cy="{y - 52}" r="6" fill="{light}" stroke="{line}" stroke-width="2"/>'
                f'<circle cx="{cx}" cy="{y - 64}" r="6" fill="{light}" stroke="{line}" stroke-width="2"/>')
    if style == "tiara":
        return (band + f'<path d="M{cx - 44},{y - 4} Q{cx - 22},{y - 30} {cx},{y - 46} Q{cx + 22},{y - 30} {cx + 44},{y - 4} Q{cx},{y - 16} {cx - 44},{y - 4} Z" '
                f'fill="{mid}" stroke="{line}" {STROKE}/><path d="M{cx},{y - 36} L{cx + 10},{y - 22} L{cx},{y - 8} L{cx - 10},{y - 22} Z" fill="{PAL["sky"][1]}" stroke="{line}" stroke-width="2"/>')
    if style == "bow":
        bx, by = cx + 30, y - 14
        return (f'<path d="M{bx},{by} C{bx - 80},{by - 70} {bx - 80},{by + 50} {bx},{by} Z" fill="{mid}" stroke="{line}" {STROKE}/>'
                f'<path d="M{bx},{by} C{bx + 80},{by - 70} {bx + 80},{by + 50} {bx},{by} Z" fill="{mid}" stroke="{line}" {STROKE}/>'
                f'<path d="M{bx - 8},{by + 6} L{bx - 22},{by + 40} M{bx + 8},{by + 6} L{bx + 22},{by + 40}" stroke="{line}" stroke-width="9" stroke-linecap="round"/>'
                f'<path d="M{bx - 8},{by + 6} L{bx - 22},{by + 40} M{bx + 8},{by + 6} L{bx + 22},{by + 40}" stroke="{mid}" stroke-width="4" stroke-linecap="round"/>'
                f'<circle cx="{bx}" cy="{by}" r="13" fill="{light}" stroke="{line}" stroke-width="3"/>')
    if style == "wreath":
        s = ""
        for i in range(7):
            a = math.radians(200 + i * 23.3)
            s += flower(cx + 82 * math.cos(a), y + 50 + 70 * math.sin(a), 18, 5,
                        PAL[("pink", "lemon", "white", "lilac")[i % 4]][1], line, PAL["gold"][1])
        return f'<path d="M{cx - 84},{y + 24} Q{cx},{y - 44} {cx + 84},{y + 24}" fill="none" stroke="{line}" stroke-width="8"/>' + s
    if style == "starband":
        return band + f'<path d="{star(cx, y - 26, 30, 13)}" fill="{mid}" stroke="{line}" {STROKE}/>' \
                      f'<path d="{star(cx - 40, y - 12, 14, 6)}" fill="{light}" stroke="{line}" stroke-width="2"/><path d="{star(cx + 40, y - 12, 14, 6)}" fill="{light}" stroke="{line}" stroke-width="2"/>'
    if style == "hearts":
        return (f'<path d="{heart(cx - 52, y - 6, 18)}" fill="{mid}" stroke="{line}" stroke-width="3"/>'
                f'<path d="{heart(cx - 24, y - 22, 14)}" fill="{light}" stroke="{line}" stroke-width="3"/>'
                f'<path d="{heart(cx + 30, y - 20, 12)}" fill="{mid}" stroke="{line}" stroke-width="3"/>')
    if style == "ears":
        return (band + f'<path d="M{cx - 66},{y + 8} L{cx - 58},{y - 50} L{cx - 22},{y - 16} Z" fill="{mid}" stroke="{line}" {STROKE}/>'
                f'<path d="M{cx + 66},{y + 8} L{cx + 58},{y - 50} L{cx + 22},{y - 16} Z" fill="{mid}" stroke="{line}" {STROKE}/>'
                f'<path d="M{cx - 54},{y - 4} L{cx - 52},{y - 32} L{cx - 34},{y - 14} Z M{cx + 54},{y - 4} L{cx + 52},{y - 32} L{cx + 34},{y - 14} Z" fill="{PAL["pink"][1]}"/>')
    if style == "butterfly":
        bx, by = cx + 46, y - 18
        return (f'<ellipse cx="{bx - 20}" cy="{by - 10}" rx="22" ry="16" transform="rotate(-30 {bx - 20} {by - 10})" fill="{mid}" stroke="{line}" stroke-width="3"/>'
                f'<ellipse cx="{bx + 20}" cy="{by - 10}" rx="22" ry="16" transform="rotate(30 {bx + 20} {by - 10})" fill="{mid}" stroke="{line}" stroke-width="3"/>'
                f'<ellipse cx="{bx - 14}" cy="{by + 14}" rx="13" ry="10" fill="{light}" stroke="{line}" stroke-width="3"/>'
                f'<ellipse cx="{bx + 14}" cy="{by + 14}" rx="13" ry="10" fill="{light}" stroke="{line}" stroke-width="3"/>'
                f'<rect x="{bx - 4}" y="{by - 20}" width="8" height="42" rx="4" fill="{line}"/>')
    if style == "cone":
        return (f'<path d="M{cx - 36},{y + 2} L{cx + 14},{y - 66} L{cx + 40},{y + 2} Q{cx},{y + 12} {cx - 36},{y + 2} Z" fill="{mid}" stroke="{line}" {STROKE}/>'
                f'<path d="M{cx - 18},{y - 20} L{cx + 28},{y - 24} M{cx - 2},{y - 44} L{cx + 22},{y - 46}" stroke="{PAL["lemon"][1]}" stroke-width="6"/>'
                f'<circle cx="{cx + 14}" cy="{y - 68}" r="10" fill="{PAL["pink"][1]}" stroke="{line}" stroke-width="2.5"/>')
    # moonband
    s = band.replace(mid, PAL["lilac"][1])
    for i in range(7):
        a = math.radians(205 + i * 21.5)
        s += f'<circle cx="{cx + 80 * math.cos(a):.0f}" cy="{y + 50 + 66 * math.sin(a):.0f}" r="6" fill="{light}" stroke="{line}" stroke-width="2"/>'
    return s + (f'<path d="M{cx + 6},{y - 56} A26,26 0 1 0 {cx + 6},{y - 4} A20,20 0 1 1 {cx + 6},{y - 56} Z" fill="{PAL["lemon"][1]}" '
                f'stroke="{PAL["lemon"][2]}" stroke-width="3"/>')


def write_headwear():
    view = rect_of("toushi")
    for n in range(1, 11):
        body = toushi_body(n)
        still(f"4/1/toushi{n}.svg", view, body)
        # The icons close in on the headwear itself.
        close = (view[0] + 20, view[1] + 10, view[2] - 40, view[3] - 30)
        icon(f"4/2/toushi_ui{n}.svg", close, body)
        if n == 1:
            tool_picture("4/3/toushi.svg", close, body)


# --- hand-held items ----------------------------------------------------------------------------------
MOFA = {
    1: ("gold", "starwand"), 2: ("rose", "heartwand"), 3: ("lemon", "daisy"), 4: ("pink", "lollipop"),
    5: ("sky", "balloon"), 6: ("mint", "parasol"), 7: ("violet", "moonstaff"), 8: ("coral", "ribbon"),
    9: ("lilac", "mirror"), 10: ("teal", "orb"),
}


def mofa_body(n):
    colour, style = MOFA[n]
    light, mid, line = PAL[colour]
    gx, gy = ITEM_GRIP
    stick = (f'<rect x="{gx - 5}" y="60" width="10" height="126" rx="5" fill="{PAL["white"][1]}" stroke="{line}" stroke-width="3"/>')
    top = 44
    if style == "starwand":
        return stick + f'<path d="{star(gx, top, 36, 15)}" fill="{mid}" stroke="{line}" {STROKE}/><circle cx="{gx - 8}" cy="{top - 6}" r="4" fill="#fff"/>'
    if style == "heartwand":
        return stick + f'<path d="{heart(gx, top, 30)}" fill="{mid}" stroke="{line}" {STROKE}/><path d="{heart(gx, top, 12)}" fill="{light}"/>'
    if style == "daisy":
        return (f'<path d="M{gx},60 L{gx},186" stroke="{PAL["mint"][2]}" stroke-width="9" stroke-linecap="round"/>'
                f'<path d="M{gx},120 q24,-18 30,-6 q-12,16 -30,6" fill="{PAL["mint"][1]}" stroke="{PAL["mint"][2]}" stroke-width="2.5"/>'
                + flower(gx, top, 44, 8, "#fff", line, mid))
    if style == "lollipop":
        return (stick + f'<circle cx="{gx}" cy="{top}" r="34" fill="{light}" stroke="{line}" {STROKE}/>'
                f'<path d="M{gx},{top} m0,-4 a4,4 0 1 1 0,8 a10,10 0 1 1 0,-20 a16,16 0 1 1 0,32 a22,22 0 1 1 0,-44" fill="none" stroke="{mid}" stroke-width="6"/>')
    if style == "balloon":
        return (f'<path d="M{gx},{gy + 30} Q{gx + 12},{gy - 20} {gx - 4},78" fill="none" stroke="{line}" stroke-width="2.5"/>'
                f'<ellipse cx="{gx}" cy="40" rx="34" ry="40" fill="{mid}" stroke="{line}" {STROKE}/><path d="M{gx - 6},80 L{gx + 6},80 L{gx},72 Z" fill="{mid}" stroke="{line}" stroke-width="2.5"/>'
                f'<ellipse cx="{gx - 12}" cy="26" rx="7" ry="11" fill="#fff" opacity="0.7"/>')
    if style == "parasol":
        return (f'<path d="M{gx},30 L{gx},176 Q{gx},188 {gx - 12},184" fill="none" stroke="{line}" stroke-width="6" stroke-linecap="round"/>'
                f'<path d="M{gx - 44},66 Q{gx},-6 {gx + 44},66 Q{gx + 30},56 {gx + 15},66 Q{gx},56 {gx - 15},66 Q{gx - 30},56 {gx - 44},66 Z" fill="{mid}" stroke="{line}" {STROKE}/>'
                f'<path d="M{gx},16 L{gx},66 M{gx - 18},30 L{gx - 15},66 M{gx + 18},30 L{gx + 15},66" stroke="{light}" stroke-width="3"/>')
    if style == "moonstaff":
        return (stick + f'<path d="M{gx + 8},{top - 34} A34,34 0 1 0 {gx + 8},{top + 34} A26,26 0 1 1 {gx + 8},{top - 34} Z" fill="{PAL["lemon"][1]}" stroke="{PAL["lemon"][2]}" {STROKE}/>'
                f'<circle cx="{gx + 18}" cy="{top - 4}" r="7" fill="{mid}" stroke="{line}" stroke-width="2"/>')
    if style == "ribbon":
        return (stick + f'<path d="M{gx},62 C{gx + 50},40 {gx - 40},20 {gx + 20},4 C{gx + 40},0 {gx + 40},20 {gx + 30},34 C{gx + 10},60 {gx - 36},40 {gx - 30},80" '
                f'fill="none" stroke="{mid}" stroke-width="10" stroke-linecap="round"/><circle cx="{gx}" cy="60" r="8" fill="{PAL["gold"][1]}" stroke="{line}" stroke-width="2.5"/>')
    if style == "mirror":
        return (f'<rect x="{gx - 7}" y="80" width="14" height="106" rx="7" fill="{mid}" stroke="{line}" stroke-width="3"/>'
                f'<ellipse cx="{gx}" cy="{top}" rx="36" ry="42" fill="{mid}" stroke="{line}" {STROKE}/><ellipse cx="{gx}" cy="{top}" rx="25" ry="31" fill="{PAL["sky"][0]}" stroke="{line}" stroke-width="2.5"/>'
                f'<path d="M{gx - 12},{top - 14} l10,-8 M{gx - 12},{top} l18,-14" stroke="#fff" stroke-width="3.5" stroke-linecap="round"/>')
    # orb
    return (stick + f'<path d="M{gx - 16},74 L{gx + 16},74 L{gx + 22},60 L{gx - 22},60 Z" fill="{PAL["gold"][1]}" stroke="{line}" stroke-width="3"/>'
            f'<circle cx="{gx}" cy="{top - 6}" r="30" fill="{light}" stroke="{line}" {STROKE}/><circle cx="{gx}" cy="{top - 6}" r="18" fill="{mid}" opacity="0.7"/>'
            f'<circle cx="{gx - 10}" cy="{top - 16}" r="6" fill="#fff"/>')


def write_items():
    for n in range(1, 11):
        body = mofa_body(n)
        still(f"4/1/mofa{n}.svg", (0, 0, ITEM_W, ITEM_H), body, margin=STILL_ITEM_MARGIN)
        icon(f"4/2/shouchi_ui{n}.svg", (-50, 0, 190, 190), body)
        if n == 1:
            tool_picture("4/3/shouchi.svg", (-50, 0, 190, 190), body)


# --- the scene's backdrop and the tool bar ------------------------------------------------------------
def write_backdrop():
    defs = (grad("wall", NIGHT, NIGHT3) + "\n" + grad("curtain", "#8a5bd6", "#4b2f92", vertical=False) + "\n" +
            '    <radialGradient id="spot" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffe7a0" stop-opacity="0.55"/>'
            '<stop offset="1" stop-color="#ffe7a0" stop-opacity="0"/></radialGradient>\n'
            '    <pattern id="paper" width="68" height="68" patternUnits="userSpaceOnUse">'
            f'<path d="{star(34, 34, 9, 4)}" fill="{NIGHT3}" opacity="0.6"/><circle cx="6" cy="8" r="3" fill="{NIGHT3}" opacity="0.5"/></pattern>')
    body = (f'<rect width="680" height="1024" fill="url(#wall)"/><rect width="680" height="800" fill="url(#paper)"/>'
            # a round window with the moon, high up
            f'<circle cx="340" cy="200" r="110" fill="#2a2660" stroke="{LAMP}" stroke-width="8"/>'
            f'<path d="M360 130 A56 56 0 1 0 380 250 A44 44 0 1 1 360 130 Z" fill="{LAMP2}"/>'
            f'<path d="M230 200 L450 200 M340 90 L340 310" stroke="{LAMP}" stroke-width="5" opacity="0.7"/>'
            # the stage under her with its light
            f'<ellipse cx="300" cy="600" rx="300" ry="380" fill="url(#spot)"/>'
            f'<rect y="800" width="680" height="224" fill="#3e3278"/><rect y="792" width="680" height="14" fill="#2a2660"/>'
            f'<ellipse cx="300" cy="840" rx="230" ry="44" fill="#c6a0ff" stroke="#6e4ab8" stroke-width="5"/>'
            f'<ellipse cx="300" cy="832" rx="200" ry="30" fill="#ebdcff" opacity="0.8"/>'
            # curtains at both sides and a valance with tassels
            f'<path d="M0 0 L110 0 Q70 300 120 560 Q60 700 0 760 Z" fill="url(#curtain)" stroke="#2e1d66" stroke-width="4"/>'
            f'<path d="M680 0 L570 0 Q610 300 560 560 Q620 700 680 760 Z" fill="url(#curtain)" stroke="#2e1d66" stroke-width="4"/>'
            f'<path d="M0 0 L680 0 L680 50 Q620 90 560 50 Q500 90 440 50 Q380 90 320 50 Q260 90 200 50 Q140 90 80 50 Q40 80 0 50 Z" fill="#6e4ab8" stroke="#2e1d66" stroke-width="4"/>'
            f'<circle cx="120" cy="560" r="12" fill="{LAMP}"/><circle cx="560" cy="560" r="12" fill="{LAMP}"/>')
    write("4/bj.svg", svg_doc(680, 1024, body, defs))


def write_tool_bar():
    body = (f'<path d="M0 40 Q340 0 680 40 L680 170 L0 170 Z" fill="{NIGHT2}" opacity="0.92"/>'
            f'<path d="M0 40 Q340 0 680 40" fill="none" stroke="{LAMP}" stroke-width="6"/>'
            f'<path d="M0 52 Q340 14 680 52" fill="none" stroke="{NIGHT3}" stroke-width="3"/>')
    write("4/3/tool_bg.svg", svg_doc(680, 170, body))


# --- layouts ----------------------------------------------------------------------------------------
def node(name, pos, size, **kw):
    n = {"name": name, "position": pos, "size": size, "anchor": [0.5, 0.5]}
    n.update(kw)
    return n


def sprite(name, picture, pos, **kw):
    n = {"type": "sprite", "name": name, "picture": picture, "position": pos}
    n.update(kw)
    return n


def write_layouts():
    # The girl: every decoration node is a direct child of "girl", drawn in this order.
    leg_x = {"tui_you": 190, "tui_zuo": 230}
    shoe_at = [LEG_W // 2, 16]
    shoe = node("xie", shoe_at, [SHOE_W, SHOE_H])
    girl_children = [
        node("lizi", layout_pos("lizi"), list(RECTS["lizi"][1])),
        node("chibang", layout_pos("chibang"), list(RECTS["chibang"][1]), id="chibang"),
        sprite("tui_zuo", "4/girl/tui.png", [leg_x["tui_zuo"], LEG_TOP_Y], anchor=[0.5, 1], rotation=-3,
               children=[dict(shoe)]),
        sprite("tui_you", "4/girl/tui.png", [leg_x["tui_you"], LEG_TOP_Y], anchor=[0.5, 1], rotation=3,
               children=[node("jiao_you", shoe_at, [SHOE_W, SHOE_H],
                              children=[node("xie", [SHOE_W // 2, SHOE_H // 2], [SHOE_W, SHOE_H])])]),
        node("lianyiqun", layout_pos("lianyiqun"), list(RECTS["lianyiqun"][1]), id="lianyiqun"),
        sprite("tou", "4/girl/tou.png", layout_pos("tou"), id="tou"),
        node("toufa", layout_pos("toufa"), list(RECTS["toufa"][1]), id="toufa"),
        node("toushi", layout_pos("toushi"), list(RECTS["toushi"][1]), id="toushi"),
        sprite("gebo", "4/girl/gebo.png", layout_pos("gebo"), id="gebo"),
        node("shouchi", [HAND_R[0], GH - HAND_R[1] + ITEM_H // 2 - (ITEM_H - ITEM_GRIP[1])], [ITEM_W, ITEM_H], id="shouchi"),
        sprite("shou", "4/girl/shou.png", [HAND_R[0], GH - HAND_R[1]], id="shou"),
    ]
    girl = {"name": "girl", "position": list(GIRL_AT), "size": [GW, GH], "anchor": [0.5, 0], "id": "girl",
            "children": girl_children}
    # Breathing: the upper body rises 4 points and the dress swells a little; she sways from her feet.
    def rise(name, pos, dy):
        return {"node": name, "position": [[0, pos[0], pos[1]], [60, pos[0], pos[1] + dy], [120, pos[0], pos[1]]]}
    tracks = [{"node": "girl", "rotation": [[0, -1.5], [60, 1.5], [120, -1.5]]},
              {"node": "lianyiqun", "scale": [[0, 1, 1], [60, 1.02, 1.012], [120, 1, 1]]}]
    for c in girl_children:
        if c.get("id") in ("chibang", "tou", "toufa", "toushi", "gebo", "shouchi", "shou"):
            tracks.append(rise(c["id"], c["position"], 4 if c["id"] != "chibang" else 3))
    girl_layout = {"format": "toothfairy-layout", "version": 1,
                   "root": {"name": "4", "size": [680, 1024], "children": [girl]},
                   "timeline": {"frameRate": 60, "duration": 120, "tracks": tracks}}
    with open(out("4.csb"), "w") as f:
        json.dump(girl_layout, f, indent=1)
        f.write("\n")

    bg = {"format": "toothfairy-layout", "version": 1,
          "root": {"name": "4_bj", "size": [680, 1024],
                   "children": [sprite("bj", "4/bj.png", [0, 0], anchor=[0, 0])]}}
    with open(out("4_bj.csb"), "w") as f:
        json.dump(bg, f, indent=1)
        f.write("\n")

    page1 = ["toufa", "lizi", "chibang", "lianyiqun"]
    page2 = ["xiezi", "toushi", "shouchi"]
    def tools(names, xs):
        return [sprite(n, f"4/3/{n}.png", [x, 92]) for n, x in zip(names, xs)]
    ui = {"format": "toothfairy-layout", "version": 1,
          "root": {"name": "4_ui", "size": [680, 1024], "children": [
              sprite("bg", "4/3/tool_bg.png", [0, 0], anchor=[0, 0]),
              {"name": "tool", "children": [
                  {"name": "tool1", "position": [0, 0], "children": tools(page1, [82, 210, 338, 466])},
                  {"name": "tool2", "position": [680, 0], "children": tools(page2, [146, 274, 402])},
              ]}]}}
    with open(out("4_ui.csb"), "w") as f:
        json.dump(ui, f, indent=1)
        f.write("\n")


# --- the show scene's fireworks -----------------------------------------------------------------------
def plist(values, texture):
    keys = sorted(values)
    s = ('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
         '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">\n<dict>\n')
    for k in keys:
        v = values[k]
        tag = "integer" if isinstance(v, int) and k.startswith("blend") else "real"
        s += f"  <key>{k}</key>\n  <{tag}>{v}</{tag}>\n"
    s += f"  <key>textureFileName</key>\n  <string>{texture}</string>\n</dict>\n</plist>\n"
    return s


def firework(start, finish, speed, gravity, count, size):
    # Every spark leaves within the first 0.15 s: a burst, not a fountain.
    v = {"angle": 90, "angleVariance": 180, "blendFuncDestination": 1, "blendFuncSource": 770, "duration": 0.15,
         "emissionRate": round(count / 0.15),
         "emitterType": 0, "finishParticleSize": size * 0.3, "finishParticleSizeVariance": 4,
         "gravityx": 0, "gravityy": gravity, "maxParticles": count, "maxRadius": 0, "maxRadiusVariance": 0, "minRadius": 0,
         "particleLifespan": 1.2, "particleLifespanVariance": 0.4, "radialAccelVariance": 0, "radialAcceleration": -60,
         "rotatePerSecond": 0, "rotatePerSecondVariance": 0, "rotationEnd": 360, "rotationEndVariance": 90,
         "rotationStart": 0, "rotationStartVariance": 180, "sourcePositionVariancex": 6, "sourcePositionVariancey": 6,
         "sourcePositionx": 0, "sourcePositiony": 0, "speed": speed, "speedVariance": speed * 0.25,
         "startParticleSize": size, "startParticleSizeVariance": size * 0.3,
         "tangentialAccelVariance": 0, "tangentialAcceleration": 0,
         "startColorAlpha": 1.0, "startColorVarianceAlpha": 0, "finishColorAlpha": 0, "finishColorVarianceAlpha": 0}
    for name, (r, g, b), vr in (("startColor", start, 0.15), ("finishColor", finish, 0)):
        v[name + "Red"], v[name + "Green"], v[name + "Blue"] = r, g, b
        v[name + "VarianceRed"], v[name + "VarianceGreen"], v[name + "VarianceBlue"] = vr, vr, vr
    return v


def write_particles():
    write("particle/zhanshi_spark.svg", svg_doc(32, 32, f'<path d="{star(16, 16, 15, 5, 4, -90)}" fill="#ffffff"/>'
                                                         '<circle cx="16" cy="16" r="4" fill="#ffffff"/>'))
    write("particle/zhanshi_dot.svg", svg_doc(32, 32, '<circle cx="16" cy="16" r="13" fill="#ffffff" opacity="0.9"/>'
                                                      '<circle cx="16" cy="16" r="7" fill="#ffffff"/>'))
    write("particle/zhanshi1.plist", plist(firework((1.0, 0.9, 0.4), (1.0, 0.4, 0.6), 300, -120, 90, 36), "zhanshi_spark.png"))
    write("particle/zhanshi2.plist", plist(firework((0.55, 0.9, 1.0), (0.8, 0.5, 1.0), 260, -90, 110, 30), "zhanshi_dot.png"))


def main():
    for d in [f"dragonbone/{k}{n}" for k, ns in (("toufa", SKELETON_HAIR), ("yifu", [n for n in range(1, 17) if n != 9]),
                                                  ("chibang", range(1, 11)), ("lizi", range(1, 9))) for n in ns]:
        shutil.rmtree(out(d + "/x").rsplit("/", 1)[0], ignore_errors=True)
    write_girl()
    write_hair()
    write_dresses()
    write_wings()
    write_sparkles()
    write_shoes()
    write_headwear()
    write_items()
    write_backdrop()
    write_tool_bar()
    write_layouts()
    write_particles()


if __name__ == "__main__":
    main()
