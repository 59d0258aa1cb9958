#!/usr/bin/env python3
"""Regenerates the built-in globe picture (src/pictures/globe_image.cpp).

The picture is the earth seen from space, 100 x 100 pixels in the 16 VGA colours: a disc
91 pixels across (rows 5-95, columns 4-94) on black, the Atlantic left of centre, Africa
and Arabia right of centre, the eastern bulge of South America at the left rim, cloud
and polar ice along the bottom, single pixels of texture and a bright rim.

Coastlines come from Natural Earth's 1:50m land outlines (public domain), as redistributed
in TopoJSON form by the npm package world-atlas (ISC licence). Fetch them once with

    npm install --prefix tools/.globe-data world-atlas@2

(tools/.globe-data is ignored by git) and run, from the repository root,

    python3 tools/make_globe.py [--preview tools/globe_preview.png] [--scale 8]

The land mask is the only input; everything else (colours, clouds, texture) is computed
here from fixed formulas and a fixed seed, so the output is the same on every run.
Only the Python standard library is used.
"""

import argparse
import json
import math
import os
import random
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "tools", ".globe-data", "node_modules", "world-atlas", "land-50m.json")
OUTPUT = os.path.join(ROOT, "src", "pictures", "globe_image.cpp")

SIZE = 100
CENTRE_X, CENTRE_Y = 49, 50          # disc centre pixel: columns 4-94, rows 5-95
RADIUS = 45.5                        # 91 pixels across
VIEW_LAT, VIEW_LON = 5.0, 5.0        # the point of the earth under the disc's centre
VIEW_DISTANCE = 6.6                  # earth radii from the centre: a geostationary orbit
SEED = 1994

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHT_GREY = range(8)
DARK_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN = range(8, 12)
LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE = range(12, 16)

VGA_PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

# --------------------------------------------------------------------------------------
# Land mask: the TopoJSON rings rasterised onto a longitude/latitude grid.

GRID_STEP = 0.2                      # degrees per grid cell
GRID_COLS = int(round(360 / GRID_STEP))
GRID_ROWS = int(round(180 / GRID_STEP))


def load_rings(path):
    """Every ring of the land object as a list of (lon, lat) points."""
    with open(path) as f:
        topo = json.load(f)
    sx, sy = topo["transform"]["scale"]
    tx, ty = topo["transform"]["translate"]
    arcs = []
    for arc in topo["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * sx + tx, y * sy + ty))
        arcs.append(points)

    def ring_points(indices):
        points = []
        for index in indices:
            arc = arcs[index] if index >= 0 else arcs[~index][::-1]
            points.extend(arc if not points else arc[1:])
        return points

    rings = []
    for geometry in topo["objects"]["land"]["geometries"]:
        polygons = geometry["arcs"] if geometry["type"] == "MultiPolygon" else [geometry["arcs"]]
        for polygon in polygons:
            for ring in polygon:
                rings.append(ring_points(ring))
    return rings


def unwrap(ring):
    """The ring with longitudes made continuous across the antimeridian; a ring that goes
    round a pole (Antarctica) is closed over that pole."""
    out = [ring[0]]
    shift = 0.0
    for (lon0, _), (lon1, lat1) in zip(ring, ring[1:]):
        if lon1 - lon0 > 180:
            shift -= 360
        elif lon1 - lon0 < -180:
            shift += 360
        out.append((lon1 + shift, lat1))
    if abs(shift) > 1:
        pole = -90.0 if sum(lat for _, lat in ring) < 0 else 90.0
        out.append((out[-1][0], pole))
        out.append((out[0][0], pole))
    return out


def rasterise(rings):
    """grid[row][col] is 1 where the centre of the cell is land (even-odd over all rings)."""
    grid = [bytearray(GRID_COLS) for _ in range(GRID_ROWS)]
    for ring in rings:
        ring = unwrap(ring)
        edges = list(zip(ring, ring[1:] + ring[:1]))
        lat_min = min(lat for _, lat in ring)
        lat_max = max(lat for _, lat in ring)
        row_lo = max(0, int((lat_min + 90) / GRID_STEP) - 1)
        row_hi = min(GRID_ROWS - 1, int((lat_max + 90) / GRID_STEP) + 1)
        for row in range(row_lo, row_hi + 1):
            lat = -90 + (row + 0.5) * GRID_STEP
            crossings = []
            for (lon0, lat0), (lon1, lat1) in edges:
                if (lat0 <= lat) != (lat1 <= lat):
                    crossings.append(lon0 + (lat - lat0) * (lon1 - lon0) / (lat1 - lat0))
            crossings.sort()
            line = grid[row]
            for start, end in zip(crossings[0::2], crossings[1::2]):
                col_lo = math.ceil((start + 180) / GRID_STEP - 0.5)
                col_hi = math.floor((end + 180) / GRID_STEP - 0.5)
                for col in range(col_lo, col_hi + 1):
                    line[col % GRID_COLS] ^= 1
    return grid


def is_land(grid, lat, lon):
    row = min(GRID_ROWS - 1, max(0, int((lat + 90) / GRID_STEP)))
    col = int(((lon + 180) % 360) / GRID_STEP) % GRID_COLS
    return grid[row][col] == 1


# --------------------------------------------------------------------------------------
# The view: the sphere in perspective from far out in space.

def inverse_project(u, v):
    """(lat, lon) in degrees seen at disc position (u, v), both -1..1 with v upwards and
    the limb at distance 1; None off the sphere. The eye looks at the view point from
    VIEW_DISTANCE earth radii from the earth's centre (a satellite's view: less than a
    hemisphere shows, and the limb is foreshortened)."""
    if u * u + v * v > 1:
        return None
    p = VIEW_DISTANCE
    scale = math.sqrt((p - 1) / (p + 1))                  # the limb on the tangent plane
    dx, dy, dz = u * scale, v * scale, 1 - p              # ray from the eye through (u, v)
    b = p * dz                                            # eye at (0, 0, p), unit sphere
    a = dx * dx + dy * dy + dz * dz
    disc = max(0.0, b * b - a * (p * p - 1))
    t = (-b - math.sqrt(disc)) / a
    px, py, pz = dx * t, dy * t, p + dz * t                # local frame: x east, y north
    phi, lam = math.radians(VIEW_LAT), math.radians(VIEW_LON)
    east = (-math.sin(lam), math.cos(lam), 0.0)
    north = (-math.sin(phi) * math.cos(lam), -math.sin(phi) * math.sin(lam), math.cos(phi))
    up = (math.cos(phi) * math.cos(lam), math.cos(phi) * math.sin(lam), math.sin(phi))
    gx, gy, gz = (px * e + py * n + pz * s for e, n, s in zip(east, north, up))
    lat = math.degrees(math.asin(max(-1.0, min(1.0, gz))))
    lon = math.degrees(math.atan2(gy, gx))
    return lat, lon


def sphere_point(lat, lon):
    la, lo = math.radians(lat), math.radians(lon)
    return math.cos(la) * math.cos(lo), math.cos(la) * math.sin(lo), math.sin(la)


def in_disc(x, y):
    return (x - CENTRE_X) ** 2 + (y - CENTRE_Y) ** 2 <= RADIUS ** 2


# --------------------------------------------------------------------------------------
# Smooth deterministic noise on the sphere, for clouds and the ragged edges of climate zones.

def lattice(ix, iy, iz, salt):
    h = (ix * 374761393 + iy * 668265263 + iz * 2147483647 + salt * 144665) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, z, salt):
    ix, iy, iz = math.floor(x), math.floor(y), math.floor(z)
    fx, fy, fz = x - ix, y - iy, z - iz
    sx, sy, sz = (f * f * (3 - 2 * f) for f in (fx, fy, fz))
    total = 0.0
    for dx in (0, 1):
        for dy in (0, 1):
            for dz in (0, 1):
                weight = (sx if dx else 1 - sx) * (sy if dy else 1 - sy) * (sz if dz else 1 - sz)
                total += weight * lattice(ix + dx, iy + dy, iz + dz, salt)
    return total


def fractal(lat, lon, scale, salt, octaves=3):
    x, y, z = sphere_point(lat, lon)
    total, amplitude, norm = 0.0, 1.0, 0.0
    for octave in range(octaves):
        f = scale * (2 ** octave)
        total += amplitude * value_noise(x * f, y * f, z * f, salt + octave)
        norm += amplitude
        amplitude *= 0.5
    return total / norm


# --------------------------------------------------------------------------------------
# What the earth looks like from space: dry land brown, wet land green, cloud and ice white.

def is_dry(lat, lon):
    """Deserts and steppe, drawn brown; the rest of the land is green."""
    wobble = (fractal(lat, lon, 6, 11) - 0.5) * 8          # ragged zone edges, in degrees
    lat_w = lat + wobble
    if lon < -30:                                          # the Americas: dry north-east Brazil
        return lat < 12 or lat_w > 50
    if lat_w > 43 and lon < 45:                            # Europe
        return False
    if lon > 32 and lat_w > 10:                            # Arabia, Iran, central Asia
        return lat_w < 46 or lon > 56
    if lat_w > 14:                                         # Sahara and Sahel
        return True
    if lon > 38 and lat_w > -3:                            # Horn of Africa
        return True
    if lat_w < -15 and lon < 16 + wobble * 0.3:            # the Namib along the west coast
        return True
    return False


def is_polar_ice(lat, lon):
    return lat + (fractal(lat, lon, 5, 23) - 0.5) * 8 < -51


def cloud_cover(lat, lon):
    """Amount of cloud, about 0..1: patches of the tropical band just north of the equator
    and of the storm tracks of both hemispheres, little elsewhere."""
    bands = (0.55 * math.exp(-((lat - 6) / 5) ** 2)
             + 0.8 * math.exp(-((lat + 42) / 10) ** 2)
             + 0.55 * math.exp(-((lat - 55) / 9) ** 2))
    noise = fractal(lat, lon, 4, 37, octaves=4)
    return bands * 0.9 + (noise - 0.5) * 1.3


CLOUD_THRESHOLD = 0.5
CLOUD_EDGE = 0.43


def base_picture(grid):
    """Colours without texture: 0 outside the disc."""
    picture = [[BLACK] * SIZE for _ in range(SIZE)]
    samples = [(-1 / 3, -1 / 3), (0, -1 / 3), (1 / 3, -1 / 3), (-1 / 3, 0), (0, 0),
               (1 / 3, 0), (-1 / 3, 1 / 3), (0, 1 / 3), (1 / 3, 1 / 3)]
    for y in range(SIZE):
        for x in range(SIZE):
            if not in_disc(x, y):
                continue
            land = 0
            seen = 0
            for ox, oy in samples:
                u = (x + ox - CENTRE_X) / (RADIUS + 0.5)
                v = (CENTRE_Y - (y + oy)) / (RADIUS + 0.5)
                where = inverse_project(u, v)
                if where is None:
                    continue
                seen += 1
                land += is_land(grid, *where)
            lat, lon = inverse_project((x - CENTRE_X) / (RADIUS + 0.5),
                                       (CENTRE_Y - y) / (RADIUS + 0.5))
            if is_polar_ice(lat, lon):
                colour = WHITE
            elif 2 * land >= seen:
                colour = BROWN if is_dry(lat, lon) else GREEN
            else:
                colour = BLUE
            cover = cloud_cover(lat, lon)
            if cover > CLOUD_THRESHOLD:
                colour = WHITE
            elif cover > CLOUD_EDGE:
                colour = LIGHT_GREY if colour == BLUE else colour
            picture[y][x] = colour
    return picture


# Single pixels scattered over each kind of ground: (probability, colours to pick from).
TEXTURE = {
    BLUE: (0.19, [CYAN, LIGHT_BLUE, CYAN, LIGHT_BLUE, DARK_GREY, MAGENTA]),
    BROWN: (0.2, [YELLOW, RED, LIGHT_RED, RED, YELLOW, LIGHT_MAGENTA, DARK_GREY]),
    GREEN: (0.18, [LIGHT_GREEN, DARK_GREY, LIGHT_GREEN, CYAN, BROWN]),
    WHITE: (0.12, [LIGHT_GREY, LIGHT_CYAN, LIGHT_GREY]),
}
RIM = [LIGHT_CYAN, LIGHT_BLUE, LIGHT_CYAN, WHITE, LIGHT_BLUE, LIGHT_GREY]


def add_texture(picture):
    rng = random.Random(SEED)
    base = [row[:] for row in picture]
    for y in range(SIZE):
        for x in range(SIZE):
            colour = base[y][x]
            if colour == BLACK:
                continue
            distance = math.hypot(x - CENTRE_X, y - CENTRE_Y)
            if distance > RADIUS - 1.0:
                # The bright rim of the atmosphere, broken here and there.
                roll = rng.random()
                if roll < 0.72:
                    picture[y][x] = rng.choice(RIM)
                continue
            probability, colours = TEXTURE.get(colour, (0.0, []))
            if rng.random() >= probability:
                continue
            if any(picture[y + dy][x + dx] != base[y + dy][x + dx]
                   for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))):
                continue                                   # keep texture to single pixels
            picture[y][x] = rng.choice(colours)
    return picture


# --------------------------------------------------------------------------------------
# Output: the planar block as 16-bit words, the C++ table, a preview PNG.

def plane_bytes(picture):
    per_row = (SIZE + 7) // 8
    data = bytearray()
    for y in range(SIZE):
        for plane in range(4):
            for j in range(per_row):
                byte = 0
                for bit in range(8):
                    x = 8 * j + bit
                    if x < SIZE and (picture[y][x] >> plane) & 1:
                        byte |= 0x80 >> bit
                data.append(byte)
    return bytes(data)


def block_words(picture):
    data = struct.pack("<HH", SIZE, SIZE) + plane_bytes(picture)
    return list(struct.unpack("<%dH" % (len(data) // 2), data))


def write_cpp(words, path):
    lines = [
        "// Generated by tools/make_globe.py from Natural Earth's land outlines; do not edit.",
        "// Run the script again to change the picture.",
        '#include "pictures/globe_image.h"',
        "",
        "namespace klok {",
        "",
        "const std::array<std::uint16_t, 2602> globeImage = {",
    ]
    for i in range(0, len(words), 12):
        lines.append("    " + ", ".join("0x%04X" % w for w in words[i:i + 12]) + ",")
    lines += ["};", "", "}  // namespace klok", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def write_png(picture, path, scale):
    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload
                + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))
    raw = bytearray()
    for row in picture:
        line = bytes(c for c in row for _ in range(scale))
        for _ in range(scale):
            raw += b"\x00" + line
    side = SIZE * scale
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 3, 0, 0, 0))
           + chunk(b"PLTE", bytes(v for rgb in VGA_PALETTE for v in rgb))
           + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def report_shares(picture):
    counts = [0] * 16
    for row in picture:
        for c in row:
            counts[c] += 1
    total = SIZE * SIZE
    names = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey",
             "dark grey", "light blue", "light green", "light cyan", "light red",
             "light magenta", "yellow", "white"]
    for c in sorted(range(16), key=lambda c: -counts[c]):
        if counts[c]:
            print("  %2d %-13s %5.1f %%" % (c, names[c], 100.0 * counts[c] / total))


def main():
    global VIEW_LAT, VIEW_LON, VIEW_DISTANCE
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--data", default=DATA, help="world-atlas land-50m.json")
    parser.add_argument("--output", default=OUTPUT, help="C++ table to write")
    parser.add_argument("--preview", help="also write an enlarged PNG here")
    parser.add_argument("--scale", type=int, default=8, help="enlargement of the preview")
    parser.add_argument("--lat", type=float, default=VIEW_LAT, help="latitude under the centre")
    parser.add_argument("--lon", type=float, default=VIEW_LON, help="longitude under the centre")
    parser.add_argument("--distance", type=float, default=VIEW_DISTANCE,
                        help="distance of the eye in earth radii")
    args = parser.parse_args()
    VIEW_LAT, VIEW_LON, VIEW_DISTANCE = args.lat, args.lon, args.distance
    if not os.path.exists(args.data):
        sys.exit("missing %s\nfetch it with: npm install --prefix tools/.globe-data world-atlas@2"
                 % args.data)

    grid = rasterise(load_rings(args.data))
    picture = add_texture(base_picture(grid))
    write_cpp(block_words(picture), args.output)
    if args.preview:
        write_png(picture, args.preview, args.scale)
    print("wrote %s" % args.output)
    report_shares(picture)


if __name__ == "__main__":
    main()
