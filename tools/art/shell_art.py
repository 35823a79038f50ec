#!/usr/bin/env python3
"""Writes the SVG sources of the shell's pictures into res/: the global buttons, the title
screen, the map of steps with its grey twins, and the trophy shelf with its grey twins.

Run it after changing a drawing: python3 tools/art/shell_art.py
The grey twins and the button family come from the same drawings, so they never drift apart.
"""
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res")

NIGHT = "#1d1b4a"
NIGHT2 = "#3b3380"
NIGHT3 = "#5b4a9e"
LAMP = "#ffd98a"
LAMP2 = "#ffe7a0"
INK = "#2a2160"
CREAM = "#fff6d8"

GREY_FILTER = """<filter id="grey" color-interpolation-filters="sRGB">
      <feColorMatrix type="saturate" values="0"/>
      <feComponentTransfer><feFuncR type="linear" slope="0.62" intercept="0.12"/>
        <feFuncG type="linear" slope="0.62" intercept="0.12"/>
        <feFuncB type="linear" slope="0.62" intercept="0.16"/></feComponentTransfer>
    </filter>"""


def write(rel, w, h, body, defs=""):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        if defs:
            f.write(f"  <defs>\n    {defs}\n  </defs>\n")
        f.write(body)
        f.write("\n</svg>\n")


def star_path(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def gear_path(cx, cy, r_out, r_in, teeth=8):
    pts = []
    step = 360 / teeth
    for i in range(teeth):
        a0 = i * step
        for a, r in ((a0 - step * 0.22, r_out), (a0 + step * 0.22, r_out), (a0 + step * 0.3, r_in),
                     (a0 + step * 0.7, r_in)):
            t = math.radians(a)
            pts.append(f"{cx + r * math.cos(t):.1f},{cy + r * math.sin(t):.1f}")
    return "M" + " L".join(pts) + " Z"


TOOTH = "M-16 -13 Q-8 -21 0 -13 Q8 -21 16 -13 Q18 1 12 9 L8 21 L2 11 L-2 11 L-8 21 L-12 9 Q-18 1 -16 -13 Z"


def tooth(cx, cy, s=1.0, width=3):
    """A white molar with two roots, centred on its crown."""
    return f'<path d="{TOOTH}" transform="translate({cx} {cy}) scale({s})" fill="#ffffff" stroke-width="{width / s:.2f}"/>'


# ---------------------------------------------------------------- buttons
def button(name, glyph, base="violet", size=100):
    c = size / 2
    r = c - 6
    if base == "gold":
        grad = f'<radialGradient id="b" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="{LAMP2}"/><stop offset="1" stop-color="#f4b860"/></radialGradient>'
        ring = "#8a5a1e"
    else:
        grad = '<radialGradient id="b" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#b9a6f0"/><stop offset="1" stop-color="#6a56b8"/></radialGradient>'
        ring = INK
    body = f"""  <circle cx="{c}" cy="{c + 3}" r="{r}" fill="{NIGHT}" opacity="0.35"/>
  <circle cx="{c}" cy="{c}" r="{r}" fill="url(#b)" stroke="{ring}" stroke-width="3.5"/>
  <ellipse cx="{c - r * 0.25}" cy="{c - r * 0.5}" rx="{r * 0.45}" ry="{r * 0.2}" fill="#ffffff" opacity="0.3"/>
  <g stroke="{ring}" stroke-width="3.5" stroke-linejoin="round" stroke-linecap="round">
{glyph}
  </g>"""
    write(f"common/{name}.svg", size, size, body, grad)


def buttons():
    gear = f'    <path d="{gear_path(50, 50, 30, 22)}" fill="{CREAM}"/>\n    <circle cx="50" cy="50" r="9" fill="#8f7ad8"/>'
    button("mainbtn_set_on", gear)
    gear_open = (f'    <path d="{gear_path(50, 50, 30, 22)}" fill="{CREAM}" transform="rotate(22 50 50)"/>\n'
                 '    <path d="M43 43 L57 57 M57 43 L43 57" fill="none" stroke-width="4.5"/>')
    button("mainbtn_set_off", gear_open, base="gold")
    button("mainbtn_home", f"""    <path d="M26 50 L50 28 L74 50 Z" fill="#f7b6d2"/>
    <rect x="33" y="48" width="34" height="26" rx="4" fill="{CREAM}"/>
    <rect x="45" y="58" width="11" height="16" rx="4" fill="{LAMP}"/>""")
    button("mainbtn_collect", f"""    <rect x="28" y="30" width="32" height="42" rx="5" fill="#a8e6cf" transform="rotate(-12 44 51)"/>
    <rect x="40" y="28" width="32" height="42" rx="5" fill="{CREAM}" transform="rotate(8 56 49)"/>
    <path d="{star_path(57, 49, 10, 4.5)}" fill="{LAMP}" stroke-width="2.5"/>""")
    note = f"""    <path d="M40 66 V34 L66 28 V60" fill="none" stroke-width="5"/>
    <ellipse cx="35" cy="67" rx="8" ry="6" fill="{CREAM}"/>
    <ellipse cx="61" cy="61" rx="8" ry="6" fill="{CREAM}"/>"""
    button("mainbtn_music_on", note)
    button("mainbtn_music_off", note + '\n    <path d="M28 28 L72 72" fill="none" stroke="#f26d8f" stroke-width="6"/>')
    button("mainbtn_next", f"""    <path d="M40 30 L72 55 L40 80 Q34 55 40 30 Z" fill="{NIGHT3}"/>
    <path d="{star_path(34, 32, 7, 3)}" fill="{CREAM}" stroke-width="2"/>""", base="gold", size=110)
    button("mainbtn_save", f"""    <rect x="26" y="36" width="48" height="34" rx="7" fill="{CREAM}"/>
    <rect x="40" y="29" width="20" height="10" rx="3" fill="{CREAM}"/>
    <circle cx="50" cy="53" r="10" fill="#9ad0f5"/>""")
    button("mainbtn_common", f"""    <circle cx="32" cy="50" r="7" fill="{CREAM}"/>
    <circle cx="50" cy="50" r="7" fill="{LAMP}"/>
    <circle cx="68" cy="50" r="7" fill="#f7b6d2"/>""")
    button("mainbtn_map", f"""    <path d="M26 34 L40 28 L58 34 L74 28 V66 L58 72 L40 66 L26 72 Z" fill="{CREAM}"/>
    <path d="M40 28 V66 M58 34 V72" fill="none" stroke-width="2.5"/>
    <path d="M31 60 Q44 44 52 52 T68 40" fill="none" stroke="#f26d8f" stroke-width="3" stroke-dasharray="4 4"/>""")


# ---------------------------------------------------------------- title screen
def fairy(x, y, s=1.0):
    """A small fairy with wings and a wand, centred on her body."""
    return f"""  <g transform="translate({x} {y}) scale({s})" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round">
    <ellipse cx="-26" cy="-12" rx="26" ry="16" fill="#c9f0ff" opacity="0.85" transform="rotate(-25 -26 -12)"/>
    <ellipse cx="26" cy="-12" rx="26" ry="16" fill="#c9f0ff" opacity="0.85" transform="rotate(25 26 -12)"/>
    <path d="M-16 30 L0 -8 L16 30 Q0 36 -16 30 Z" fill="#f7b6d2"/>
    <circle cx="0" cy="-20" r="13" fill="#ffe2cc"/>
    <path d="M-13 -24 Q0 -40 13 -24 Q6 -30 -13 -24 Z" fill="#f4c06a"/>
    <path d="M12 4 L36 -26" fill="none" stroke-linecap="round"/>
    <path d="{star_path(38, -29, 9, 4)}" fill="{LAMP2}" stroke-width="2.5"/>
  </g>"""


def title_screen():
    sky = f"""<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{NIGHT}"/><stop offset="0.6" stop-color="{NIGHT2}"/><stop offset="1" stop-color="{NIGHT3}"/></linearGradient>
    <radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{LAMP2}" stop-opacity="0.45"/><stop offset="1" stop-color="{LAMP2}" stop-opacity="0"/></radialGradient>
    <radialGradient id="win" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{LAMP}" stop-opacity="0.6"/><stop offset="1" stop-color="{LAMP}" stop-opacity="0"/></radialGradient>"""
    stars = "".join(f'<path d="{star_path(x, y, r, r * 0.45)}"/>' for x, y, r in (
        (60, 90, 7), (150, 40, 5), (250, 130, 6), (410, 60, 5), (600, 260, 7), (90, 330, 5), (640, 420, 5),
        (40, 520, 6), (300, 300, 4), (520, 340, 4), (380, 200, 5)))
    body = f"""  <rect width="680" height="1024" fill="url(#sky)"/>
  <circle cx="590" cy="95" r="140" fill="url(#glow)"/>
  <circle cx="590" cy="95" r="56" fill="{LAMP2}" stroke="#e0b860" stroke-width="4"/>
  <circle cx="568" cy="80" r="10" fill="#f4d98a"/><circle cx="608" cy="118" r="7" fill="#f4d98a"/>
  <g fill="#fff3c4">{stars}</g>
  <path d="M0 780 Q160 700 330 760 T680 730 V1024 H0 Z" fill="#2c2768" stroke="#1b1848" stroke-width="4"/>
  <g stroke="{INK}" stroke-width="3.5" stroke-linejoin="round">
    <circle cx="130" cy="690" r="80" fill="url(#win)" stroke="none"/>
    <rect x="78" y="640" width="104" height="96" rx="10" fill="#8f7ad8"/>
    <path d="M64 648 L130 586 L196 648 Z" fill="#f7b6d2"/>
    <rect x="106" y="660" width="48" height="40" rx="8" fill="{LAMP}"/>
    <path d="M130 660 V700 M106 680 H154" fill="none" stroke-width="3"/>
  </g>
  <path d="M0 880 Q210 820 430 870 T680 860 V1024 H0 Z" fill="#463d8c" stroke="#2a2566" stroke-width="4"/>
  <path d="M180 600 Q260 520 340 560 T460 500" fill="none" stroke="{LAMP2}" stroke-width="3" stroke-dasharray="2 12" stroke-linecap="round" opacity="0.8"/>
{fairy(505, 490, 1.3)}"""
    write("kaichang/bj.svg", 680, 1024, body, sky)

    grad = f'<linearGradient id="t" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{LAMP2}"/><stop offset="1" stop-color="#f4b860"/></linearGradient>'
    font = 'font-family="DejaVu Serif" font-weight="bold" text-anchor="middle"'
    # A soft lamp-light halo first, so the dark outline stands off the night sky.
    halo = f'{font} fill="none" stroke="{LAMP2}" stroke-opacity="0.35" stroke-width="18" stroke-linejoin="round"'
    text_style = f'{font} fill="url(#t)" stroke="#14102e" stroke-width="7" stroke-linejoin="round" paint-order="stroke"'
    body = f"""  <text x="300" y="80" font-size="56" {halo}>The Moonlit</text>
  <text x="300" y="170" font-size="80" {halo}>Tooth Fairy</text>
  <text x="300" y="80" font-size="56" {text_style}>The Moonlit</text>
  <text x="300" y="170" font-size="80" {text_style}>Tooth Fairy</text>
  <g stroke="{INK}" stroke-width="3.5" stroke-linejoin="round">
    {tooth(300, 218, 1.2)}
    <path d="M230 222 Q210 212 196 224 M370 222 Q390 212 404 224" fill="none" stroke="{LAMP2}" stroke-width="4" stroke-linecap="round"/>
    <path d="{star_path(46, 44, 22, 9)}" fill="{LAMP2}"/>
    <path d="{star_path(560, 36, 18, 7)}" fill="#f7b6d2"/>
    <path d="{star_path(176, 226, 11, 4.5)}" fill="{CREAM}" stroke-width="2.5"/>
    <path d="{star_path(424, 226, 11, 4.5)}" fill="{CREAM}" stroke-width="2.5"/>
  </g>"""
    write("kaichang/title.svg", 600, 260, body, grad)

    grad = f'<linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{LAMP2}"/><stop offset="1" stop-color="#f4a85c"/></linearGradient>'
    body = f"""  <rect x="12" y="18" width="236" height="104" rx="52" fill="{NIGHT}" opacity="0.35"/>
  <rect x="12" y="10" width="236" height="104" rx="52" fill="url(#s)" stroke="#8a5a1e" stroke-width="4"/>
  <ellipse cx="110" cy="34" rx="70" ry="12" fill="#ffffff" opacity="0.35"/>
  <path d="M106 36 L162 62 L106 88 Q98 62 106 36 Z" fill="{NIGHT3}" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>
  <path d="{star_path(56, 60, 14, 6)}" fill="{CREAM}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>
  <path d="{star_path(206, 60, 14, 6)}" fill="{CREAM}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>"""
    write("kaichang/start.svg", 260, 130, body, grad)

    body = f"""  <rect x="0" y="0" width="1800" height="64" rx="32" fill="{NIGHT}" opacity="0.55"/>
  <text x="900" y="45" font-family="DejaVu Sans" font-size="40" text-anchor="middle" fill="{CREAM}">Play together with a grown-up nearby · Rest your eyes after every twenty minutes of play</text>"""
    write("common/zhuyi.svg", 1800, 64, body)


# ---------------------------------------------------------------- map of steps
def badge(inner, disc, ring):
    return f"""  <circle cx="95" cy="99" r="86" fill="{NIGHT}" opacity="0.35"/>
  <circle cx="95" cy="95" r="86" fill="{disc}" stroke="{ring}" stroke-width="4"/>
  <circle cx="95" cy="95" r="74" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.5" stroke-dasharray="3 9" stroke-linecap="round"/>
  <g stroke="{INK}" stroke-width="3.5" stroke-linejoin="round" stroke-linecap="round">
{inner}
  </g>"""


STEPS = {
    # the open door: an arched wooden door standing ajar, light spilling out
    1: ("#a8e6cf", "#3f8a6e", f"""    <path d="M58 150 V78 Q95 30 132 78 V150 Z" fill="{LAMP2}"/>
    <path d="M64 150 V82 Q82 52 104 50 V150 Z" fill="#c98a5a"/>
    <path d="M76 70 L76 140 M90 58 L90 146" fill="none" stroke-width="2.5" opacity="0.6"/>
    <circle cx="98" cy="108" r="5" fill="{LAMP}"/>
    <path d="{star_path(118, 96, 12, 5)}" fill="#ffffff" stroke-width="2.5"/>
    <path d="M46 150 H144" fill="none"/>"""),
    # the bed: a child asleep under a blanket, the pillow with a tooth beside it
    2: ("#9ad0f5", "#3a6fa0", f"""    <rect x="40" y="64" width="14" height="88" rx="6" fill="#c98a5a"/>
    <rect x="136" y="96" width="14" height="56" rx="6" fill="#c98a5a"/>
    <rect x="46" y="112" width="98" height="26" rx="8" fill="#f7b6d2"/>
    <ellipse cx="76" cy="102" rx="24" ry="14" fill="{CREAM}"/>
    <circle cx="80" cy="92" r="14" fill="#ffe2cc"/>
    <path d="M74 92 Q78 96 82 92" fill="none" stroke-width="2.5"/>
    <path d="M94 106 Q118 92 140 106 V116 H94 Z" fill="#c9b6f2"/>
    {tooth(120, 88, 0.55, 2.5)}
    <path d="M120 44 A16 16 0 1 0 136 62 A12 12 0 1 1 120 44 Z" fill="{LAMP2}" stroke-width="3"/>"""),
    # the box: a little tooth box with its lid up and a gem on the front
    3: ("#ffc9a8", "#b0603a", f"""    <path d="M48 86 L58 50 H132 L142 86 Z" fill="#f7b6d2"/>
    <rect x="46" y="84" width="98" height="62" rx="10" fill="#c9b6f2"/>
    <path d="M46 104 H144" fill="none" stroke-width="3"/>
    <path d="M95 112 L106 124 L95 138 L84 124 Z" fill="#7fd6f5"/>
    {tooth(95, 70, 0.75)}
    <path d="{star_path(128, 40, 9, 4)}" fill="{LAMP2}" stroke-width="2.5"/>"""),
    # the dress: a fairy dress with a flared skirt and sparkles
    4: ("#f7b6d2", "#a94a76", f"""    <path d="M78 44 Q95 54 112 44 L116 60 Q108 70 112 84 H78 Q82 70 74 60 Z" fill="#c9b6f2"/>
    <path d="M78 84 H112 L146 150 Q95 162 44 150 Z" fill="#fbe3f0"/>
    <path d="M60 132 Q95 146 130 132" fill="none" stroke="#f26d8f" stroke-width="3"/>
    <path d="M84 84 Q95 92 106 84" fill="none" stroke-width="3"/>
    <path d="{star_path(60, 70, 10, 4)}" fill="{LAMP2}" stroke-width="2.5"/>
    <path d="{star_path(134, 96, 8, 3.5)}" fill="{LAMP2}" stroke-width="2.5"/>
    <path d="{star_path(96, 118, 7, 3)}" fill="#ffffff" stroke-width="2"/>"""),
    # the stage: curtains drawn back under a spotlight, a star on the boards
    5: ("#c9b6f2", "#5b4a9e", f"""    <path d="M60 36 L130 36 L150 150 H40 Z" fill="{LAMP2}" opacity="0.55" stroke="none"/>
    <rect x="36" y="136" width="118" height="18" rx="5" fill="#c98a5a"/>
    <path d="M34 34 H156 V52 Q95 64 34 52 Z" fill="#e0567a"/>
    <path d="M34 50 Q44 96 40 136 H62 Q54 100 64 56 Z" fill="#f26d8f"/>
    <path d="M156 50 Q146 96 150 136 H128 Q136 100 126 56 Z" fill="#f26d8f"/>
    <path d="{star_path(95, 104, 22, 10)}" fill="{LAMP}"/>"""),
}


def trophy_cup(color, dark):
    return f"""    <path d="M42 40 Q18 40 20 62 Q24 84 50 86" fill="none" stroke-width="7"/>
    <path d="M42 40 Q18 40 20 62 Q24 84 50 86" fill="none" stroke="{color}" stroke-width="3"/>
    <path d="M118 40 Q142 40 140 62 Q136 84 110 86" fill="none" stroke-width="7"/>
    <path d="M118 40 Q142 40 140 62 Q136 84 110 86" fill="none" stroke="{color}" stroke-width="3"/>
    <path d="M40 30 H120 Q120 96 80 104 Q40 96 40 30 Z" fill="{color}"/>
    <rect x="72" y="102" width="16" height="22" fill="{dark}"/>
    <rect x="50" y="122" width="60" height="18" rx="5" fill="{dark}"/>
    <path d="{star_path(80, 62, 18, 8)}" fill="#ffffff" stroke-width="3"/>
    <ellipse cx="58" cy="46" rx="8" ry="14" fill="#ffffff" opacity="0.45" stroke="none"/>"""


def map_of_steps():
    defs = f"""<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{NIGHT}"/><stop offset="0.5" stop-color="{NIGHT2}"/><stop offset="1" stop-color="#4f6a9e"/></linearGradient>
    <radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{LAMP2}" stop-opacity="0.4"/><stop offset="1" stop-color="{LAMP2}" stop-opacity="0"/></radialGradient>"""
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="{r}"/>' for x, y, r in (
        (40, 60, 2.5), (130, 160, 2), (260, 40, 3), (330, 140, 2), (600, 220, 2.5), (640, 60, 2), (30, 300, 2),
        (660, 380, 2), (210, 250, 2)))
    body = f"""  <rect width="680" height="1024" fill="url(#sky)"/>
  <g fill="#fff3c4">{dots}</g>
  <path d="M0 330 Q180 270 360 320 T680 300 V1024 H0 Z" fill="#3f5b8e" stroke="#26396a" stroke-width="4"/>
  <path d="M0 560 Q220 500 420 560 T680 540 V1024 H0 Z" fill="#4c7399" stroke="#2e4c72" stroke-width="4"/>
  <path d="M0 800 Q200 740 400 790 T680 770 V1024 H0 Z" fill="#5a8aa6" stroke="#36607e" stroke-width="4"/>
  <g fill="#2e4c72" stroke="#1f3556" stroke-width="3.5" stroke-linejoin="round">
    <path d="M60 560 Q80 500 100 560 Z"/><path d="M600 530 Q622 470 644 530 Z"/><path d="M560 790 Q580 740 600 790 Z"/>
  </g>"""
    write("ditu/bj.svg", 680, 1024, body, defs)

    # The winding path from step to step, on the canvas of the map's foreground.
    path = "M170 900 C330 900 470 820 470 700 C470 590 200 610 200 520 C200 420 480 450 480 370 C480 280 240 290 230 210"
    body = f"""  <path d="{path}" fill="none" stroke="#2a2160" stroke-width="30" stroke-linecap="round" opacity="0.35"/>
  <path d="{path}" fill="none" stroke="{LAMP2}" stroke-width="22" stroke-linecap="round"/>
  <path d="{path}" fill="none" stroke="#f4c06a" stroke-width="6" stroke-linecap="round" stroke-dasharray="2 18"/>"""
    write("ditu/lu.svg", 680, 1024, body)

    for n, (disc, ring, inner) in STEPS.items():
        write(f"ditu/step{n}.svg", 190, 190, badge(inner, disc, ring))
        write(f"ditu/step{n}_hui.svg", 190, 190, f'  <g filter="url(#grey)">\n{badge(inner, disc, ring)}\n  </g>', GREY_FILTER)

    cup = trophy_cup("#f4c06a", "#b07a2e")
    body = f"""  <circle cx="80" cy="80" r="78" fill="url(#glow)"/>
  <g stroke="{INK}" stroke-width="3.5" stroke-linejoin="round" stroke-linecap="round">
{cup}
  </g>"""
    write("ditu/jiangbei.svg", 160, 160, body,
          f'<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{LAMP2}" stop-opacity="0.7"/><stop offset="1" stop-color="{LAMP2}" stop-opacity="0"/></radialGradient>')

    write("ditu/xing.svg", 40, 40, f'  <path d="{star_path(20, 20, 17, 7)}" fill="{LAMP2}" stroke="#e0b860" stroke-width="3" stroke-linejoin="round"/>')
    write("ditu/yun.svg", 220, 90, f"""  <path d="M30 76 Q6 76 10 56 Q14 38 38 42 Q46 14 80 18 Q104 4 128 24 Q160 14 172 40 Q208 40 206 62 Q204 78 182 76 Z" fill="#d8d2f4" stroke="#8f86c8" stroke-width="3.5" stroke-linejoin="round" opacity="0.9"/>""")
    write("ditu/moon.svg", 140, 140, f"""  <defs><radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0.4" stop-color="{LAMP2}" stop-opacity="0.4"/><stop offset="1" stop-color="{LAMP2}" stop-opacity="0"/></radialGradient></defs>
  <circle cx="70" cy="70" r="70" fill="url(#g)"/>
  <path d="M82 18 A50 50 0 1 0 122 88 A38 38 0 1 1 82 18 Z" fill="{LAMP2}" stroke="#e0b860" stroke-width="3.5" stroke-linejoin="round"/>""")
    write("ditu/yinghuo.svg", 32, 32, f"""  <defs><radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0.2" stop-color="#fff8c0"/><stop offset="0.45" stop-color="{LAMP}" stop-opacity="0.7"/><stop offset="1" stop-color="{LAMP}" stop-opacity="0"/></radialGradient></defs>
  <circle cx="16" cy="16" r="16" fill="url(#g)"/>""")


# ---------------------------------------------------------------- trophy shelf
TROPHIES = {
    1: trophy_cup("#f4c06a", "#b07a2e"),
    2: f"""    <path d="{star_path(80, 64, 56, 26)}" fill="{LAMP2}"/>
    <rect x="66" y="112" width="28" height="14" fill="#c98a5a"/>
    <rect x="46" y="124" width="68" height="18" rx="5" fill="#8f5a3a"/>""",
    3: f"""    <path d="M58 20 L80 60 L102 20" fill="none" stroke="#f26d8f" stroke-width="12"/>
    <circle cx="80" cy="92" r="42" fill="#c9d4e8"/>
    <circle cx="80" cy="92" r="32" fill="#eef2fa"/>
    {tooth(80, 91)}""",
    4: f"""    <path d="M30 110 L22 46 L54 72 L80 30 L106 72 L138 46 L130 110 Z" fill="#f4c06a"/>
    <rect x="30" y="108" width="100" height="22" rx="6" fill="#e0a24a"/>
    <circle cx="80" cy="118" r="7" fill="#f26d8f"/><circle cx="52" cy="119" r="5" fill="#7fd6f5"/><circle cx="108" cy="119" r="5" fill="#a8e6cf"/>
    <circle cx="22" cy="44" r="6" fill="{CREAM}"/><circle cx="80" cy="28" r="6" fill="{CREAM}"/><circle cx="138" cy="44" r="6" fill="{CREAM}"/>""",
    5: f"""    <path d="M96 18 A54 54 0 1 0 142 96 A42 42 0 1 1 96 18 Z" fill="{LAMP2}"/>
    <path d="{star_path(110, 58, 12, 5)}" fill="#ffffff" stroke-width="2.5"/>
    <rect x="52" y="128" width="60" height="16" rx="5" fill="#8f7ad8"/>""",
    6: f"""    <path d="M50 140 L98 62" fill="none" stroke-width="10"/>
    <path d="M50 140 L98 62" fill="none" stroke="#c9b6f2" stroke-width="4"/>
    <path d="{star_path(106, 48, 36, 16)}" fill="#f7b6d2"/>
    <circle cx="106" cy="48" r="8" fill="{CREAM}" stroke-width="2.5"/>
    <path d="{star_path(40, 60, 9, 4)}" fill="{LAMP2}" stroke-width="2.5"/>""",
}


def trophy_shelf():
    defs = f"""<linearGradient id="wall" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{NIGHT2}"/><stop offset="1" stop-color="{NIGHT3}"/></linearGradient>
    <pattern id="dots" width="60" height="60" patternUnits="userSpaceOnUse"><path d="{star_path(30, 30, 6, 2.5)}" fill="#8f7ad8" opacity="0.5"/></pattern>
    <radialGradient id="lamp" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{LAMP}" stop-opacity="0.5"/><stop offset="1" stop-color="{LAMP}" stop-opacity="0"/></radialGradient>"""
    body = f"""  <rect width="680" height="1024" fill="url(#wall)"/>
  <rect width="680" height="1024" fill="url(#dots)"/>
  <g stroke="{INK}" stroke-width="4" stroke-linejoin="round">
    <rect x="250" y="40" width="180" height="150" rx="16" fill="{NIGHT}"/>
    <path d="M340 40 V190 M250 115 H430" fill="none" stroke="#c98a5a" stroke-width="8"/>
    <path d="M388 70 A26 26 0 1 0 408 112 A20 20 0 1 1 388 70 Z" fill="{LAMP2}" stroke-width="3"/>
  </g>
  <circle cx="90" cy="930" r="160" fill="url(#lamp)"/>
  <rect x="0" y="900" width="680" height="124" fill="#6d4a7e" stroke="#3e2650" stroke-width="4"/>
  <path d="M0 930 H680" stroke="#3e2650" stroke-width="3" opacity="0.6"/>"""
    write("jiangbei/bj.svg", 680, 1024, body, defs)

    boards = ""
    for y in (250, 480, 710):
        boards += f"""    <rect x="20" y="{y}" width="600" height="30" rx="10" fill="#d9a36e"/>
    <path d="M60 {y + 30} L80 {y + 62} L100 {y + 30} M540 {y + 30} L560 {y + 62} L580 {y + 30}" fill="#b07a4e"/>\n"""
    body = f"""  <g stroke="#6b4226" stroke-width="4" stroke-linejoin="round">
    <rect x="10" y="10" width="620" height="740" rx="26" fill="#8f5a3a" opacity="0.55"/>
{boards}  </g>"""
    write("jiangbei/shelf.svg", 640, 780, body)

    for n, inner in TROPHIES.items():
        drawn = f"""  <g stroke="{INK}" stroke-width="3.5" stroke-linejoin="round" stroke-linecap="round">
{inner}
  </g>"""
        write(f"jiangbei/jiangbei{n}.svg", 160, 150, drawn)
        write(f"jiangbei/jiangbei{n}_hui.svg", 160, 150, f'  <g filter="url(#grey)" opacity="0.85">\n{drawn}\n  </g>', GREY_FILTER)


if __name__ == "__main__":
    buttons()
    title_screen()
    map_of_steps()
    trophy_shelf()
