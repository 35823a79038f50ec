#!/usr/bin/env python3
"""Draws the driver's memory samples (toothfairy --sample, docs/driver.md) as one SVG: live
nodes and resident memory over game time, one line per soak. Standard library only.

    tools/soak/chart.py OUT.svg LABEL=samples.csv [LABEL=samples.csv ...]
"""
import csv
import sys
from xml.sax.saxutils import escape

COLOURS = ["#d0457a", "#2f7fc1", "#3a9a5b", "#b7791f"]
WIDTH, PANEL_H, LEFT, RIGHT, TOP, GAP = 760, 220, 70, 150, 40, 60


def read(path):
    rows = []
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            rows.append((float(row["seconds"]), int(row["nodes"]), int(row["rss_kib"]) / 1024.0))
    if not rows:
        sys.exit(f"{path}: no samples")
    return rows


def nice_top(v):
    step = 1
    while step * 10 < v:
        step *= 10
    top = step
    while top < v * 1.1:
        top += step / 2 if step >= 2 else 1
    return top


def panel(out, y0, title, unit, series, t_max, pick):
    top = nice_top(max(pick(r) for _, rows in series for r in rows))
    plot_w = WIDTH - LEFT - RIGHT
    x = lambda t: LEFT + plot_w * t / t_max
    y = lambda v: y0 + PANEL_H - PANEL_H * v / top
    out.append(f'<text x="{LEFT}" y="{y0 - 10}" font-size="14" font-weight="bold">{escape(title)}</text>')
    for i in range(5):
        v = top * i / 4
        out.append(f'<line x1="{LEFT}" y1="{y(v):.1f}" x2="{LEFT + plot_w}" y2="{y(v):.1f}" stroke="#ddd"/>')
        out.append(f'<text x="{LEFT - 6}" y="{y(v) + 4:.1f}" font-size="11" text-anchor="end">{v:g}</text>')
    minutes = int(t_max // 60)
    for m in range(0, minutes + 1, max(1, minutes // 6)):
        out.append(f'<text x="{x(m * 60):.1f}" y="{y0 + PANEL_H + 16}" font-size="11" '
                   f'text-anchor="middle">{m} min</text>')
    out.append(f'<text x="14" y="{y0 + PANEL_H / 2}" font-size="11" '
               f'transform="rotate(-90 14 {y0 + PANEL_H / 2})" text-anchor="middle">{escape(unit)}</text>')
    for i, (label, rows) in enumerate(series):
        points = " ".join(f"{x(r[0]):.1f},{y(pick(r)):.1f}" for r in rows)
        colour = COLOURS[i % len(COLOURS)]
        out.append(f'<polyline fill="none" stroke="{colour}" stroke-width="1.5" points="{points}"/>')
        out.append(f'<text x="{LEFT + plot_w + 10}" y="{y0 + 20 + 18 * i}" font-size="12" fill="{colour}">'
                   f'{escape(label)}</text>')
    out.append(f'<rect x="{LEFT}" y="{y0}" width="{plot_w}" height="{PANEL_H}" fill="none" stroke="#888"/>')


def main(argv):
    if len(argv) < 3 or any("=" not in a for a in argv[2:]):
        sys.exit(__doc__)
    series = [(a.split("=", 1)[0], read(a.split("=", 1)[1])) for a in argv[2:]]
    t_max = max(rows[-1][0] for _, rows in series)
    height = TOP + 2 * PANEL_H + GAP + 40
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{height}" '
           f'font-family="sans-serif">', f'<rect width="{WIDTH}" height="{height}" fill="white"/>']
    panel(out, TOP, "Live nodes", "nodes", series, t_max, lambda r: r[1])
    panel(out, TOP + PANEL_H + GAP, "Resident memory", "MiB", series, t_max, lambda r: r[2])
    out.append("</svg>")
    with open(argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv)
