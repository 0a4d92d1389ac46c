"""Pictures for the end-to-end tests: screenshots as RGB pixel arrays, a small
PNG reader and writer (8-bit, no interlace) and the grid's colours and
geometry as the program draws them.

Standard library only.
"""

import struct
import zlib

# Material colours of the grid, and the palette swatches that share them.
MATERIALS = {
    "air": (25, 25, 25),
    "sand": (255, 255, 0),
    "rock": (128, 128, 128),
    "water": (0, 128, 255),
    "ice": (161, 236, 255),
    "steam": (200, 200, 200),
    "lava": (255, 115, 0),
    "molten glass": (255, 188, 79),
    "glass": (207, 255, 245),
}
COLOUR_NAMES = {colour: name for name, colour in MATERIALS.items()}
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
RED = (255, 0, 0)
TEMPERATURE_20 = (5, 0, 255)  # the temperature map's colour of 20 degrees

# Grid geometry in window pixels: 50 x 50 squares of 10 x 10 at (11x, 11y).
COLUMNS = ROWS = 50
CELL = 10
PITCH = 11
GRID_PIXELS = COLUMNS * PITCH  # 550

# The palette column: six 32 x 32 items, 40 apart, 40 pixels left of the right
# edge, centred vertically; a 3-pixel white ring outside the selected one.
ITEM = 32
ITEM_PITCH = 40
RING = 3
PALETTE_ORDER = ["sand", "rock", "water", "heat", "cool", "none"]
ICON_FILES = {"heat": "heat_element.png", "cool": "cool_element.png", "none": "none_element.png"}

# Status text: size 15 from (470, 5), overlapping the grid's top-right corner.
# Readout: size 15 from (550, 490), over the palette column's foot.
STATUS_BOX = (470, 0, 650, 90)
READOUT_BOX = (550, 488, 650, 550)


class Image:
    """An RGB picture; pixel (x, y) is data[3 * (y * width + x)...]."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise ValueError("pixel data does not match %dx%d" % (width, height))
        self.width = width
        self.height = height
        self.data = bytes(data)

    def px(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def region(self, left, top, right, bottom):
        """Yields (x, y, colour) for left <= x < right, top <= y < bottom, clipped."""
        for y in range(max(top, 0), min(bottom, self.height)):
            row = 3 * y * self.width
            for x in range(max(left, 0), min(right, self.width)):
                i = row + 3 * x
                yield x, y, tuple(self.data[i:i + 3])

    def same_region(self, other, box):
        return all(c == other.px(x, y) for x, y, c in self.region(*box))


def parse_ppm(blob):
    """Reads a binary PPM (P6, maxval 255), as ImageMagick writes it."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while blob[pos:pos + 1].isspace():
            pos += 1
        if blob[pos:pos + 1] == b"#":
            pos = blob.index(b"\n", pos) + 1
            continue
        end = pos
        while not blob[end:end + 1].isspace():
            end += 1
        fields.append(blob[pos:end])
        pos = end
    pos += 1  # the single whitespace byte before the pixels
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("not an 8-bit P6 picture")
    width, height = int(fields[1]), int(fields[2])
    return Image(width, height, blob[pos:pos + width * height * 3])


# --- PNG ---------------------------------------------------------------------

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def encode_png(width, height, rows, channels=3, level=6):
    """A PNG from an iterable of raw rows (bytes of width * channels each)."""
    colour_type = {3: 2, 4: 6}[channels]
    compressor = zlib.compressobj(level)
    parts = []
    for row in rows:
        parts.append(compressor.compress(b"\x00" + row))
    parts.append(compressor.flush())
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (PNG_SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", b"".join(parts))
            + _chunk(b"IEND", b""))


def save_png(image, path):
    stride = image.width * 3
    rows = (image.data[y * stride:(y + 1) * stride] for y in range(image.height))
    with open(path, "wb") as out:
        out.write(encode_png(image.width, image.height, rows, level=1))


def solid_png(width, height, rgba):
    """A PNG of one colour; big sizes stay small on disk."""
    row = bytes(rgba) * width
    return encode_png(width, height, (row for _ in range(height)), channels=4, level=9)


def decode_png(blob):
    """Returns (width, height, rows of RGBA tuples) of an 8-bit RGB or RGBA PNG."""
    if not blob.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG")
    pos = len(PNG_SIGNATURE)
    idat = []
    while pos < len(blob):
        length, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        body = blob[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour_type not in (2, 6) or interlace:
                raise ValueError("only 8-bit RGB or RGBA PNGs without interlace")
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        previous = line
        pixels = [tuple(line[i:i + channels]) + ((255,) if channels == 3 else ())
                  for i in range(0, stride, channels)]
        rows.append(pixels)
    return width, height, rows


def over_black(rgba):
    """The colour that an RGBA pixel gives when blended onto black."""
    r, g, b, a = rgba
    return (r * a // 255, g * a // 255, b * a // 255)


# --- the grid ------------------------------------------------------------------

def in_box(x, y, box):
    left, top, right, bottom = box
    return left <= x < right and top <= y < bottom


def cell_box(cx, cy):
    return (cx * PITCH, cy * PITCH, cx * PITCH + CELL, cy * PITCH + CELL)


def boxes_meet(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def masked_cell(cx, cy):
    """Cells that the status text may cover; their colour is not read."""
    return boxes_meet(cell_box(cx, cy), STATUS_BOX)


def read_grid(image, colours=COLOUR_NAMES):
    """The grid as grid[x][y]: the name of each cell's colour, None for a masked
    cell, or the raw colour for one that matches no name."""
    grid = []
    for cx in range(COLUMNS):
        column = []
        for cy in range(ROWS):
            if masked_cell(cx, cy):
                column.append(None)
                continue
            colour = image.px(cx * PITCH + CELL // 2, cy * PITCH + CELL // 2)
            column.append(colours.get(colour, colour))
        grid.append(column)
    return grid


def cells_of(grid, name):
    return {(x, y) for x in range(COLUMNS) for y in range(ROWS) if grid[x][y] == name}


def odd_cells(grid, names=MATERIALS):
    """Cells whose colour is none of the given names (masked cells excepted)."""
    return {(x, y): grid[x][y] for x in range(COLUMNS) for y in range(ROWS)
            if grid[x][y] is not None and grid[x][y] not in names}


def grid_faults(image, colour, cells=None, ignore=(), limit=5):
    """Pixels of the 550 x 550 grid area that break the picture of every cell
    filled with one colour (or the colour that `cells` gives a cell) and black
    gaps, outside the status text and the pixels to ignore; at most `limit`."""
    cells = cells or {}
    faults = []
    for x, y, c in image.region(0, 0, GRID_PIXELS, GRID_PIXELS):
        if in_box(x, y, STATUS_BOX) or (x, y) in ignore:
            continue
        gap = x % PITCH == CELL or y % PITCH == CELL
        want = BLACK if gap else cells.get((x // PITCH, y // PITCH), colour)
        if c != want:
            faults.append("pixel (%d, %d) is %s, not %s" % (x, y, c, want))
            if len(faults) >= limit:
                break
    return faults


def ink_rows(image, box, threshold=100):
    """Rows of a box that hold bright text pixels, grouped into (first, last) runs."""
    left, top, right, bottom = box
    runs = []
    for y in range(top, min(bottom, image.height)):
        lit = any(min(c) >= threshold for _, _, c in image.region(left, y, right, y + 1))
        if lit:
            if runs and runs[-1][1] == y - 1:
                runs[-1][1] = y
            else:
                runs.append([y, y])
    return [tuple(r) for r in runs]


def ink_width(image, box, threshold=100):
    """Columns from the box's left edge to its rightmost bright pixel."""
    right_most = None
    for x, _, c in image.region(*box):
        if min(c) >= threshold and (right_most is None or x > right_most):
            right_most = x
    return 0 if right_most is None else right_most - box[0] + 1


def count_colour(image, box, colour):
    return sum(1 for _, _, c in image.region(*box) if c == colour)
