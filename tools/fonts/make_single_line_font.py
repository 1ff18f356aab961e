#!/usr/bin/env python3
"""Writes the program's small single-line font, "Vardeno Single Line".

A single-line font draws each letter as pen strokes: a contour that ends on an
on-curve point is an open stroke, not the edge of a filled area. The font is a
plain TrueType file with the extension ".opf". Each glyph's body is 400 units
wide and 700 tall (the capitals) in a cell of 600, so a plot label sizes a
character by its body and steps on by one and a half bodies.

The glyphs drawn below are kept as they are; every other printable ASCII
character comes from the public-domain Hershey simplex Roman strokes
(Debian's hershey-fonts-data). Run it again after changing the strokes:

    tools/fonts/make_single_line_font.py resources/fonts/single-line/VardenoSingleLine.opf \
        [/usr/share/hershey-fonts/futural.jhf]
"""
import struct
import sys

UNITS_PER_EM = 1000
ASCENDER, DESCENDER, LINE_GAP = 800, -200, 0
ADVANCE = 600

# Each glyph: a list of contours, each a list of (x, y, on_curve).
def line(*pts):
    return [(x, y, True) for x, y in pts]

GLYPHS = {
    # The missing-character glyph: a box drawn as one stroke.
    None: [line((100, 0), (500, 0), (500, 700), (100, 700), (100, 0))],
    ' ': [],
    'C': [[(500, 100, True), (400, 0, False), (300, 0, True), (100, 0, False), (100, 350, True),
           (100, 700, False), (300, 700, True), (400, 700, False), (500, 600, True)]],
    'I': [line((300, 0), (300, 700))],
    'L': [line((100, 700), (100, 0), (500, 0))],
    'N': [line((100, 0), (100, 700), (500, 0), (500, 700))],
    # A loop whose last point is a control point closes back to its start.
    'O': [[(300, 0, True), (500, 0, False), (500, 350, True), (500, 700, False), (300, 700, True),
           (100, 700, False), (100, 350, True), (100, 0, False)]],
    'T': [line((100, 700), (500, 700)), line((300, 700), (300, 0))],
    'V': [line((100, 700), (300, 0), (500, 700))],
    'X': [line((100, 0), (500, 700)), line((100, 700), (500, 0))],
    'Z': [line((100, 700), (500, 700), (100, 0), (500, 0))],
}
HERSHEY = '/usr/share/hershey-fonts/futural.jhf'
# Hershey units: capitals stand from y -12 to the baseline at 9, y pointing
# down; a body of about 16 units across fills the 400 of ours.
HERSHEY_BASELINE = 9
HERSHEY_Y_SCALE = 700 / 21
HERSHEY_X_SCALE = 25


def hershey_glyphs(path):
    """The strokes of each glyph of a .jhf file, in file order: the file
    lists the characters from the space to the tilde."""
    with open(path, encoding='ascii') as f:
        text = f.read().split('\n')
    glyphs, i = [], 0
    while i < len(text):
        row = text[i]
        i += 1
        if len(row) < 8:
            continue
        pairs = int(row[5:8])
        data = row[8:]
        while len(data) < 2 * pairs and i < len(text):
            data += text[i]
            i += 1
        left = ord(data[0]) - ord('R')
        right = ord(data[1]) - ord('R')
        centre = (left + right) / 2
        strokes, stroke = [], []
        for k in range(1, pairs):
            a, b = data[2 * k], data[2 * k + 1]
            if a == ' ' and b == 'R':
                if len(stroke) > 1:
                    strokes.append(stroke)
                stroke = []
                continue
            x = ord(a) - ord('R') - centre
            y = ord(b) - ord('R')
            stroke.append((round(300 + x * HERSHEY_X_SCALE), round((HERSHEY_BASELINE - y) * HERSHEY_Y_SCALE)))
        if len(stroke) > 1:
            strokes.append(stroke)
        glyphs.append([line(*c) for c in strokes])
    return glyphs


def add_hershey(path):
    for k, strokes in enumerate(hershey_glyphs(path)):
        c = chr(0x20 + k)
        if c <= '~' and c not in GLYPHS:
            GLYPHS[c] = strokes


add_hershey(sys.argv[2] if len(sys.argv) > 2 else HERSHEY)
ORDER = [None] + sorted(k for k in GLYPHS if k is not None)


def checksum(data):
    data = data + b'\0' * ((4 - len(data) % 4) % 4)
    return sum(struct.unpack('>%dI' % (len(data) // 4), data)) & 0xFFFFFFFF


def glyph_bytes(contours):
    if not contours:
        return b'', (0, 0, 0, 0)
    pts = [p for c in contours for p in c]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    box = (min(xs), min(ys), max(xs), max(ys))
    out = struct.pack('>hhhhh', len(contours), *box)
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack('>H', end)
    out += struct.pack('>H', 0)  # no instructions
    out += bytes(1 if p[2] else 0 for p in pts)
    px = py = 0
    for p in pts:
        out += struct.pack('>h', p[0] - px)
        px = p[0]
    for p in pts:
        out += struct.pack('>h', p[1] - py)
        py = p[1]
    out += b'\0' * ((4 - len(out) % 4) % 4)
    return out, box


def name_table(names):
    records, strings = b'', b''
    for name_id, text in names:
        raw = text.encode('utf-16-be')
        records += struct.pack('>HHHHHH', 3, 1, 0x409, name_id, len(raw), len(strings))
        strings += raw
    return struct.pack('>HHH', 0, len(names), 6 + len(records)) + records + strings


def cmap_table(mapping):
    codes = sorted(mapping)
    segs = [(c, c, (mapping[c] - c) & 0xFFFF) for c in codes] + [(0xFFFF, 0xFFFF, 1)]
    n = len(segs)
    search = 2 * (1 << (n.bit_length() - 1))
    sub = struct.pack('>HHHHHHH', 4, 0, 0, 2 * n, search, (search // 2).bit_length() - 1, 2 * n - search)
    sub += b''.join(struct.pack('>H', s[1]) for s in segs) + struct.pack('>H', 0)
    sub += b''.join(struct.pack('>H', s[0]) for s in segs)
    sub += b''.join(struct.pack('>H', s[2]) for s in segs)
    sub += b''.join(struct.pack('>H', 0) for _ in segs)
    sub = sub[:2] + struct.pack('>H', len(sub)) + sub[4:]
    return struct.pack('>HHHHI', 0, 1, 3, 1, 12) + sub


def build():
    glyf, loca, hmtx = b'', [], b''
    boxes = []
    max_points = max_contours = 0
    for key in ORDER:
        data, box = glyph_bytes(GLYPHS[key])
        loca.append(len(glyf))
        glyf += data
        boxes.append(box)
        hmtx += struct.pack('>Hh', ADVANCE, box[0])
        max_points = max(max_points, sum(len(c) for c in GLYPHS[key]))
        max_contours = max(max_contours, len(GLYPHS[key]))
    loca.append(len(glyf))
    xmin = min(b[0] for b in boxes if b != (0, 0, 0, 0))
    ymin = min(b[1] for b in boxes if b != (0, 0, 0, 0))
    xmax = max(b[2] for b in boxes)
    ymax = max(b[3] for b in boxes)
    n = len(ORDER)
    mapping = {ord(k): i for i, k in enumerate(ORDER) if k is not None}
    tables = {
        b'head': struct.pack('>IIIIHHqqhhhhHHhhh', 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B,
                             UNITS_PER_EM, 0, 0, xmin, ymin, xmax, ymax, 0, 8, 2, 1, 0),
        b'hhea': struct.pack('>Ihhh' + 'Hhhh' + 'hhh' + 'hhhh' + 'hH', 0x00010000, ASCENDER, DESCENDER,
                             LINE_GAP, ADVANCE, 0, 0, xmax, 1, 0, 0, 0, 0, 0, 0, 0, n),
        b'maxp': struct.pack('>IHHHHHHHHHHHHHH', 0x00010000, n, max_points, max_contours, 0, 0, 2,
                             0, 0, 0, 0, 0, 0, 0, 0),
        b'hmtx': hmtx,
        b'loca': b''.join(struct.pack('>I', o) for o in loca),
        b'glyf': glyf,
        b'cmap': cmap_table(mapping),
        b'name': name_table([(1, 'Vardeno Single Line'), (2, 'Regular'),
                             (4, 'Vardeno Single Line Regular'), (6, 'VardenoSingleLine-Regular')]),
        b'OS/2': struct.pack('>HhHHH' + 'h' * 10 + 'h' + '10s' + 'IIII' + '4s' + 'HHH' + 'hhhHH' + 'II',
                             1, ADVANCE, 400, 5, 0, *([0] * 10), 0, b'\0' * 10, 1, 0, 0, 0, b'VARD',
                             0x40, min(mapping), max(mapping), ASCENDER, DESCENDER, LINE_GAP,
                             ASCENDER, -DESCENDER, 1, 0),
        b'post': struct.pack('>IIhhIIIII', 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    count = len(tags)
    search = 16 * (1 << (count.bit_length() - 1))
    header = struct.pack('>IHHHH', 0x00010000, count, search, (search // 16).bit_length() - 1,
                         count * 16 - search)
    offset = 12 + 16 * count
    directory, body = b'', b''
    for tag in tags:
        data = tables[tag]
        directory += struct.pack('>4sIII', tag, checksum(data), offset + len(body), len(data))
        body += data + b'\0' * ((4 - len(data) % 4) % 4)
    font = bytearray(header + directory + body)
    # checkSumAdjustment lives 8 bytes into 'head'.
    head_at = 0
    for i, tag in enumerate(tags):
        if tag == b'head':
            head_at = struct.unpack('>I', directory[i * 16 + 8:i * 16 + 12])[0]
    struct.pack_into('>I', font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


if __name__ == '__main__':
    with open(sys.argv[1], 'wb') as f:
        f.write(build())
