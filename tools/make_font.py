#!/usr/bin/env python3
"""Convert the Terminus 8x16 code page 437 font into klok94's glyph table.

Reads Debian's xfonts-terminus-dos font (a gzipped PCF file) and writes
src/pixels/font_glyphs.cpp: 256 glyphs indexed by the code page 437 byte, 16 rows
each, top row first, the leftmost pixel in the high bit. Only the Python standard
library is used; the build itself never needs the font package.

    tools/make_font.py [FONT.pcf.gz] [OUTPUT.cpp]
"""

import gzip
import pathlib
import struct
import sys

DEFAULT_FONT = "/usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf.gz"
DEFAULT_OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "src/pixels/font_glyphs.cpp"

CELL_WIDTH = 8
CELL_HEIGHT = 16

# Table types of the table of contents.
PCF_PROPERTIES = 1 << 0
PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8

# Bits of a table's format word.
PCF_GLYPH_PAD_MASK = 3 << 0
PCF_BYTE_MASK = 1 << 2  # set: most significant byte first
PCF_BIT_MASK = 1 << 3  # set: most significant bit first (leftmost pixel)
PCF_SCAN_UNIT_MASK = 3 << 4
PCF_FORMAT_MASK = 0xFFFFFF00
PCF_DEFAULT_FORMAT = 0x00000000
PCF_ACCEL_W_INKBOUNDS = 0x00000100
PCF_COMPRESSED_METRICS = 0x00000100

NO_GLYPH = 0xFFFF

# Code page 437 shows NUL as a blank cell, as the PC's own font does; Terminus draws a dotted
# box there instead. Codes the font has no glyph for (Terminus lacks 0x07 and 0x0E) are blank
# too rather than the font's default character '?', which would read back as a real '?'.
BLANK_CODES = {0x00}


class FontError(Exception):
    pass


class Table:
    """One table of the file: its format word and a reader in the table's byte order."""

    def __init__(self, data, offset):
        (self.format,) = struct.unpack_from("<I", data, offset)
        self.data = data
        self.pos = offset + 4
        self.order = ">" if self.format & PCF_BYTE_MASK else "<"

    def read(self, fmt):
        values = struct.unpack_from(self.order + fmt, self.data, self.pos)
        self.pos += struct.calcsize(self.order + fmt)
        return values if len(values) > 1 else values[0]

    def compressed(self):
        return (self.format & PCF_FORMAT_MASK) == PCF_COMPRESSED_METRICS


def read_tables(data):
    if data[:4] != b"\x01fcp":
        raise FontError("not a PCF file")
    (count,) = struct.unpack_from("<i", data, 4)
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack_from("<IIii", data, 8 + 16 * i)
        tables[kind] = offset
    return tables


def read_metrics(table):
    """Per glyph: (left bearing, right bearing, width, ascent, descent)."""
    metrics = []
    if table.compressed():
        count = table.read("h")
        for _ in range(count):
            metrics.append(tuple(b - 0x80 for b in table.read("5B")))
    else:
        count = table.read("i")
        for _ in range(count):
            metrics.append(table.read("6h")[:5])
    return metrics


def read_bitmaps(table):
    count = table.read("i")
    offsets = [table.read("i") for _ in range(count)]
    sizes = [table.read("i") for _ in range(4)]
    pad_index = table.format & PCF_GLYPH_PAD_MASK
    start = table.pos
    blob = table.data[start:start + sizes[pad_index]]
    return offsets, blob


def read_encodings(table):
    """Maps each encoded byte (one-byte fonts only) to its glyph index."""
    min2, max2, min1, max1, _default = table.read("5h")
    if min1 != 0 or max1 != 0:
        raise FontError("expected a one-byte encoding, found two-byte rows %d-%d" % (min1, max1))
    codes = {}
    for code in range(min2, max2 + 1):
        index = table.read("H")
        if index != NO_GLYPH:
            codes[code] = index
    return codes


def read_font_ascent_descent(data, tables):
    kind = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in tables else PCF_ACCELERATORS
    if kind not in tables:
        raise FontError("no accelerator table, so no font ascent and descent")
    table = Table(data, tables[kind])
    table.read("8B")  # flags: noOverlap, constantMetrics, ... and a padding byte
    ascent, descent = table.read("2i")
    return ascent, descent


def row_reader(fmt):
    """Turns one padded bitmap row into pixels, leftmost first."""
    msb_bit = bool(fmt & PCF_BIT_MASK)
    msb_byte = bool(fmt & PCF_BYTE_MASK)
    unit = 1 << ((fmt & PCF_SCAN_UNIT_MASK) >> 4)

    def pixels(row_bytes, width):
        row = bytearray(row_bytes)
        # Bytes within a scan unit are in pixel order only when byte and bit order agree.
        if unit > 1 and msb_bit != msb_byte:
            for i in range(0, len(row), unit):
                row[i:i + unit] = row[i:i + unit][::-1]
        out = []
        for x in range(width):
            byte = row[x // 8]
            bit = 7 - x % 8 if msb_bit else x % 8
            out.append((byte >> bit) & 1)
        return out

    return pixels


def glyph_cells(path):
    data = gzip.open(path, "rb").read()
    tables = read_tables(data)
    for kind, name in ((PCF_METRICS, "metrics"), (PCF_BITMAPS, "bitmaps"),
                       (PCF_BDF_ENCODINGS, "encodings")):
        if kind not in tables:
            raise FontError("no %s table" % name)
    metrics = read_metrics(Table(data, tables[PCF_METRICS]))
    bitmap_table = Table(data, tables[PCF_BITMAPS])
    offsets, blob = read_bitmaps(bitmap_table)
    codes = read_encodings(Table(data, tables[PCF_BDF_ENCODINGS]))
    font_ascent, font_descent = read_font_ascent_descent(data, tables)
    if font_ascent + font_descent != CELL_HEIGHT:
        raise FontError("font is %d+%d rows high, not %d" % (font_ascent, font_descent, CELL_HEIGHT))

    pad = 1 << (bitmap_table.format & PCF_GLYPH_PAD_MASK)
    pixels = row_reader(bitmap_table.format)
    missing = []
    cells = []
    for code in range(256):
        index = codes.get(code)
        if index is None:
            missing.append(code)
        if index is None or code in BLANK_CODES:
            cells.append([0] * CELL_HEIGHT)
            continue
        left, right, _width, ascent, descent = metrics[index]
        width = right - left
        height = ascent + descent
        top = font_ascent - ascent
        if left < 0 or right > CELL_WIDTH or top < 0 or top + height > CELL_HEIGHT:
            raise FontError("glyph 0x%02X does not fit the %dx%d cell" % (code, CELL_WIDTH, CELL_HEIGHT))
        stride = (width + 7) // 8
        stride = (stride + pad - 1) // pad * pad
        rows = [0] * CELL_HEIGHT
        for y in range(height):
            start = offsets[index] + y * stride
            line = pixels(blob[start:start + stride], width)
            for x, on in enumerate(line):
                if on:
                    rows[top + y] |= 0x80 >> (left + x)
        cells.append(rows)
    return cells, missing


def render(cells, font_path):
    lines = [
        "// Generated by tools/make_font.py from %s." % pathlib.Path(font_path).name,
        "// Do not edit: change the script and run it again.",
        "// Terminus Font, Copyright (c) 2010-2014 Dimitar Toshkov Zhekov, SIL Open Font License 1.1",
        "// (see font_glyphs.LICENSE).",
        '#include "pixels/font.h"',
        "",
        "namespace klok {",
        "",
        "namespace {",
        "",
        "constexpr std::array<Glyph, 256> table = {{",
    ]
    for code, rows in enumerate(cells):
        label = " '%s'" % chr(code) if 0x20 <= code <= 0x7E else ""
        body = ", ".join("0x%02X" % r for r in rows)
        lines.append("    {{%s}},  // 0x%02X%s" % (body, code, label))
    lines += [
        "}};",
        "",
        "}  // namespace",
        "",
        "const std::array<Glyph, 256>& Font::glyphs() { return table; }",
        "",
        "}  // namespace klok",
        "",
    ]
    return "\n".join(lines)


def main(argv):
    font_path = argv[1] if len(argv) > 1 else DEFAULT_FONT
    output = pathlib.Path(argv[2]) if len(argv) > 2 else DEFAULT_OUTPUT
    try:
        cells, missing = glyph_cells(font_path)
    except (OSError, FontError, struct.error) as error:
        print("make_font.py: %s: %s" % (font_path, error), file=sys.stderr)
        return 1
    if missing:
        print("make_font.py: no glyph for %s; left blank"
              % ", ".join("0x%02X" % c for c in missing), file=sys.stderr)
    output.write_text(render(cells, font_path))
    print("make_font.py: wrote %s" % output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
