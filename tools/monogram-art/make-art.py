#!/usr/bin/env python3
"""Draws the shipped monogram frames and text templates and seals them into
the bundles resources/Monogram/Frames/Classic.veskmgf and
resources/Monogram/Text/Basic.veskmgt.

Every design is an SVG document at 96 units to the inch. A frame's outlines
are strokes without fill, which the builder thickens and turns into shapes;
its rectangle "TEXT" marks where the text goes. A text template is a set of
rectangles named by layout codes. The preview pictures are the designs drawn
by rsvg-convert, the templates with sample letters in Liberation Serif.

Usage: make-art.py BUILD_DIR   (the build holding bin/vardeno-probe)
"""
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
U = 96.0


def svg(width, height, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}in" height="{height}in" '
            f'viewBox="0 0 {width * U:g} {height * U:g}">\n{body}</svg>\n')


def outline(d, ident):
    return f'  <path id="{ident}" d="{d}" fill="none" stroke="#000000" stroke-width="6"/>\n'


def text_box(x0, y0, x1, y1):
    return (f'  <rect id="TEXT" x="{x0 * U:g}" y="{y0 * U:g}" width="{(x1 - x0) * U:g}" '
            f'height="{(y1 - y0) * U:g}" fill="none" stroke="#c0c0c0" stroke-width="1"/>\n')


def rect_path(x0, y0, x1, y1):
    return f"M {x0 * U:g} {y0 * U:g} H {x1 * U:g} V {y1 * U:g} H {x0 * U:g} Z"


def circle_path(cx, cy, r):
    cx, cy, r = cx * U, cy * U, r * U
    return f"M {cx - r:g} {cy:g} A {r:g} {r:g} 0 1 0 {cx + r:g} {cy:g} A {r:g} {r:g} 0 1 0 {cx - r:g} {cy:g} Z"


def rounded_path(x0, y0, x1, y1, r):
    x0, y0, x1, y1, r = x0 * U, y0 * U, x1 * U, y1 * U, r * U
    return (f"M {x0 + r:g} {y0:g} H {x1 - r:g} A {r:g} {r:g} 0 0 1 {x1:g} {y0 + r:g} V {y1 - r:g} "
            f"A {r:g} {r:g} 0 0 1 {x1 - r:g} {y1:g} H {x0 + r:g} A {r:g} {r:g} 0 0 1 {x0:g} {y1 - r:g} "
            f"V {y0 + r:g} A {r:g} {r:g} 0 0 1 {x0 + r:g} {y0:g} Z")


def polygon_path(points):
    return "M " + " L ".join(f"{x * U:g} {y * U:g}" for x, y in points) + " Z"


def scallop_path(cx, cy, r, bumps):
    parts = []
    for i in range(bumps):
        a = 2 * math.pi * i / bumps
        b = 2 * math.pi * (i + 1) / bumps
        p = (cx + r * math.cos(a), cy + r * math.sin(a))
        q = (cx + r * math.cos(b), cy + r * math.sin(b))
        rr = r * math.sin(math.pi / bumps)
        if i == 0:
            parts.append(f"M {p[0] * U:g} {p[1] * U:g}")
        parts.append(f"A {rr * U:g} {rr * U:g} 0 0 1 {q[0] * U:g} {q[1] * U:g}")
    return " ".join(parts) + " Z"


FRAMES = [
    ("Square", 4, 4, outline(rect_path(0.1, 0.1, 3.9, 3.9), "outer") + outline(rect_path(0.35, 0.35, 3.65, 3.65), "inner")
     + text_box(0.7, 1.2, 3.3, 2.8)),
    ("Circle", 4, 4, outline(circle_path(2, 2, 1.9), "outer") + outline(circle_path(2, 2, 1.65), "inner")
     + text_box(0.8, 1.3, 3.2, 2.7)),
    ("Diamond", 4, 4, outline(polygon_path([(2, 0.1), (3.9, 2), (2, 3.9), (0.1, 2)]), "outer")
     + text_box(1.1, 1.5, 2.9, 2.5)),
    ("Rounded", 5, 3, outline(rounded_path(0.1, 0.1, 4.9, 2.9, 0.6), "outer")
     + outline(rounded_path(0.3, 0.3, 4.7, 2.7, 0.45), "inner") + text_box(0.7, 0.6, 4.3, 2.4)),
    ("Scallop", 4, 4, outline(scallop_path(2, 2, 1.75, 16), "outer") + outline(circle_path(2, 2, 1.45), "inner")
     + text_box(0.9, 1.35, 3.1, 2.65)),
]

# Each template: title, size in inches, and its boxes (code, x0, y0, x1, y1).
TEXTS = [
    ("HG3", 3, 1, [("LG3", 0, 0, 3, 1)]),
    ("Single", 1, 1, [("L1", 0, 0, 1, 1)]),
    ("Pair", 2.2, 1, [("L1L", 0, 0, 1, 1), ("S1", 1, 0.4, 1.2, 0.6), ("L2R", 1.2, 0, 2.2, 1)]),
    ("Stacked", 1, 2.1, [("L1T", 0, 0, 1, 1), ("S1", 0.4, 1, 0.6, 1.1), ("L2B", 0, 1.1, 1, 2.1)]),
    ("Three", 3.2, 1.2, [("L1", 0, 0.2, 0.9, 1), ("L2", 1.05, 0, 2.15, 1.2), ("L3", 2.3, 0.2, 3.2, 1)]),
    ("Four", 4, 1, [("L1", 0, 0, 0.9, 1), ("L2", 1.03, 0, 1.93, 1), ("L3", 2.07, 0, 2.97, 1), ("L4", 3.1, 0, 4, 1)]),
    ("Two Across", 2, 1, [("LG2", 0, 0, 2, 1)]),
    ("Two Down", 1, 2, [("LG2V", 0, 0, 1, 2)]),
    ("Middle Large", 3, 1.2, [("LG3M", 0, 0, 3, 1.2)]),
    ("Three Down", 1, 3, [("LG3V", 0, 0, 1, 3)]),
    ("Four Across", 4, 1, [("LG4", 0, 0, 4, 1)]),
    ("Four Down", 1, 4, [("LG4V", 0, 0, 1, 4)]),
    ("Column and Letter", 2, 2, [("V2H1", 0, 0, 2, 2)]),
    ("Name", 4, 1, [("L0", 0, 0, 4, 1)]),
]

SAMPLE = {"L1": "A", "L1L": "A", "L1T": "A", "L2": "B", "L2R": "B", "L2B": "B", "L3": "C", "L4": "D",
          "LG2": "AB", "LG2V": "AB", "LG3": "ABC", "LG3M": "ABC", "LG3V": "ABC", "LG4": "ABCD",
          "LG4V": "ABCD", "V2H1": "ABC", "L0": "Name"}


def template_svg(w, h, boxes):
    body = ""
    for code, x0, y0, x1, y1 in boxes:
        body += (f'  <rect id="{code}" x="{x0 * U:g}" y="{y0 * U:g}" width="{(x1 - x0) * U:g}" '
                 f'height="{(y1 - y0) * U:g}" fill="none" stroke="#c0c0c0" stroke-width="1"/>\n')
    return svg(w, h, body)


def letter(x, y, size, chars):
    return (f'  <text x="{x:g}" y="{y:g}" font-family="Liberation Serif" font-size="{size:g}" '
            f'text-anchor="middle" fill="#000000">{chars}</text>\n')


def template_preview(w, h, boxes):
    body = ""
    for code, x0, y0, x1, y1 in boxes:
        chars = SAMPLE.get(code)
        if chars is None:
            continue
        bw, bh = (x1 - x0) * U, (y1 - y0) * U
        cx = (x0 + x1) / 2 * U
        if code.endswith("V"):
            size = min(bw, bh / len(chars)) * 0.95
            for i, c in enumerate(chars):
                body += letter(cx, y0 * U + size * (i + 0.85), size, c)
        elif code == "V2H1":
            size = min(bw / 2, bh / 2) * 0.95
            body += letter(x0 * U + bw / 4, y0 * U + size * 0.85, size, "A")
            body += letter(x0 * U + bw / 4, y0 * U + size * 1.85, size, "B")
            body += letter(x0 * U + bw * 0.75, y0 * U + bh / 2 + size * 0.35, size * 1.6, "C")
        else:
            size = min(bh, bw / max(1, len(chars)) * 1.4) * 0.95
            body += letter(cx, y0 * U + bh / 2 + size * 0.35, size, chars)
    return svg(w, h, body)


def render(source, target):
    subprocess.run(["rsvg-convert", "-w", "100", "-h", "100", "--keep-aspect-ratio", "-o", target, source], check=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    probe = os.path.join(sys.argv[1], "bin", "vardeno-probe")
    with tempfile.TemporaryDirectory() as work:
        args = [probe, "monogram-bundle", "frame", os.path.join(ROOT, "resources/Monogram/Frames/Classic.veskmgf")]
        for title, w, h, body in FRAMES:
            design = os.path.join(work, title + ".svg")
            with open(design, "w") as out:
                out.write(svg(w, h, body))
            picture = os.path.join(work, title + ".png")
            render(design, picture)
            args += [title, design, picture]
        subprocess.run(args, check=True)

        args = [probe, "monogram-bundle", "text", os.path.join(ROOT, "resources/Monogram/Text/Basic.veskmgt")]
        for title, w, h, boxes in TEXTS:
            design = os.path.join(work, title + ".svg")
            with open(design, "w") as out:
                out.write(template_svg(w, h, boxes))
            shown = os.path.join(work, title + "-preview.svg")
            with open(shown, "w") as out:
                out.write(template_preview(w, h, boxes))
            picture = os.path.join(work, title + ".png")
            render(shown, picture)
            args += [title, design, picture]
        subprocess.run(args, check=True)


if __name__ == "__main__":
    main()
